#include "link/TransferDlg.h"

#include <cstdio>
#include <cstring>

#include "app/AppPaths.h"
#include "app/HelpTopic.h"
#include "app/RadvexApp.h"
#include "frame/MainFrame.h"
#include "lang/LangString.h"
#include "lang/TranslateWindow.h"
#include "link/BackupStore.h"
#include "link/ComPort.h"
#include "link/TransferProc.h"
#include "platform/core/Desktop.h"
#include "platform/core/Profile.h"
#include "platform/gui/View.h"
#include "platform/gui/WinApp.h"
#include "radio/ImageDiff.h"
#include "radio/RadvexDoc.h"
#include "res/Resource.h"

namespace {

constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTimerInterval = 20;

// The identity record that a write stamps into the document (the bytes the factory defaults
// give it).
constexpr BYTE kIdentity[8] = {0x00, 0x00, 0xF4, 0x30, 0x35, 0x31, 0x37, 0x51};

CComPort* AppPort() {
    CRadvexApp* app = GetRadvexApp();
    return app ? &app->GetComPort() : nullptr;
}

void ClosePort() {
    if (CComPort* port = AppPort()) port->Close();
}

void ShowPortPane(int port) {
    if (CMainFrame* frame = GetMainFrame()) frame->ShowPortPane(port);
}

// A switch of the Setting menu: on unless setting.ini says 0 (missing = on).
bool SettingOn(const char* key) {
    return platform::GetPrivateProfileInt("setup", key, 1, GetSettingPath()) != 0;
}

// At most this many differences are listed in the message; "..." stands for the rest.
constexpr std::size_t kDifferencesListed = 12;

// The paragraph under a message about a radio that no longer holds what it held: the backup
// that puts it back, or that there is none.
std::string RestoreLines(const CSafeWrite& write) {
    if (write.BackupPath().empty()) return "\n\n" + LangStringOrEnglish("IDS_BACKUP_NONE_MADE");
    return "\n\n" + LangStringOrEnglish("IDS_BACKUP_RESTORE") + "\n" + write.BackupPath();
}

// "Backup not saved" with the folder and the reason.
std::string BackupNotSavedText(const CSafeWrite& write, int error) {
    return LangStringOrEnglish("IDS_BACKUP_NOT_SAVED") + "\n" + write.BackupFolder() + ": " +
           std::strerror(error);
}

}  // namespace

CTransferDlg::CTransferDlg(CWnd* parent) : CDialog(IDD_TRANSFER, parent) {}

CTransferDlg::~CTransferDlg() {
    // A dialog destroyed without its window going the usual way still must not leave the
    // worker writing into this object.
    StopWorker();
}

CRadvexDoc* CTransferDlg::ActiveDocument() {
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (!frame) return nullptr;
    CView* view = frame->GetActiveView();
    CDocument* doc = view ? view->GetDocument() : frame->GetActiveDocument();
    return dynamic_cast<CRadvexDoc*>(doc);
}

void CTransferDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_PROGRESS, m_progress);
    DDX_Text(dx, IDC_STATUS, m_status);
}

bool CTransferDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    TranslateWindow(this, IDD_TRANSFER);
    SetWindowText(LangString(isRead ? "IDS_READDATA" : "IDS_WRITEDATA"));
    m_progress.SetRange32(0, 1024);
    m_progress.SetPos(0);
    m_nTimer = 0;
    return true;
}

