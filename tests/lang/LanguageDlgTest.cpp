// The language dialog: the list of display names, the choice by name, the settings file, and
// the interface re-labelled at once.
#include <QApplication>
#include <QComboBox>
#include <gtest/gtest.h>

#include "lang/LangString.h"
#include "lang/LanguageDlg.h"
#include "platform/gui/View.h"
#include "res/Resource.h"
#include "support/AppRun.h"

using apprun::AppRun;
using apprun::ModalAnswer;

namespace {

// Builds a language file: the optional Face text, then the window title, the first menu label
// "<title> file" and resource 1024 "<title> saver", which the tests read back from the title bar,
// the menu and the IDC_BATTERY_SAVE control.
std::string Lang(const std::string& face, const std::string& title) {
    return face + "[String]\nIDS_WINDOWNAME=" + title + "\nMenu_File=" + title +
           " file\n[Resource]\n1024=" + title + " saver\n";
}

// What the dialog showed when it opened, recorded before any pick is made.
struct Seen {
    std::vector<std::string> entries;
    std::string selected;  // empty when nothing is selected
};

// Opens the language dialog through its command; pick chooses an entry by text (empty: leave
// the selection) and ok presses OK (else Cancel).
Seen RunDialog(AppRun& run, const std::string& pick, bool ok, int pickOccurrence = 0) {
    Seen seen;
    // The callback gets the dialog's widget. A dialog without a combo box is cancelled.
    ModalAnswer answer([&](QWidget* w) {
        auto* combo = w->findChild<QComboBox*>();
        if (!combo) return apprun::Cancel(w);
        for (int i = 0; i < combo->count(); ++i) seen.entries.push_back(combo->itemText(i).toStdString());
        if (combo->currentIndex() >= 0) seen.selected = combo->currentText().toStdString();
        // pickOccurrence counts from zero among entries with the same text; occurrence++ compares
        // before it increments, so 1 picks the second match.
        if (!pick.empty()) {
            int occurrence = 0;
            for (int i = 0; i < combo->count(); ++i)
                if (combo->itemText(i).toStdString() == pick && occurrence++ == pickOccurrence)
                    combo->setCurrentIndex(i);
        }
        CDialog* dlg = apprun::DialogOf(w);
        // The answer is sent as a click on OK or Cancel.
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(ok ? IDOK : IDCANCEL, BN_CLICKED), 0);
    });
    // The dialog opens the way the menu command opens it; answer.seen() then confirms that the
    // callback ran.
    EXPECT_TRUE(run.frame()->RouteCommand(ID_SETTING_LANGUAGE));
    EXPECT_TRUE(answer.seen());
    return seen;
}

std::string Title(const AppRun& run) { return run.window()->windowTitle().toStdString(); }

}  // namespace

// The expected order matches byte order: '-' sorts before 'E', and both sort before the UTF-8
// bytes of 中文. empty.lang is missing from the list, and English is selected because it is the
// active file under kSettings.
TEST(LanguageDialog, ListsTheDisplayNamesSortedAndSelectsTheActiveOne) {
    AppRun run(apprun::kSettings,
               {{"english.lang", Lang("[Face]\ndisp=English\n", "E")},
                {"chinese.lang", Lang("[Face]\ndisp=中文\n", "C")},
                {"empty.lang", Lang("[Face]\ndisp=\n", "X")},
                {"plain.lang", Lang("", "P")}});
    ASSERT_TRUE(run.Start());
    const Seen seen = RunDialog(run, "", false);
    // A present but empty name is never offered; a file without one is "-----".
    EXPECT_EQ(seen.entries, (std::vector<std::string>{"-----", "English", "中文"}));
    EXPECT_EQ(seen.selected, "English");
}

// OK relabels title, menu and form without a restart, and stores the file's title (not its display
// name) in setting.ini.
TEST(LanguageDialog, OkRelabelsTitleMenuAndFormAtOnceAndTheNextStartUsesIt) {
    AppRun run(apprun::kSettings,
               {{"english.lang", Lang("[Face]\ndisp=English\n", "E")},
                {"chinese.lang", Lang("[Face]\ndisp=中文\n", "C")}});
    ASSERT_TRUE(run.Start());
    ASSERT_EQ(Title(run), "E");
    RunDialog(run, "中文", true);
    EXPECT_EQ(GetLanguagePath(), run.dir().File("chinese.lang"));
    EXPECT_EQ(Title(run), "C");
    EXPECT_EQ(run.frame()->GetMenu()->GetMenuString(0, MF_BYPOSITION), "C file");
    EXPECT_EQ(run.frame()->GetActiveView()->GetDlgItem(IDC_BATTERY_SAVE)->GetWindowText(),
              "C saver");
    const std::string ini = ScratchDir::Read(run.dir().File("setting.ini"));
    EXPECT_NE(ini.find("language=chinese"), std::string::npos) << ini;
    // Everything else in the file is as it was.
    EXPECT_NE(ini.find("data2=00400048"), std::string::npos);

    // A fresh start reads the stored choice back from setting.ini.
    run.Stop();
    ASSERT_TRUE(run.Start());
    EXPECT_EQ(GetLanguagePath(), run.dir().File("chinese.lang"));
    EXPECT_EQ(Title(run), "C");
}

