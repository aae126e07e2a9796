#pragma once
// The window that writes one plan into several radios at once (Program > Program Several
// Radios): one row per cable with its name, state, progress and time, Start / Stop / Next, the
// two switches of the run and the running totals. It is modeless, so the main window stays
// usable for editing; a round takes a copy of the open document's image when it starts, so an
// edit never reaches a radio half-way.
//
// The stations' workers (link/Fleet.h) run on their own threads; the window polls their state
// on its timer, as the transfer dialog does, and watches for cables plugged in on the same
// timer (CFleetPlug: an inotify watch, read without blocking).
#include <memory>
#include <string>
#include <vector>

#include "link/Fleet.h"
#include "link/FleetLog.h"
#include "link/FleetPlug.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/ListCtrl.h"

class CFleetDlg : public CDialog {
public:
    // The list's columns.
    enum Column : int { kColCable = 0, kColState, kColProgress, kColTime };

    explicit CFleetDlg(CWnd* parent = nullptr);
    ~CFleetDlg() override;

    // Where the cables' device links are looked for and watched (set before Create); by
    // default /dev/serial/by-id.
    void SetLinkFolder(const std::string& folder) { m_linkFolder = folder; }
    const std::string& LinkFolder() const { return m_linkFolder; }

    // Whether any radio is being written (or backed up or checked) now.
    bool IsRunning() const { return m_fleet && m_fleet->AnyRunning(); }
    // Asked before the window or the program closes: true when nothing runs, or when the user
    // agrees to stop the radios; they are then asked to stop after the block in flight, and
    // closing the window (or destroying it with the program) waits for them.
    bool MayClose();

    // Test access: the run behind the rows, and the record's path.
    const CFleet* Fleet() const { return m_fleet.get(); }
    std::string LogPath() const;

    CListCtrl m_list;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    bool PreTranslateMessage(MSG* msg) override;

private:
    // What a row shows, to change only what differs at each tick.
    struct Shown {
        std::string state;
        int progress = -1;
        std::string time;
        bool stopping = false;  // Stop was pressed while this row ran
    };

    void SetTexts();
    void Retranslate();
    void SetUpColumns();
    void AddRow(std::size_t index);
    void TakePluggedCables();
    // Starts every row that is not running (everyRow) or every one whose radio is not done;
    // false when none started.
    bool StartRows(bool everyRow);
    // Takes the plan (a copy of the open document, when newPlan or none was taken yet), the
    // switches and the record for the starts that follow; false when nothing may start.
    bool PrepareRun(bool newPlan);
    void OnStart();
    void OnStop();
    void OnNext();
    void OnOpenLog();
    void UpdateRows();
    void UpdateTotals();
    void UpdateButtons();
    void UpdateSafetyNote();
    void ShowPlan();
    void StopAndWait();

    std::string m_linkFolder;
    std::string m_language;  // the language file the texts were taken from
    // The record outlives the stations that append to it: declared before them.
    CFleetLog m_log;
    bool m_logAsked = false;  // the user chose to go on without a record
    std::unique_ptr<CFleet> m_fleet;
    std::unique_ptr<CFleetPlug> m_plug;
    std::vector<Shown> m_shown;
    std::string m_safetyShown;
    std::string m_totalsShown;
    bool m_planTaken = false;
    bool m_asking = false;  // a question of PrepareRun is open
    UINT_PTR m_nTimer = 0;
    int m_ticks = 0;
};