void CTransferDlg::OnOK() {
    // Enter cannot press a disabled OK, but a run must never start over one that is going:
    // both would share this buffer and the one port.
    if (m_worker.joinable() || m_nTimer != 0) return;

    CRadvexDoc* doc = ActiveDocument();
    CComPort* port = AppPort();
    if (!doc || !port) return;

    std::memcpy(m_buffer, doc->GetImage(), kTransferImageSize);
    if (!isRead) {
        CSafeWrite::Options options;
        options.backup = SettingOn("backup");
        options.verify = SettingOn("verify");
        options.backupFolder = DefaultBackupFolder();
        m_safeWrite.Prepare(m_buffer, options);
        // A backup that could not be kept is found now, before the port is opened, not after
        // the whole radio has been read for it.
        if (const int error = m_safeWrite.CheckBackupFolder()) {
            platform::TheDesktop().MessageBox(BackupNotSavedText(m_safeWrite, error),
                                              LangString("IDS_ERROR"), MB_OK | MB_ICONERROR, this);
            EndDialog(kRunEnded);
            return;
        }
        std::memcpy(doc->GetImage() + CRadvexDoc::kIdentityOffset, kIdentity, sizeof kIdentity);
    }
    port->SetBaudRate(9600);

    TransferInfo& info = g_transferInfo;
    info.port = port;
    info.settingsPath = GetSettingPath();
    info.isRead.store(isRead ? 1 : 0, std::memory_order_relaxed);
    info.status.store(XS_RUNNING, std::memory_order_relaxed);
    info.buffer = m_buffer;
    info.cancel.store(0, std::memory_order_relaxed);
    info.foundPort.store(-1, std::memory_order_relaxed);
    info.noSearch.store(0, std::memory_order_relaxed);

    m_status = LangString(isRead ? "IDS_PROMPT_READ" : "IDS_PROMPT_WRITE");
    m_shownStage = 0;
    if (isRead) {
        // The thread's start publishes everything written above to the worker.
        m_worker = std::thread([] { TransferProc(&g_transferInfo); });
    } else {
        m_shownStage = m_safeWrite.Stage();
        if (m_shownStage == SW_BACKUP) m_status = LangStringOrEnglish("IDS_STAGE_BACKUP");
        m_worker = std::thread([this] { m_safeWrite.Run(g_transferInfo); });
    }
    if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(false);
    m_nTimer = SetTimer(kTimerId, kTimerInterval);
    UpdateData(false);
}

void CTransferDlg::OnTimer(UINT_PTR) {
    TransferInfo& info = g_transferInfo;
    // During the search foundPort and progress both name the port that opened last; the port
    // is taken from foundPort itself so that the pane never shows a half-updated pair.
    const int found = info.foundPort.load(std::memory_order_acquire);
    if (found > 0) ShowPortPane(found);

    if (!isRead) {
        const int outcome = m_safeWrite.Outcome();
        if (outcome != SWO_RUNNING) return ShowWriteOutcome(outcome);
        ShowWriteProgress(info.status.load(std::memory_order_acquire),
                          info.progress.load(std::memory_order_relaxed));
        return;
    }

    const int status = info.status.load(std::memory_order_acquire);
    const int progress = info.progress.load(std::memory_order_relaxed);
    switch (status) {
        case XS_RUNNING:
            return;
        case XS_PORT_ERROR:
            ShowPortError("IDS_ERROR_PORTCONN");
            return;
        case XS_TYPE_ERROR:
            ShowPortError("IDS_ERROR_TYPE");
            return;
        case XS_CONFIRM_TYPE:
            AskConfirmType();
            return;
        case XS_READING:
        case XS_WRITING: {
            char percent[16];
            std::snprintf(percent, sizeof percent, " %d%%", progress);
            m_status = LangString(isRead ? "IDS_PROMPT_READ" : "IDS_PROMPT_WRITE") + percent;
            m_progress.SetPos(progress * 1024 / 100);
            UpdateData(false);
            return;
        }
        case XS_READ_FAILED:
            ShowFailure(LangString("IDS_PROMPT_READFAIL"));
            return;
        case XS_WRITE_FAILED:
            ShowFailure(LangString("IDS_PROMPT_WRITEFAIL"));
            return;
        case XS_READ_DONE: {
            LeaveRun();
            // The worker's last act was to store this status: the buffer is complete and
            // nobody else touches it any more.
            if (CRadvexDoc* doc = ActiveDocument()) {
                std::memcpy(doc->GetImage(), m_buffer, kTransferImageSize);
                if (CRadvexApp* app = GetRadvexApp()) app->RefreshAll();
            }
            EndDialog(kRunEnded);
            return;
        }
        case XS_SEARCHING:
            m_status = LangString("IDS_SEARCHCOMPORT") + std::string(std::size_t(progress & 15), '.');
            UpdateData(false);
            return;
        case XS_WRITE_DONE:
        default:
            LeaveRun();
            EndDialog(kRunEnded);
            return;
    }
}

