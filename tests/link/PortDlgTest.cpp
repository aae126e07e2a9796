// The Communication Port dialog: which ports it offers, what OK stores and shows, the search
// option, and the tooltips that say which device stands behind each number.
#include <gtest/gtest.h>

#include <QTest>

#include "DialogFixture.h"
#include "link/PortDlg.h"
#include "platform/gui/Button.h"
#include "platform/gui/ToolTip.h"
#include "support/PseudoTerminal.h"

namespace {

using namespace dlgtest;

// What the eight port buttons show: 'C' checked, 'c' checked and disabled, '.' enabled,
// '-' disabled; COM1 first.
std::string Buttons(CDialog& dlg) {
    // Reads each of the eight buttons from IDC_COM1 upward, so the string's position i stands for
    // COM(i+1); a button the dialog lacks counts as disabled.
    std::string shown;
    for (UINT id = IDC_COM1; id <= IDC_COM8; ++id) {
        CWnd* w = dlg.GetDlgItem(id);
        const bool checked = dlg.IsDlgButtonChecked(id) == BST_CHECKED;
        const bool enabled = w && w->IsWindowEnabled();
        // The letter depends on checked first, then enabled. For example, a checked, disabled COM3
        // with COM1 and COM2 enabled gives "..c-----".
        shown += checked ? (enabled ? 'C' : 'c') : (enabled ? '.' : '-');
    }
    return shown;
}

// A port program folder with a device behind each number in `ports`.
struct PortApp {
    // A failed setup is reported with EXPECT rather than ASSERT, so the test that owns the PortApp
    // still runs on.
    explicit PortApp(const std::string& setup) : app(setup) {
        EXPECT_TRUE(app.Ok());
    }
    // Each pseudo-terminal is kept in `lines` for the PortApp's lifetime, so the slave path mapped
    // to a port number stays open while the dialog probes it.
    void Attach(std::initializer_list<int> ports) {
        for (int port : ports) {
            lines.push_back(std::make_unique<PseudoTerminal>());
            // ASSERT_TRUE here only leaves Attach; the calling test goes on with the ports
            // attached so far.
            ASSERT_TRUE(lines.back()->Ok());
            app.MapPort(port, lines.back()->SlavePath());
        }
    }
    App app;
    std::vector<std::unique_ptr<PseudoTerminal>> lines;
};

TEST(PortDlgTest, OffersThePortsThatOpenAndStoresAChangedChoice) {
    struct Case {
        const char* name;
        std::string setup;  // section setup; empty: the file has none
        std::initializer_list<int> ports;
        UINT click;  // 0: none
        std::string buttons;
        std::string com;  // "com" after OK; "<missing>" when the key is absent
        bool written;
        std::string pane;
    };
    // The first case has the configured COM3 with no device: it shows checked but disabled
    // ("..c-----"), OK keeps "3" unwritten, and the pane still says COM3.
    const Case cases[] = {
        {"missing configured port", "com=3\n", {1, 2}, 0, "..c-----", "3", false, "COM3"},
        {"another port chosen", "com=2\n", {2, 5}, IDC_COM1 + 4, "-C--.---", "5", true, "COM5"},
        {"configured port chosen again", "com=2\n", {2, 5}, IDC_COM1 + 1, "-C--.---", "2", false,
         "COM2"},
        {"away from a missing port", "com=3\n", {5}, IDC_COM1 + 4, "--c-.---", "5", true,
         "COM5"},
        {"port above 8 kept", "com=12\n", {1, 7}, 0, ".-----.-", "12", false, "COM12"},
        {"no setup section", "", {1}, 0, "C-------", "<missing>", false, "COM1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PortApp p(c.setup);
        p.Attach(c.ports);
        // Taken before the dialog opens, so a case that stores nothing can demand a byte-identical
        // settings file.
        const std::string settingsBefore = p.app.Settings();
        std::string shown;
        bool portClosedOnOpen = false;
        p.app.Port().Open(c.ports.begin()[0], 9600);
        ASSERT_TRUE(p.app.Port().IsOpen());

        CPortDlg dlg;
        const int result = RunModal(dlg, [&](long long) {
            shown = Buttons(dlg);
            portClosedOnOpen = !p.app.Port().IsOpen();
            if (c.click) Click(dlg, c.click);
            // OK must close the port when it changes the choice.
            p.app.Port().Open(c.ports.begin()[0], 9600);
            Click(dlg, IDOK);
            return false;
        });

        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(shown, c.buttons);
        EXPECT_TRUE(portClosedOnOpen);
        EXPECT_EQ(p.app.Setup("com"), c.com);
        // A changed choice must leave the port closed; choosing the configured port again, or no
        // click at all, must leave the file untouched.
        if (c.written) EXPECT_FALSE(p.app.Port().IsOpen());
        else EXPECT_EQ(p.app.Settings(), settingsBefore) << "the settings file was written";
        EXPECT_EQ(p.app.PortPane(), c.pane);
        // Closes the port so the next case starts with it shut.
        p.app.Port().Close();
    }
}

TEST(PortDlgTest, CancelStoresNothing) {
    PortApp p("com=2\n");
    p.Attach({2, 5});
    const std::string settingsBefore = p.app.Settings();
    CPortDlg dlg;
    const int result = RunModal(dlg, [&](long long) {
        // COM5 is clicked before Cancel, so a stored choice would show as a changed file or a COM5
        // pane.
        Click(dlg, IDC_COM1 + 4);
        Click(dlg, IDCANCEL);
        return false;
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(p.app.Settings(), settingsBefore);
    EXPECT_EQ(p.app.PortPane(), "COM2");
}

TEST(PortDlgTest, APortHeldByAnotherProgramIsDisabledAndSaysWhy) {
    PortApp p("com=1\n");
    p.Attach({1, 2});
    // This second CComPort holds COM2 open for the whole dialog, which is what makes that button
    // disabled.
    CComPort other;
    ASSERT_TRUE(other.Open(2, 9600));
    std::string shown, heldTip, freeTip, noneTip;
    CPortDlg dlg;
    RunModal(dlg, [&](long long) {
        shown = Buttons(dlg);
        freeTip = platform::GetToolTip(dlg.GetDlgItem(IDC_COM1));
        heldTip = platform::GetToolTip(dlg.GetDlgItem(IDC_COM1 + 1));
        noneTip = platform::GetToolTip(dlg.GetDlgItem(IDC_COM8));
        Click(dlg, IDCANCEL);
        return false;
    });
    // COM1 is checked and enabled; COM2 is disabled even though a device stands behind it, and
    // COM3 to COM8 have no device.
    EXPECT_EQ(shown, "C-------");
    EXPECT_EQ(freeTip, p.lines[0]->SlavePath());
    EXPECT_NE(heldTip.find(p.lines[1]->SlavePath()), std::string::npos) << heldTip;
    EXPECT_NE(heldTip.find("held by another program"), std::string::npos) << heldTip;
    EXPECT_NE(noneTip.find("COM8"), std::string::npos) << noneTip;
    EXPECT_NE(noneTip.find("no serial device"), std::string::npos) << noneTip;
}

TEST(PortDlgTest, SearchOptionIsShownAndEveryClickIsStoredAtOnce) {
    struct Case {
        std::string setup;
        bool checked;
        std::vector<std::string> afterClicks;
    };
    const Case cases[] = {
        {"com=1\nsearchcom=1\n", true, {"0", "1"}},
        {"com=1\nsearchcom=0\n", false, {"1", "0"}},
        {"com=1\n", true, {"0"}},
        {"com=1\nsearchcom=7\n", true, {"0"}},
    };
    // A missing key and an out-of-range value such as 7 both show the box checked, so their first
    // click stores "0".
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        PortApp p(c.setup);
        p.Attach({1});
        bool visible = false, checked = false;
        std::vector<std::string> stored;
        CPortDlg dlg;
        const int result = RunModal(dlg, [&](long long) {
            visible = dlg.GetDlgItem(IDC_SEARCHCOM)->IsWindowVisible();
            checked = dlg.IsDlgButtonChecked(IDC_SEARCHCOM) == BST_CHECKED;
            // The setting is read after every click rather than after the dialog closes, to prove
            // each toggle is stored at once.
            for (std::size_t i = 0; i < c.afterClicks.size(); ++i) {
                Click(dlg, IDC_SEARCHCOM);
                stored.push_back(p.app.Setup("searchcom"));
            }
            // Cancel does not take the option back.
            Click(dlg, IDCANCEL);
            return false;
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(visible);
        EXPECT_EQ(checked, c.checked);
        EXPECT_EQ(stored, c.afterClicks);
        // The last stored value survives Cancel.
        EXPECT_EQ(p.app.Setup("searchcom"), c.afterClicks.back());
    }
}

TEST(PortDlgTest, SearchOptionDoesNotCoverTheButtons) {
    PortApp p("com=1\n");
    CPortDlg dlg;
    CRect box, ok, cancel, group, client;
    RunModal(dlg, [&](long long) {
        dlg.GetDlgItem(IDC_SEARCHCOM)->GetWindowRect(&box);
        dlg.GetDlgItem(IDOK)->GetWindowRect(&ok);
        dlg.GetDlgItem(IDCANCEL)->GetWindowRect(&cancel);
        dlg.GetDlgItem(IDC_PORT_GROUP)->GetWindowRect(&group);
        // The dialog's outer rectangle is the bound the check box must fit inside.
        dlg.GetWindowRect(&client);
        Click(dlg, IDCANCEL);
        return false;
    });
    CRect overlap;
    EXPECT_FALSE(overlap.IntersectRect(box, ok));
    EXPECT_FALSE(overlap.IntersectRect(box, cancel));
    EXPECT_FALSE(overlap.IntersectRect(box, group));
    // The intersection equals the box only when the box lies wholly within the dialog.
    EXPECT_TRUE(overlap.IntersectRect(box, client) && overlap == box) << "outside the dialog";
}

}  // namespace
