#include "link/FleetDlg.h"

#include <sys/stat.h>

#include <cstdio>
#include <initializer_list>
#include <utility>

#include "app/AppPaths.h"
#include "app/HelpTopic.h"
#include "lang/LangString.h"
#include "link/BackupStore.h"
#include "platform/core/Desktop.h"
#include "platform/core/FrameworkText.h"
#include "platform/core/Profile.h"
#include "platform/gui/Button.h"
#include "platform/gui/FrameWnd.h"
#include "platform/gui/View.h"
#include "platform/gui/WinApp.h"
#include "radio/RadvexDoc.h"
#include "res/Resource.h"

namespace {

constexpr UINT_PTR kTimerId = 1;
// The rows follow their workers ten times a second: enough for a bar that moves a few
// percent a second, and cheap for many cables.
constexpr UINT kTimerInterval = 100;
// The Setting menu's switches are shown as setting.ini has them, looked at twice a second.
constexpr int kTicksPerSafetyCheck = 5;

// Column widths in dialog units; the state column takes the rest.
constexpr int kCableWidth = 128;
constexpr int kProgressWidth = 64;
constexpr int kTimeWidth = 40;

std::string Text(const char* key) { return LangStringOrEnglish(key); }

// The language file's text with "%1", "%2", ... replaced in order. Replaced text is not
// scanned again, so a file name holding "%2" stays as it is.
std::string Text(const char* key, std::initializer_list<std::string> args) {
    const std::string pattern = LangStringOrEnglish(key);
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (pattern[i] == '%' && next >= '1' && next <= '9' &&
            std::size_t(next - '1') < args.size()) {
            out += *(args.begin() + (next - '1'));
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// A switch of the Setting menu: on unless setting.ini says 0 (missing = on).
bool SettingOn(const char* key) {
    return platform::GetPrivateProfileInt("setup", key, 1, GetSettingPath()) != 0;
}

CRadvexDoc* ActiveDocument() {
    auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
    if (!frame) return nullptr;
    CView* view = frame->GetActiveView();
    CDocument* doc = view ? view->GetDocument() : frame->GetActiveDocument();
    return dynamic_cast<CRadvexDoc*>(doc);
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsFinal(FleetState state) { return state == FleetState::Done || state == FleetState::Failed; }

// Whether the cable's device is there now. A cable pulled out keeps its row (with what its
// last radio got) but sits out the rounds until it is plugged in again.
bool IsPluggedIn(const FleetCable& cable) {
    struct stat st {};
    return ::stat(cable.device.c_str(), &st) == 0;
}

}  // namespace

CFleetDlg::CFleetDlg(CWnd* parent) : CDialog(IDD_FLEET, parent) {
    m_commands.OnCommand(IDC_FLEET_START, [this] { OnStart(); });
    m_commands.OnCommand(IDC_FLEET_STOP, [this] { OnStop(); });
    m_commands.OnCommand(IDC_FLEET_NEXT, [this] { OnNext(); });
    m_commands.OnCommand(IDC_FLEET_LOG, [this] { OnOpenLog(); });
}

CFleetDlg::~CFleetDlg() {
    // The base class takes the window down after this object's members are gone; the timer
    // must not reach them before, and no worker may outlive the rows it reports into.
    if (m_nTimer) KillTimer(m_nTimer), m_nTimer = 0;
    StopAndWait();
}

void CFleetDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_FLEET_LIST, m_list);
}

bool CFleetDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetTexts();
    SetUpColumns();

    m_fleet = std::make_unique<CFleet>();
    m_shown.clear();
    // The watch starts before the scan, so a cable plugged in between is not missed; one that
    // both report is one row.
    m_plug = std::make_unique<CFleetPlug>();
    std::string error;
    if (!m_plug->Start(m_linkFolder.empty() ? std::string(kSerialByIdFolder) : m_linkFolder, true,
                       error))
        m_plug.reset();
    for (const FleetCable& cable :
         FindCables(m_linkFolder.empty() ? std::string(kSerialByIdFolder) : m_linkFolder))
        AddRow(m_fleet->AddCable(cable));

