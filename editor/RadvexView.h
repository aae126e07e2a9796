#pragma once
// The form view: the radio-wide settings above the table of the sixteen channels, built from
// form template 101. It keeps no data of its own: every control is filled from the document and
// every accepted change is written into the document at once.
#include <string>
#include <vector>

#include "editor/DtmfEdit.h"
#include "editor/FreqEdit.h"
#include "editor/OptionCombo.h"
#include "editor/ToneCombo.h"
#include "grid/GridCtrl.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Font.h"
#include "platform/gui/FormView.h"

class CRadvexDoc;

class CRadvexView : public CFormView {
public:
    CRadvexView();
    ~CRadvexView() override;

    CRadvexDoc* GetDocument() const;

    void OnInitialUpdate() override;
    void OnUpdate(DocumentView* sender, LPARAM hint) override;

    // The channel table: row n is channel n, columns 1-10 its fields.
    void FillGrid();
    void RefreshRow(int n);
    void ShowFreqCell(int n, bool rx);
    void ShowToneCell(int n, bool rx);
    void ShowOptionCell(int n, int column);

    // The settings panel.
    void FillSettings();

    CComboBox m_cbVoxLevel;    // 1042
    CComboBox m_cbScanMode;    // 1048
    CComboBox m_cbFmFreq;      // 1046
    CComboBox m_cbSideKey2;    // 1044
    CDtmfEdit m_edDtmfCode;    // 1040
    CComboBox m_cbTxTimeout;   // 1036
    CComboBox m_cbSideKey1;    // 1034
    CComboBox m_cbSquelch;     // 1032
    CComboBox m_cbVoice;       // 1026
    CComboBox m_cbFreqRange;   // 1022
    CFreqEdit m_edFreq;        // 1017
    COptionCombo m_cbOption;   // 1018
    CToneCombo m_cbTone;       // 1019
    CGridCtrl m_Grid;          // 1016
    int m_bBeep = 0;           // 1023
    int m_bBatterySave = 0;    // 1024
    int m_bFmRadio = 0;        // 1030
    int m_bScanFunction = 0;   // 1029
    int m_bVoiceFunction = 0;  // 1028
    int m_bVox = 0;            // 1027
    int m_nEditRow = 0;        // the cell being edited, or last edited
    int m_nEditCol = 0;

    // Editing beyond the table's cells (RadvexViewEdit.cpp): undo and redo of every change,
    // copy, cut, paste and delete of channels, select all, and the channels as a CSV file.
    // With a text box focused the edit commands are that box's own (text undo, cut, paste).
    bool OnCmdMsg(UINT id) override;
    bool IsEditCommandEnabled(UINT id) const;
    // The selected channels, or the channel of the current cell when no row is selected.
    std::vector<int> GetSelectedChannels() const;
    void OnEditUndo();
    void OnEditRedo();
    void OnEditCopy();
    void OnEditCut();
    void OnEditPaste();
    void OnEditClear();
    void OnEditSelectAll();
    // A right click on selected channels: the Edit menu's channel commands at the pointer.
    void OnGridContextMenu(CPoint screenPoint);
    void OnExportChannels();
    void OnImportChannels();

    // Printing: the settings and the channels in use (RadvexViewPrint.cpp).
    bool OnPreparePrinting(CPrintInfo* info) override;
    void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
    void OnPrint(CDC* dc, CPrintInfo* info) override;
    void OnEndPrinting(CDC* dc, CPrintInfo* info) override;

    // Print state.
    CFont m_PrintFont;
    int m_nCharWidth = 0;
    int m_nPaperWidth = 0;
    int m_nPaperHeight = 0;
    int m_nPageWidth = 0;
    int m_nPageHeight = 0;
    int m_nLeftMargin = 4;
    int m_nRightMargin = 4;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // The table's in-place editing.
    void OnGridBeginEdit(GridNotify* notify, LRESULT* result);
    void OnFreqKillFocus();
    void OnToneKillFocus();
    void OnOptionSelChange();
    void OnOptionKillFocus();

    // The settings panel's change handlers.
    void OnListSelChange(UINT id);
    void OnCheckClicked(UINT id);
    void OnDtmfKillFocus();
    void OnFreqRangeChange();

private:
    void SetCentredText(int row, int column, const std::string& text);
    // Column widths and row heights for the grid's font, then for the texts of the language,
    // and the grid's window for them.
    void ScaleGridToFont();
    void FitColumnsToTexts();
    // Ends an open list editor (its commit stores what it shows) before a channel command.
    void EndCellEdit();
    // After a channel command changed the document: modified, one undo step, rows redrawn.
    void ChannelsChanged(const std::vector<int>& channels);
    void ClearSelectedChannels();
    void RecordChange();

    bool m_bFrameFitted = false;
    CSize m_gridSize;  // the grid window's size on the form before it grew for its font
    std::string m_sFittedLanguage;  // the language file the columns were last fitted to
    bool m_bCommitting = false;
};
