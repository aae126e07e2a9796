#pragma once
// The modal dialog that reads the radio into the document or writes the document into the
// radio. OK starts the exchange on a worker thread; a 20 ms timer turns what the worker reports
// in the shared TransferInfo into the prompt, the percentage, the bar and the final messages.
//
// The worker writes into this dialog's buffer and drives the application's port, so neither
// may go before it does: whenever the dialog leaves a run (a final status, Cancel, closing,
// destruction) it first asks the worker to stop and waits for it. The worker looks at `cancel`
// between every two waits, so that wait is short; only then is the port closed.
#include <string>
#include <thread>

#include "link/SafeWrite.h"
#include "link/TransferInfo.h"
#include "platform/core/WinTypes.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/ProgressCtrl.h"

class CRadvexDoc;

class CTransferDlg : public CDialog {
public:
    // The result every ending of a run gives DoModal; the callers do not look at it.
    static constexpr int kRunEnded = 5;

    explicit CTransferDlg(CWnd* parent = nullptr);
    ~CTransferDlg() override;

    CProgressCtrl m_progress;
    std::string m_status;
    int isRead = 1;  // set by the command before the dialog runs: 1 read, 0 write

    // Test access: whether a worker thread is alive (started and not yet joined).
    bool IsWorkerRunning() const { return m_worker.joinable(); }
    const BYTE* TransferBuffer() const { return m_buffer; }
    // The write with its backup and check, as the last run of a write left it.
    const CSafeWrite& SafeWrite() const { return m_safeWrite; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    bool PreTranslateMessage(MSG* msg) override;

private:
    // Asks a running worker to stop and waits for it; after a final status it has already
    // stopped and the wait only collects the thread.
    void StopWorker();
    // Stops the timer, lets the worker go and closes the port: the dialog leaves the run.
    void LeaveRun();
    void EndRun();
    void ShowFailure(const std::string& text);
    void ShowPortError(const char* key);
    void ShowWriteProgress(int status, int progress);
    void ShowWriteOutcome(int outcome);
    void ShowStage(int stage, int progress);
    bool IsRunning() const { return m_worker.joinable() || m_nTimer != 0; }
    void AskConfirmType();
    static CRadvexDoc* ActiveDocument();

    UINT_PTR m_nTimer = 0;
    BYTE m_buffer[kTransferImageSize] = {};
    // A write runs as backup, write and check; the stage shown last, 0 before the first.
    CSafeWrite m_safeWrite;
    int m_shownStage = 0;
    std::thread m_worker;
};