    ShowPlan();
    UpdateSafetyNote();
    UpdateRows();
    UpdateTotals();
    UpdateButtons();
    m_nTimer = SetTimer(kTimerId, kTimerInterval);
    // The list only shows; the keyboard starts on the button that starts the round.
    GotoDlgCtrl(GetDlgItem(IDC_FLEET_START));
    return false;
}

void CFleetDlg::SetTexts() {
    m_language = GetLanguagePath();
    SetWindowText(Text("IDS_FLEETDLG_TITLE"));
    SetDlgItemText(IDC_FLEET_ANYBAND, Text("IDS_FLEETDLG_ANYBAND"));
    SetDlgItemText(IDC_FLEET_ONPLUG, Text("IDS_FLEETDLG_ONPLUG"));
    SetDlgItemText(IDC_FLEET_START, Text("IDS_FLEETDLG_START"));
    SetDlgItemText(IDC_FLEET_STOP, Text("IDS_FLEETDLG_STOP"));
    SetDlgItemText(IDC_FLEET_NEXT, Text("IDS_FLEETDLG_NEXT"));
    SetDlgItemText(IDC_FLEET_LOG, Text("IDS_FLEETDLG_LOG"));
    SetDlgItemText(IDCANCEL, Text("IDS_FLEETDLG_CLOSE"));
}

void CFleetDlg::SetUpColumns() {
    CRect widths(0, 0, kCableWidth, 0), progress(0, 0, kProgressWidth, 0),
        time(0, 0, kTimeWidth, 0);
    MapDialogRect(&widths);
    MapDialogRect(&progress);
    MapDialogRect(&time);
    m_list.InsertColumn(kColCable, Text("IDS_FLEETDLG_COL_CABLE"), LVCFMT_LEFT, widths.Width());
    m_list.InsertColumn(kColState, Text("IDS_FLEETDLG_COL_STATE"), LVCFMT_LEFT, 0);
    m_list.InsertColumn(kColProgress, Text("IDS_FLEETDLG_COL_PROGRESS"), LVCFMT_LEFT,
                        progress.Width());
    m_list.InsertColumn(kColTime, Text("IDS_FLEETDLG_COL_TIME"), LVCFMT_RIGHT, time.Width());
    m_list.SetProgressColumn(kColProgress);
    m_list.ElideMiddle(kColCable);
    m_list.StretchColumn(kColState);
}

void CFleetDlg::AddRow(std::size_t index) {
    // A cable plugged in again keeps its row.
    if (int(index) < m_list.GetItemCount()) return;
    const FleetCable& cable = m_fleet->Station(index).Cable();
    const int row = m_list.InsertItem(int(index), cable.name);
    m_list.SetItemToolTip(row, kColCable, cable.device);
    m_shown.resize(index + 1);
    m_list.EnsureVisible(row);
}

void CFleetDlg::TakePluggedCables() {
    // The timer goes on while a question of this window is open; a cable that settles then
    // waits for the next tick after the answer instead of asking a second question.
    if (!m_plug || !m_fleet || m_asking) return;
    const bool startOnPlug = IsDlgButtonChecked(IDC_FLEET_ONPLUG) != 0;
    for (const FleetCable& cable : m_plug->TakeSettled()) {
        const std::size_t index = m_fleet->AddCable(cable);
        AddRow(index);
        if (!startOnPlug || m_fleet->Station(index).IsRunning()) continue;
        // A cable plugged in during a round joins it with the round's plan; one plugged in
        // between rounds starts a round of its own, with the document as it is now.
        if (!PrepareRun(!m_fleet->AnyRunning())) continue;
        if (m_fleet->Start(index)) m_shown[index].stopping = false;
    }
}

