// Dialogs built from templates: dialog units, the modal loop and its keys, data exchange, the
// built-in controls and their notifications.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include "platform/gui/Button.h"
#include "platform/gui/ComboBox.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/Edit.h"
#include "platform/gui/ProgressCtrl.h"
#include "platform/gui/WindowClass.h"
#include "res/Resource.h"
#include "res/ResourceData.h"

namespace {

// Runs act on the dialog once it is the active modal window.
void WhenModal(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer(qApp);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start();
}

bool At96Dpi() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s && s->logicalDotsPerInchX() == 96 && s->logicalDotsPerInchY() == 96;
}

// Shows a modeless dialog as the active window: focus changes happen only in an active window.
bool ShowActive(CDialog& dlg) {
    dlg.ShowWindow(SW_SHOW);
    dlg.Widget()->activateWindow();
    return QTest::qWaitForWindowActive(dlg.Widget());
}

QRect Geometry(CDialog& dlg, UINT id) {
    CWnd* w = dlg.GetDlgItem(id);
    return w && w->Widget() ? w->Widget()->geometry() : QRect();
}

}  // namespace

TEST(DialogUnits, ConvertAtOneAndAHalfByOneAndFiveEighthsPixels) {
    if (!At96Dpi()) GTEST_SKIP() << "the screen is not at 96 dpi";
    CDialog dlg(IDD_TRANSFER);
    ASSERT_TRUE(dlg.Create());
    // 175 x 83 units.
    EXPECT_EQ(dlg.Widget()->size(), QSize(263, 135));
    // Progress bar (7, 22) 161 x 15 and OK (40, 62) 37 x 14, edges rounded.
    EXPECT_EQ(Geometry(dlg, IDC_PROGRESS), QRect(QPoint(11, 36), QPoint(251, 59)));
    EXPECT_EQ(Geometry(dlg, IDOK), QRect(QPoint(60, 101), QPoint(115, 123)));
}

TEST(DialogTemplates, CarryTheirControlsWithTheRightIdsAndVisibility) {
    struct Expect {
        UINT templateId, control;
        bool visible;
    };
    RegisterWindowClass("MFCGridCtrl");
    const Expect cases[] = {
        {IDD_PORT, IDC_COM1, true},          {IDD_PORT, IDC_COM8, true},
        {IDD_PORT, IDC_SEARCHCOM, false},    {IDD_LANGUAGE, IDC_LANGUAGE, true},
        {IDD_TRANSFER, IDC_STATUS, true},    {IDD_RADVEX_FORM, IDC_GRID, true},
        {IDD_RADVEX_FORM, IDC_DTMF, false},  {IDD_RADVEX_FORM, IDC_BATTERY_SAVE, true},
        {IDD_RADVEX_FORM, IDC_BEEP, false},  {IDD_ABOUTBOX, IDC_PRODUCT, true},
    };
    for (const Expect& e : cases) {
        CDialog dlg(e.templateId);
        ASSERT_TRUE(dlg.Create()) << e.templateId;
        dlg.ShowWindow(SW_SHOW);
        CWnd* control = dlg.GetDlgItem(e.control);
        ASSERT_NE(control, nullptr) << e.templateId << "/" << e.control;
        EXPECT_EQ(control->IsWindowVisible(), e.visible) << e.control;
        // Hidden controls of the form are disabled too.
        if (!e.visible && e.templateId == IDD_RADVEX_FORM) {
            EXPECT_FALSE(control->IsWindowEnabled()) << e.control;
        }
        dlg.DestroyWindow();
    }
}

// A dialog that records what the framework calls, with members exchanged with template 130.
class PortLike : public CDialog {
public:
    PortLike() : CDialog(IDD_PORT) {}
    int port = 2;         // index in the radio group
    int search = 1;       // the hidden check box
    std::string caption;  // the group box text
    std::vector<std::string> calls;
    std::function<void()> onInit;
    bool cancelEnds = true;

protected:
    void DoDataExchange(CDataExchange* dx) override {
        calls.push_back(dx->m_bSaveAndValidate ? "save" : "show");
        DDX_Radio(dx, IDC_COM1, port);
        DDX_Check(dx, IDC_SEARCHCOM, search);
        DDX_Text(dx, IDC_PORT_GROUP, caption);
    }
    bool OnInitDialog() override {
        CDialog::OnInitDialog();
        calls.push_back("init");
        if (onInit) onInit();
        return true;
    }
    void OnCancel() override {
        calls.push_back("cancel");
        if (cancelEnds) CDialog::OnCancel();
    }
};