// Cancel must leave setting.ini byte for byte as it was, and keep the path and the title.
TEST(LanguageDialog, CancelChangesNothing) {
    AppRun run(apprun::kSettings,
               {{"english.lang", Lang("[Face]\ndisp=English\n", "E")},
                {"chinese.lang", Lang("[Face]\ndisp=中文\n", "C")}});
    ASSERT_TRUE(run.Start());
    const std::string before = ScratchDir::Read(run.dir().File("setting.ini"));
    RunDialog(run, "中文", false);
    EXPECT_EQ(ScratchDir::Read(run.dir().File("setting.ini")), before);
    EXPECT_EQ(GetLanguagePath(), run.dir().File("english.lang"));
    EXPECT_EQ(Title(run), "E");
}

TEST(LanguageDialog, DuplicateNamesChooseTheFirstFileInDirectoryOrder) {
    // Both "-----" (no Face section) and a repeated display name resolve to the first file the
    // directory lists with that name, whichever entry is picked.
    for (const std::string face : {"", "[Face]\ndisp=Same\n"}) {
        AppRun run(apprun::kSettings,
                   {{"english.lang", Lang("[Face]\ndisp=English\n", "E")},
                    {"one.lang", Lang(face, "One")},
                    {"two.lang", Lang(face, "Two")}});
        ASSERT_TRUE(run.Start());
        const std::string name = face.empty() ? "-----" : "Same";
        std::string first;
        // The expected file is the first one that EnumLanguages lists with that name, in its own
        // order.
        for (const LanguageFile& f : EnumLanguages())
            if (f.display == name && first.empty()) first = f.path;
        ASSERT_FALSE(first.empty());
        // Picking the second entry with the name still resolves to the first file.
        const Seen seen = RunDialog(run, name, true, 1);
        EXPECT_EQ(std::count(seen.entries.begin(), seen.entries.end(), name), 2) << name;
        EXPECT_EQ(GetLanguagePath(), first) << name;
    }
}

// The setting names french.lang, which does not exist. No entry matches it, so nothing is
// selected, and OK without a selection writes nothing.
TEST(LanguageDialog, MissingActiveFileOpensWithNothingSelectedAndOkKeepsTheSetting) {
    AppRun run("[setup]\nlanguage=french\n",
               {{"english.lang", Lang("[Face]\ndisp=English\n", "E")}});
    ASSERT_TRUE(run.Start());
    const std::string before = ScratchDir::Read(run.dir().File("setting.ini"));
    const Seen seen = RunDialog(run, "", true);
    EXPECT_EQ(seen.selected, "");
    EXPECT_EQ(ScratchDir::Read(run.dir().File("setting.ini")), before);
    EXPECT_EQ(GetLanguagePath(), run.dir().File("french.lang"));
}

// The setting reads "English" but is rewritten as the file's title "english", and the stale title
// shows that OK relabels even when the language stays the same.
TEST(LanguageDialog, ChoosingTheActiveLanguageRewritesItAndRefreshes) {
    AppRun run("[setup]\nlanguage=English\n",
               {{"english.lang", Lang("[Face]\ndisp=English\n", "E")}});
    ASSERT_TRUE(run.Start());
    run.window()->setWindowTitle("stale");
    RunDialog(run, "English", true);
    EXPECT_NE(ScratchDir::Read(run.dir().File("setting.ini")).find("language=english"),
              std::string::npos);
    EXPECT_EQ(Title(run), "E");
}

TEST(LanguageDialog, HelpFollowsTheNewLanguage) {
    AppRun run(apprun::kSettings,
               {{"english.lang", Lang("[Face]\ndisp=English\n", "E")},
                {"french.lang", Lang("[Face]\ndisp=Français\n", "F")}});
    ASSERT_TRUE(run.Start());
    RunDialog(run, "Français", true);
    // An open help window turns to the new language's help file at once.
    ASSERT_FALSE(run.desktop().helpFollowed.empty());
    // helpFollowed records where an already open help window was sent: the new language's .chm in
    // the program folder.
    EXPECT_EQ(run.desktop().helpFollowed.back(), run.dir().File("french.chm"));
    // The help command opens the new language's help too.
    run.frame()->RouteCommand(ID_HELP_HELP);
    ASSERT_EQ(run.desktop().helpShown.size(), 1u);
    EXPECT_EQ(run.desktop().helpShown[0].chmPath, run.dir().File("french.chm"));
}