bool CFleetDlg::PrepareRun(bool newPlan) {
    if (newPlan || !m_planTaken) {
        CRadvexDoc* doc = ActiveDocument();
        if (!doc) {
            m_asking = true;
            platform::TheDesktop().MessageBox(Text("IDS_FLEETDLG_NO_DOCUMENT"),
                                              LangString("IDS_ERROR"), MB_OK | MB_ICONERROR, this);
            m_asking = false;
            return false;
        }
        m_fleet->SetPlan(CFleetPlan(doc->GetImage(), doc->GetPathName()));
        m_planTaken = true;
        ShowPlan();
    }

    CFleetStation::Options options;
    options.backup = SettingOn("backup");
    options.verify = SettingOn("verify");
    options.anyBand = IsDlgButtonChecked(IDC_FLEET_ANYBAND) != 0;
    options.backupFolder = DefaultBackupFolder();
    m_fleet->SetOptions(options);

    if (!m_log.IsOpen() && !m_logAsked) {
        const std::string path = CFleetLog::DefaultPath();
        if (const int error = m_log.Open(path)) {
            m_asking = true;
            const int answer = platform::TheDesktop().MessageBox(
                Text("IDS_FLEETDLG_LOG_CANNOT_WRITE", {path, platform::ErrorText(error)}),
                LangString("IDS_ERROR"), MB_YESNO | MB_ICONEXCLAMATION, this);
            m_asking = false;
            if (answer != IDYES) return false;
            m_logAsked = true;
        }
    }
    m_fleet->SetLog(m_log.IsOpen() ? &m_log : nullptr);
    return true;
}

bool CFleetDlg::StartRows(bool everyRow) {
    if (!m_fleet || m_fleet->Size() == 0) return false;
    if (!PrepareRun(!m_fleet->AnyRunning())) return false;
    bool started = false;
    for (std::size_t i = 0; i < m_fleet->Size(); ++i) {
        const CFleetStation& station = m_fleet->Station(i);
        if (station.IsRunning()) continue;
        // Start finishes what is left of this set of radios: a radio that is done stays so.
        if (!everyRow && station.State() == FleetState::Done) continue;
        if (!IsPluggedIn(station.Cable())) continue;
        if (m_fleet->Start(i)) {
            m_shown[i].stopping = false;
            started = true;
        }
    }
    UpdateRows();
    UpdateButtons();
    return started;
}

void CFleetDlg::OnStart() { StartRows(false); }

void CFleetDlg::OnNext() { StartRows(true); }

void CFleetDlg::OnStop() {
    if (!m_fleet) return;
    for (std::size_t i = 0; i < m_fleet->Size(); ++i)
        if (m_fleet->Station(i).IsRunning()) m_shown[i].stopping = true;
    m_fleet->StopAll();
    UpdateRows();
    UpdateButtons();
}

std::string CFleetDlg::LogPath() const {
    return m_log.IsOpen() ? m_log.Path() : CFleetLog::DefaultPath();
}

void CFleetDlg::OnOpenLog() {
    const std::string path = LogPath();
    struct stat st {};
    platform::Desktop& desktop = platform::TheDesktop();
    if (::stat(path.c_str(), &st) != 0) {
        desktop.MessageBox(Text("IDS_FLEETDLG_NO_LOG", {path}), LangString("IDS_PROMPT"),
                           MB_OK | MB_ICONINFORMATION, this);
        return;
    }
    if (!desktop.OpenWithDefaultProgram(path))
        desktop.MessageBox(Text("IDS_FLEETDLG_LOG_FAILED", {path}), LangString("IDS_ERROR"),
                           MB_OK | MB_ICONERROR, this);
}

void CFleetDlg::OnTimer(UINT_PTR) {
    TakePluggedCables();
    UpdateRows();
    UpdateTotals();
    UpdateButtons();
    if (++m_ticks % kTicksPerSafetyCheck == 0) {
        if (GetLanguagePath() != m_language) Retranslate();
        UpdateSafetyNote();
    }
}

void CFleetDlg::Retranslate() {
    // Setting > Language changed the language while the window is open: every text anew.
    SetTexts();
    const char* headings[] = {"IDS_FLEETDLG_COL_CABLE", "IDS_FLEETDLG_COL_STATE",
                              "IDS_FLEETDLG_COL_PROGRESS", "IDS_FLEETDLG_COL_TIME"};
    for (int col = 0; col < int(std::size(headings)); ++col)
        m_list.SetColumnHeading(col, Text(headings[col]));
    for (Shown& shown : m_shown) shown.state.clear(), shown.time.clear();
    m_safetyShown.clear();
    m_totalsShown.clear();
    ShowPlan();
    UpdateRows();
    UpdateTotals();
}

