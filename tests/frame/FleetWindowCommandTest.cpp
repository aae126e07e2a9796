// Program > Program Several Radios and radvex --fleet: one modeless window, the main window
// usable beside it, and the link folder given on the command line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <chrono>

#include "app/AppPaths.h"
#include "link/FleetDlg.h"
#include "res/Resource.h"
#include "support/AppRun.h"

namespace {

using apprun::AppRun;

TEST(FleetWindowCommand, OpensOneModelessWindowBesideTheMainOne) {
    AppRun run;
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(run.frame()->FleetWindow(), nullptr);
    run.frame()->SendMessage(WM_COMMAND, ID_PROGRAM_FLEET, 0);
    CFleetDlg* dlg = run.frame()->FleetWindow();
    ASSERT_NE(dlg, nullptr);
    EXPECT_FALSE(dlg->IsModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(run.window()->isEnabled());
    EXPECT_EQ(dlg->LinkFolder(), "") << "the machine's own /dev/serial/by-id";

    // The command again brings the same window forward instead of a second one.
    run.frame()->SendMessage(WM_COMMAND, ID_PROGRAM_FLEET, 0);
    EXPECT_EQ(run.frame()->FleetWindow(), dlg);

    // Closed with nothing running, it goes without a question; the command makes a new one.
    dlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(run.frame()->FleetWindow(), nullptr);
    EXPECT_TRUE(run.desktop().boxes.empty());
    EXPECT_NE(run.frame()->OpenFleetWindow(), nullptr);
}

TEST(FleetWindowCommand, FleetOptionOpensTheWindowAtStartOnTheGivenLinkFolder) {
    const struct {
        std::vector<std::string> args;
        bool opens;
        std::string folder;
    } cases[] = {
        {{}, false, ""},
        {{"--fleet"}, true, ""},
        {{"--fleet=/tmp/radvex-links"}, true, "/tmp/radvex-links"},
        {{"--fleetx"}, false, ""},
    };
    for (const auto& c : cases) {
        AppRun run;
        ASSERT_TRUE(run.Start(c.args));
        CFleetDlg* dlg = run.frame()->FleetWindow();
        EXPECT_EQ(dlg != nullptr, c.opens) << (c.args.empty() ? "" : c.args[0]);
        if (dlg) {
            EXPECT_EQ(dlg->LinkFolder(), c.folder);
        }
        // The option is not taken for a file to open.
        EXPECT_EQ(run.frame()->GetActiveDocument()->GetPathName(), "");
    }
}

TEST(FleetWindowCommand, FollowsTheLanguageChosenWhileItIsOpen) {
    const std::string english = apprun::kEnglish;
    std::string chinese = apprun::kChinese;
    std::string withTitle = english;
    const std::string strings = "[String]\n";
    withTitle.insert(withTitle.find(strings) + strings.size(),
                     "IDS_FLEETDLG_TITLE=Several Radios\nIDS_FLEETDLG_NEXT=&Next set\n");
    chinese.insert(chinese.find(strings) + strings.size(),
                   "IDS_FLEETDLG_TITLE=多台对讲机\nIDS_FLEETDLG_NEXT=下一批(&N)\n");
    AppRun run(apprun::kSettings, {{"english.lang", withTitle}, {"chinese.lang", chinese}});
    ASSERT_TRUE(run.Start({"--fleet=/nonexistent-radvex-links"}));
    CFleetDlg* dlg = run.frame()->FleetWindow();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetWindowText(), "Several Radios");
    EXPECT_EQ(dlg->GetDlgItemText(IDC_FLEET_NEXT), "&Next set");

    SetLanguagePath(run.dir().File("chinese.lang"));
    const auto start = std::chrono::steady_clock::now();
    while (dlg->GetWindowText() != "多台对讲机" &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
        QTest::qWait(20);
    EXPECT_EQ(dlg->GetWindowText(), "多台对讲机");
    EXPECT_EQ(dlg->GetDlgItemText(IDC_FLEET_NEXT), "下一批(&N)");
}

}  // namespace