TEST(Dialog, OkExchangesTheControlsBackIntoTheMembers) {
    PortLike dlg;
    dlg.caption = "Ports";
    WhenModal([&](QWidget* w) {
        EXPECT_TRUE(qobject_cast<QRadioButton*>(dlg.GetDlgItem(1003)->Widget())->isChecked());
        // The user picks COM6 and presses Enter: the default button is OK.
        QTest::mouseClick(dlg.GetDlgItem(1006)->Widget(), Qt::LeftButton);
        QTest::keyClick(w, Qt::Key_Return);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.port, 5);
    EXPECT_EQ(dlg.search, 1);
    EXPECT_EQ(dlg.caption, "Ports");
    EXPECT_EQ(dlg.calls, (std::vector<std::string>{"show", "init", "save"}));
    EXPECT_FALSE(dlg.IsWindow());  // the window is gone when DoModal returns
}

TEST(Dialog, EscapeAndTheCloseBoxGoThroughOnCancel) {
    PortLike dlg;
    dlg.cancelEnds = false;
    WhenModal([&](QWidget* w) {
        QTest::keyClick(w, Qt::Key_Escape);
        w->close();
        // Neither ended the dialog: its OnCancel chose to stay open.
        EXPECT_TRUE(w->isVisible());
        dlg.EndDialog(7);
    });
    EXPECT_EQ(dlg.DoModal(), 7);
    EXPECT_EQ(std::count(dlg.calls.begin(), dlg.calls.end(), "cancel"), 2);
    EXPECT_EQ(std::count(dlg.calls.begin(), dlg.calls.end(), "save"), 0);
}

TEST(Dialog, EndDialogDuringInitialisationNeverShowsIt) {
    PortLike dlg;
    bool shown = false;
    dlg.onInit = [&] { dlg.EndDialog(5); };
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] { shown = shown || QApplication::activeModalWidget(); });
    probe.start(1);
    EXPECT_EQ(dlg.DoModal(), 5);
    EXPECT_FALSE(shown);
}

TEST(Dialog, EnterDoesNothingWhileOkIsDisabled) {
    PortLike dlg;
    WhenModal([&](QWidget* w) {
        dlg.GetDlgItem(IDOK)->EnableWindow(false);
        QTest::keyClick(w, Qt::Key_Return);
        EXPECT_TRUE(w->isVisible());
        dlg.GetDlgItem(IDOK)->EnableWindow(true);
        QTest::keyClick(w, Qt::Key_Return);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(std::count(dlg.calls.begin(), dlg.calls.end(), "save"), 1);
}

TEST(Dialog, EnterWithoutADefaultButtonStillMeansOk) {
    CDialog about(IDD_ABOUTBOX);
    WhenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });
    EXPECT_EQ(about.DoModal(), IDOK);
}

TEST(Dialog, ARadioGroupKeepsOneCheckAndTheProgramMayClearIt) {
    CDialog dlg(IDD_PORT);
    ASSERT_TRUE(dlg.Create());
    dlg.CheckRadioButton(IDC_COM1, IDC_COM8, 1004);
    EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_COM1, IDC_COM8), 1004);
    dlg.ShowWindow(SW_SHOW);
    QTest::mouseClick(dlg.GetDlgItem(1007)->Widget(), Qt::LeftButton);
    EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_COM1, IDC_COM8), 1007);
    EXPECT_FALSE(dlg.IsDlgButtonChecked(1004));
    // A configured port above 8 checks none of them.
    dlg.CheckDlgButton(1007, 0);
    EXPECT_EQ(dlg.GetCheckedRadioButton(IDC_COM1, IDC_COM8), 0);
}

// Control notifications reach the dialog's own command table.
class Notified : public CDialog {
public:
    Notified() : CDialog(IDD_LANGUAGE) {
        m_commands.On(IDC_LANGUAGE, CBN_SELCHANGE, [this] { events.push_back("selchange"); });
        m_commands.On(IDC_LANGUAGE, CBN_KILLFOCUS, [this] { events.push_back("killfocus"); });
        m_commands.On(IDCANCEL, BN_CLICKED, [this] { events.push_back("cancel-mapped"); });
    }
    CComboBox m_list;
    std::vector<std::string> events;

protected:
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, IDC_LANGUAGE, m_list); }
};

TEST(Controls, ComboBoxNotifiesUserChoicesOnlyAndKeepsItsSelectionInOrder) {
    Notified dlg;
    ASSERT_TRUE(dlg.Create());
    ASSERT_TRUE(ShowActive(dlg));
    CComboBox& list = dlg.m_list;
    ASSERT_TRUE(list.IsWindow());
    // Sorted without regard to case; a new list has nothing selected.
    EXPECT_EQ(list.AddString("delta"), 0);
    EXPECT_EQ(list.AddString("Alpha"), 0);
    EXPECT_EQ(list.AddString("charlie"), 1);
    EXPECT_EQ(list.GetCurSel(), CB_ERR);
    EXPECT_EQ(list.SetCurSel(1), 1);
    EXPECT_EQ(list.AddString("bravo"), 1);  // inserted before the selection...
    EXPECT_EQ(list.GetLBText(list.GetCurSel()), "charlie");  // ...which stays on its entry
    EXPECT_EQ(list.SetCurSel(9), CB_ERR);
    EXPECT_EQ(list.GetCurSel(), CB_ERR);
    EXPECT_EQ(list.FindStringExact(-1, "ALPHA"), 0);
    EXPECT_EQ(list.FindString(0, "del"), 3);
    EXPECT_EQ(list.FindStringExact(-1, "echo"), CB_ERR);
    EXPECT_TRUE(dlg.events.empty());  // the program's own selections notify nobody

    list.SetCurSel(0);
    list.SetFocus();
    QTest::keyClick(list.Widget(), Qt::Key_Down);
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_EQ(dlg.events, (std::vector<std::string>{"selchange"}));
    dlg.GetDlgItem(IDOK)->SetFocus();
    EXPECT_EQ(dlg.events.back(), "killfocus");
    // A mapped Cancel replaces the default handling.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_EQ(dlg.events.back(), "cancel-mapped");
    EXPECT_TRUE(dlg.IsWindow());
}