void CTransferDlg::ShowPortError(const char* key) {
    LeaveRun();
    platform::TheDesktop().MessageBox(LangString(key), LangString("IDS_ERROR"),
                                      MB_OK | MB_ICONERROR, this);
    EndDialog(kRunEnded);
}

void CTransferDlg::ShowStage(int stage, int progress) {
    // The write itself keeps its own prompt; the backup and the check read the radio.
    m_status = stage == SW_WRITE   ? LangString("IDS_PROMPT_WRITE")
               : stage == SW_CHECK ? LangStringOrEnglish("IDS_STAGE_CHECK")
                                   : LangStringOrEnglish("IDS_STAGE_BACKUP");
    if (progress >= 0) {
        char percent[16];
        std::snprintf(percent, sizeof percent, " %d%%", progress);
        m_status += percent;
    }
    m_progress.SetPos(progress > 0 ? progress * 1024 / 100 : 0);
    UpdateData(false);
}

void CTransferDlg::ShowWriteProgress(int status, int progress) {
    const int stage = m_safeWrite.Stage();
    if (stage != m_shownStage) {
        // A new stage starts from an empty bar; until its first block its status is that of
        // the stage before.
        m_shownStage = stage;
        ShowStage(stage, -1);
        return;
    }
    switch (status) {
        case XS_READING:
        case XS_WRITING:
            ShowStage(stage, progress);
            return;
        case XS_READ_DONE:
            // The backup or the check has read the last block; the next stage follows.
            ShowStage(stage, 100);
            return;
        case XS_SEARCHING:
            m_status = LangString("IDS_SEARCHCOMPORT") + std::string(std::size_t(progress & 15), '.');
            UpdateData(false);
            return;
        case XS_CONFIRM_TYPE:
            AskConfirmType();
            return;
        default:
            return;
    }
}

void CTransferDlg::ShowWriteOutcome(int outcome) {
    const int stage = m_safeWrite.Stage();
    const int status = m_safeWrite.SessionStatus();
    switch (outcome) {
        case SWO_DONE:
        case SWO_CANCELLED:
            LeaveRun();
            EndDialog(kRunEnded);
            return;
        case SWO_BACKUP_NOT_SAVED:
        case SWO_BACKUP_LOST: {
            LeaveRun();
            const std::string text =
                outcome == SWO_BACKUP_LOST
                    ? LangStringOrEnglish("IDS_BACKUP_LOST") + "\n" + m_safeWrite.BackupPath()
                    : BackupNotSavedText(m_safeWrite, m_safeWrite.BackupError());
            platform::TheDesktop().MessageBox(text, LangString("IDS_ERROR"),
                                              MB_OK | MB_ICONERROR, this);
            EndDialog(kRunEnded);
            return;
        }
        case SWO_DIFFERS: {
            LeaveRun();
            const auto differences = DescribeImageDifferences(
                m_safeWrite.Written(), m_safeWrite.Checked(), kRadioAreaSize);
            std::string text = LangStringOrEnglish("IDS_CHECK_DIFFERS");
            for (std::size_t i = 0; i < differences.size() && i < kDifferencesListed; ++i)
                text += "\n" + differences[i];
            if (differences.size() > kDifferencesListed) text += "\n...";
            platform::TheDesktop().MessageBox(text, LangString("IDS_ERROR"),
                                              MB_OK | MB_ICONERROR, this);
            ShowFailure(LangStringOrEnglish("IDS_CHECK_DIFFERS_PROMPT"));
            return;
        }
        default:
            break;
    }
    // A session failed. Before the write, connection and type errors end the dialog with their
    // usual messages; a backup or a check that cannot finish leaves the dialog ready for another
    // try, with the read's failure text and a message that says what state the radio is in.
    if (stage == SW_CHECK || (stage == SW_BACKUP && status == XS_READ_FAILED)) {
        ShowFailure(LangString("IDS_PROMPT_READFAIL"));
        platform::TheDesktop().MessageBox(
            LangStringOrEnglish(stage == SW_CHECK ? "IDS_CHECK_FAILED" : "IDS_BACKUP_FAILED"),
            LangString("IDS_ERROR"), MB_OK | MB_ICONERROR, this);
        return;
    }
    if (status == XS_PORT_ERROR) return ShowPortError("IDS_ERROR_PORTCONN");
    if (status == XS_TYPE_ERROR) return ShowPortError("IDS_ERROR_TYPE");
    ShowFailure(LangString("IDS_PROMPT_WRITEFAIL"));
    // The failure line asks for another try; the message says what the radio holds meanwhile
    // and what puts its old content back.
    if (m_safeWrite.RadioChanged())
        platform::TheDesktop().MessageBox(
            LangStringOrEnglish("IDS_WARN_WRITEFAIL_PART") + RestoreLines(m_safeWrite),
            LangString("IDS_ERROR"), MB_OK | MB_ICONERROR, this);
}