void CFleetDlg::UpdateRows() {
    if (!m_fleet) return;
    for (std::size_t i = 0; i < m_fleet->Size() && i < m_shown.size(); ++i) {
        const CFleetStation& station = m_fleet->Station(i);
        Shown& shown = m_shown[i];
        // The state is loaded first: once it is final, the result it was stored after may be
        // read.
        const FleetState state = station.State();
        const bool final = IsFinal(state);
        std::string text, tip;
        if (final) {
            // The backups folder is the one File > Open Backup opens: the row names the file,
            // its tooltip the whole path.
            tip = FleetResultText(station.Result());
            text = tip;
            const std::string& backup = station.Result().backup;
            if (const std::size_t at = backup.empty() ? std::string::npos : text.find(backup);
                at != std::string::npos)
                text.replace(at, backup.size(), BaseName(backup));
        } else if (shown.stopping && station.IsRunning())
            text = Text("IDS_FLEETDLG_STOPPING");
        else
            text = FleetStateText(state);
        const int progress = state == FleetState::Done      ? 100
                             : state == FleetState::Waiting ? 0
                                                            : station.Progress();
        std::string time;
        if (state != FleetState::Waiting || station.IsRunning()) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, "%.1f", station.Seconds());
            time = Text("IDS_FLEETDLG_SECONDS", {seconds});
        }
        const int row = int(i);
        if (text != shown.state) {
            m_list.SetItemText(row, kColState, text);
            m_list.SetItemToolTip(row, kColState, tip == text ? std::string() : tip);
            shown.state = text;
        }
        if (progress != shown.progress)
            m_list.SetItemProgress(row, kColProgress, progress), shown.progress = progress;
        if (time != shown.time) m_list.SetItemText(row, kColTime, time), shown.time = time;
        if (final) shown.stopping = false;
    }
}

void CFleetDlg::UpdateTotals() {
    if (!m_fleet) return;
    std::string text;
    if (m_fleet->Size() == 0) {
        text = Text("IDS_FLEETDLG_NO_CABLES");
    } else {
        const CFleet::Totals totals = m_fleet->GetTotals();
        text = Text("IDS_FLEETDLG_TOTALS",
                    {std::to_string(totals.done), std::to_string(totals.failed)});
    }
    if (text == m_totalsShown) return;
    m_totalsShown = text;
    SetDlgItemText(IDC_FLEET_TOTALS, text);
}

void CFleetDlg::UpdateButtons() {
    if (!m_fleet) return;
    const bool running = m_fleet->AnyRunning();
    bool startable = false, attempted = false;
    for (std::size_t i = 0; i < m_fleet->Size(); ++i) {
        const CFleetStation& station = m_fleet->Station(i);
        const FleetState state = station.State();
        attempted = attempted || station.IsRunning() || state != FleetState::Waiting;
        startable = startable || (!station.IsRunning() && state != FleetState::Done &&
                                  IsPluggedIn(station.Cable()));
    }
    const bool rows = m_fleet->Size() > 0;
    const std::pair<UINT, bool> wanted[] = {{IDC_FLEET_START, startable},
                                            {IDC_FLEET_STOP, running},
                                            {IDC_FLEET_NEXT, rows && !running}};
    // Buttons that become usable first, so that a button greyed out under the focus hands it
    // on to the one that stands for what can be done now (Stop during a round, Next after it)
    // instead of whichever control follows it.
    for (const auto& [id, on] : wanted)
        if (CWnd* w = GetDlgItem(id); w && on && !w->IsWindowEnabled()) w->EnableWindow(true);
    CWnd* focus = CWnd::GetFocus();
    for (const auto& [id, on] : wanted) {
        CWnd* w = GetDlgItem(id);
        if (!w || on || !w->IsWindowEnabled()) continue;
        if (focus == w) GotoDlgCtrl(GetDlgItem(running ? IDC_FLEET_STOP : IDC_FLEET_NEXT));
        w->EnableWindow(false);
    }
    // Before the first radio Start is the button to press; from then on the next set of
    // radios is what Enter and the default button stand for.
    auto* start = dynamic_cast<CButton*>(GetDlgItem(IDC_FLEET_START));
    auto* next = dynamic_cast<CButton*>(GetDlgItem(IDC_FLEET_NEXT));
    if (start && next && attempted && start->GetButtonStyle() == BS_DEFPUSHBUTTON) {
        start->SetButtonStyle(BS_PUSHBUTTON);
        next->SetButtonStyle(BS_DEFPUSHBUTTON);
    }
}