// Filling a list in one step gives what adding its entries one by one gives: the same order
// (sorted without regard to case, equal entries in the order given), nothing selected, and no
// notification.
TEST(Controls, ComboBoxFilledInOneStepEqualsOneByOne) {
    Notified dlg;
    ASSERT_TRUE(dlg.Create());
    ASSERT_TRUE(ShowActive(dlg));
    CComboBox& list = dlg.m_list;
    const std::vector<std::string> entries{"delta", "Alpha", "charlie", "ALPHA", "bravo", "alpha"};
    auto texts = [&list] {
        std::vector<std::string> all;
        for (int i = 0; i < list.GetCount(); ++i) all.push_back(list.GetLBText(i));
        return all;
    };
    list.ResetContent();
    for (const std::string& entry : entries) list.AddString(entry);
    const std::vector<std::string> oneByOne = texts();
    EXPECT_EQ(oneByOne,
              (std::vector<std::string>{"Alpha", "ALPHA", "alpha", "bravo", "charlie", "delta"}));
    list.SetCurSel(2);
    list.ResetContent(entries);
    EXPECT_EQ(texts(), oneByOne);
    EXPECT_EQ(list.GetCurSel(), CB_ERR);
    list.ResetContent({});
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_TRUE(dlg.events.empty());
}

// An edit field bound by the program sees the keys first, and its owner hears of focus loss.
class UpperOnly : public CEdit {
public:
    void OnChar(UINT ch, UINT rep, UINT flags) override {
        if (ch >= 'A' && ch <= 'F') CEdit::OnChar(ch, rep, flags);
    }
};

class FormLike : public CDialog {
public:
    FormLike() : CDialog(IDD_RADVEX_FORM) {
        m_commands.On(IDC_DTMF, EN_KILLFOCUS, [this] { killed = true; });
        m_commands.On(IDC_BATTERY_SAVE, BN_CLICKED, [this] {
            UpdateData(true);
            clicks.push_back(saver);
        });
    }
    UpperOnly m_dtmf;
    int saver = 0;
    std::vector<int> clicks;
    bool killed = false;

protected:
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Control(dx, IDC_DTMF, m_dtmf);
        DDX_Check(dx, IDC_BATTERY_SAVE, saver);
    }
};

TEST(Controls, BoundEditFiltersKeysAndCheckBoxClicksReachTheDialog) {
    RegisterWindowClass("MFCGridCtrl");
    FormLike dlg;
    ASSERT_TRUE(dlg.Create());
    ASSERT_TRUE(ShowActive(dlg));
    ASSERT_TRUE(dlg.m_dtmf.IsWindow());
    dlg.m_dtmf.ShowWindow(SW_SHOW);
    dlg.m_dtmf.EnableWindow(true);
    dlg.m_dtmf.LimitText(4);
    dlg.m_dtmf.SetFocus();
    QTest::keyClicks(dlg.m_dtmf.Widget(), "A1bCDEF");
    EXPECT_EQ(dlg.m_dtmf.GetWindowText(), "ACDE");  // filtered, then cut at the limit
    dlg.m_dtmf.SetSel(1, 3);
    int start = 0, end = 0;
    dlg.m_dtmf.GetSel(start, end);
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(1, 3));

    // A click anywhere in the box's rectangle, not only on its label, toggles it.
    QWidget* box = dlg.GetDlgItem(IDC_BATTERY_SAVE)->Widget();
    const QPoint farRight(box->width() - 2, box->height() / 2);
    QTest::mouseClick(box, Qt::LeftButton, {}, farRight);
    QTest::mouseClick(box, Qt::LeftButton, {}, farRight);
    EXPECT_EQ(dlg.clicks, (std::vector<int>{1, 0}));
    EXPECT_TRUE(dlg.killed);  // the click took the focus from the edit field
}

TEST(Controls, ProgressBarKeepsItsPositionInsideTheRange) {
    CDialog dlg(IDD_TRANSFER);
    ASSERT_TRUE(dlg.Create());
    CProgressCtrl bar;
    ASSERT_TRUE(bar.SubclassDlgItem(IDC_PROGRESS, &dlg));
    bar.SetRange32(0, 1024);
    EXPECT_EQ(bar.GetPos(), 0);
    EXPECT_EQ(bar.SetPos(512), 0);
    EXPECT_EQ(bar.GetPos(), 512);
    bar.SetPos(5000);
    EXPECT_EQ(bar.GetPos(), 1024);
    bar.SetPos(-3);
    EXPECT_EQ(bar.GetPos(), 0);
}