void CTransferDlg::ShowFailure(const std::string& text) {
    LeaveRun();
    m_status = text;
    UpdateData(false);
    if (CWnd* ok = GetDlgItem(IDOK)) {
        ok->EnableWindow(true);
        // Disabling OK sent the focus to Cancel; the text asks for OK, so Enter means OK.
        GotoDlgCtrl(ok);
    }
}

void CTransferDlg::AskConfirmType() {
    if (m_nTimer) KillTimer(m_nTimer), m_nTimer = 0;
    const int answer = platform::TheDesktop().MessageBox(
        LangString("IDS_CONFIRM_TYPE"), LangString("IDS_CONFIRM"),
        MB_OKCANCEL | MB_ICONQUESTION, this);
    // Only the question's own status is replaced: a final status the worker stored while the
    // question was open must not be lost, or the dialog would wait for a run that has ended.
    int expected = XS_CONFIRM_TYPE;
    if (answer == IDCANCEL) {
        g_transferInfo.status.compare_exchange_strong(expected, XS_TYPE_ERROR);
        LeaveRun();
        EndDialog(kRunEnded);
        return;
    }
    g_transferInfo.status.compare_exchange_strong(expected, XS_RUNNING);
    m_nTimer = SetTimer(kTimerId, kTimerInterval);
}

void CTransferDlg::StopWorker() {
    if (!m_worker.joinable()) return;
    // After a final status the worker has already returned and the flag changes nothing.
    g_transferInfo.cancel.store(1, std::memory_order_relaxed);
    m_worker.join();
}

void CTransferDlg::LeaveRun() {
    if (m_nTimer) KillTimer(m_nTimer), m_nTimer = 0;
    StopWorker();
    ClosePort();
}

void CTransferDlg::OnCancel() {
    const bool writing = !isRead && IsRunning();
    g_transferInfo.cancel.store(1, std::memory_order_relaxed);
    LeaveRun();
    // The user stopped a write: say what the radio holds now, unless it is still untouched.
    // A run that ended on its own just before is reported by its own outcome instead.
    if (writing && m_safeWrite.Outcome() == SWO_CANCELLED) {
        const char* key = m_safeWrite.Stage() == SW_CHECK ? "IDS_CHECK_CANCELLED"
                          : m_safeWrite.RadioChanged()    ? "IDS_WARN_PARTWRITE"
                                                          : nullptr;
        if (key)
            platform::TheDesktop().MessageBox(LangStringOrEnglish(key) + RestoreLines(m_safeWrite),
                                              LangString("IDS_PROMPT"), MB_OK | MB_ICONEXCLAMATION,
                                              this);
    }
    CDialog::OnCancel();
}

bool CTransferDlg::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_F1) {
        ShowHelpTopic("transfer.html");
        return true;
    }
    // While a run is going only the Cancel button, Escape and the close box stop it: Enter
    // and Space must not press whichever button has the focus now that OK is disabled.
    if (IsRunning() && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP ||
                        msg->message == WM_CHAR)) {
        const bool enterOrSpace = msg->message == WM_CHAR
                                      ? msg->wParam == '\r' || msg->wParam == '\n' || msg->wParam == ' '
                                      : msg->wParam == VK_RETURN || msg->wParam == VK_SPACE;
        if (enterOrSpace) return true;
    }
    return CDialog::PreTranslateMessage(msg);
}

void CTransferDlg::OnDestroy() {
    LeaveRun();
    CDialog::OnDestroy();
}