void CFleetDlg::UpdateSafetyNote() {
    const std::string verify = Text(SettingOn("verify") ? "IDS_FLEETDLG_ON" : "IDS_FLEETDLG_OFF");
    const std::string text =
        Text(SettingOn("backup") ? "IDS_FLEETDLG_SAFETY_ON" : "IDS_FLEETDLG_SAFETY_OFF", {verify});
    if (text == m_safetyShown) return;
    m_safetyShown = text;
    SetDlgItemText(IDC_FLEET_SAFETY, text);
}

void CFleetDlg::ShowPlan() {
    if (!m_planTaken || !m_fleet) {
        SetDlgItemText(IDC_FLEET_PLAN, Text("IDS_FLEETDLG_PLAN_OPEN"));
        return;
    }
    const CFleetPlan& plan = m_fleet->Plan();
    const std::string name =
        plan.FileName().empty() ? Text("IDS_FLEETDLG_UNTITLED") : BaseName(plan.FileName());
    SetDlgItemText(IDC_FLEET_PLAN, Text("IDS_FLEETDLG_PLAN", {name, plan.ShortFingerprint()}));
}

bool CFleetDlg::MayClose() {
    if (!IsRunning()) return true;
    const int answer = platform::TheDesktop().MessageBox(
        Text("IDS_FLEETDLG_ASK_CLOSE"), LangString("IDS_PROMPT"), MB_YESNO | MB_ICONQUESTION, this);
    // The radios may have finished while the question was open; nothing is lost either way.
    if (answer != IDYES) return false;
    OnStop();
    return true;
}

void CFleetDlg::StopAndWait() {
    if (!m_fleet) return;
    // Each station ends a write after the block in flight and a read at once, so the wait is
    // short.
    m_fleet->StopAll();
    m_fleet->WaitAll();
}

void CFleetDlg::OnOK() {
    // Enter is the next set of radios (PreTranslateMessage); the window never closes on it.
}

void CFleetDlg::OnCancel() {
    if (!MayClose()) return;
    if (m_nTimer) KillTimer(m_nTimer), m_nTimer = 0;
    StopAndWait();
    // A closed window holds no station, port or watch: opening it again starts afresh.
    m_plug.reset();
    UpdateRows();
    CDialog::OnCancel();
}

void CFleetDlg::OnDestroy() {
    if (m_nTimer) KillTimer(m_nTimer), m_nTimer = 0;
    StopAndWait();
    CDialog::OnDestroy();
}

bool CFleetDlg::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_F1) {
        ShowHelpTopic("fleet.html");
        return true;
    }
    const bool key =
        msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_CHAR;
    if (key) {
        const bool enter = msg->message == WM_CHAR ? msg->wParam == '\r' || msg->wParam == '\n'
                                                   : msg->wParam == VK_RETURN;
        const bool space = msg->message == WM_CHAR ? msg->wParam == ' ' : msg->wParam == VK_SPACE;
        // Enter starts every cable for the next set of radios, whichever control has the
        // focus; during a round it does nothing, and neither does Space, so that a key meant
        // for the next set cannot press Stop or Close by accident.
        if (enter) {
            if (msg->message == WM_KEYDOWN && !IsRunning()) OnNext();
            return true;
        }
        if (space && IsRunning()) return true;
    }
    return CDialog::PreTranslateMessage(msg);
}
