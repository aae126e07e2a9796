// TranslateWindow and TranslateMenu: dialog captions and controls from section Resource, menu
// items from section String.
#include <QApplication>
#include <gtest/gtest.h>

#include "lang/TranslateWindow.h"
#include "platform/gui/Dialog.h"
#include "res/Resource.h"
#include "support/AppRun.h"

using apprun::AppRun;

namespace {

// A dialog of a template, built without showing it.
std::unique_ptr<CDialog> Built(UINT templateId) {
    // The dialog is created but never shown, so its controls exist with their template text for
    // the translation to replace. A failed Create is recorded, yet the dialog is still returned.
    auto dlg = std::make_unique<CDialog>(templateId);
    EXPECT_TRUE(dlg->Create());
    return dlg;
}

}  // namespace

// Resource keys are control ids, so keys 1 and 2 reach IDOK and IDCANCEL in each of the three
// templates.
TEST(TranslateWindow, KeyOneRelabelsTheOkButtonOfEveryDialog) {
    AppRun run("[setup]\nlanguage=english\n",
               {{"english.lang", "[Resource]\n1=Go\n2=Stop\n"}});
    // ASSERT stops the test here, since every check below would otherwise compare untranslated
    // text.
    ASSERT_TRUE(SetupPaths());
    for (UINT id : {IDD_PORT, IDD_LANGUAGE, IDD_TRANSFER}) {
        auto dlg = Built(id);
        TranslateWindow(dlg.get(), id);
        // Streaming id names the template whose button failed.
        EXPECT_EQ(dlg->GetDlgItemText(IDOK), "Go") << id;
        EXPECT_EQ(dlg->GetDlgItemText(IDCANCEL), "Stop") << id;
    }
}

TEST(TranslateWindow, ValuesAreLiteralAndMissingKeysKeepTheBuiltInText) {
    // 1013 sits only in section String, so no Resource key covers IDC_LANGUAGE_LABEL. 131 is the
    // key the caption is taken from.
    AppRun run("[setup]\nlanguage=english\n",
               {{"english.lang",
                 "[String]\n1013=from the wrong section\n"
                 "[Resource]\n131=Choose \\n language\n1=\"OK\"\n2=\n"}});
    ASSERT_TRUE(SetupPaths());
    auto dlg = Built(IDD_LANGUAGE);
    TranslateWindow(dlg.get(), IDD_LANGUAGE);
    // No escapes: backslash and n stay two characters.
    EXPECT_EQ(dlg->Widget()->windowTitle().toStdString(), "Choose \\n language");
    EXPECT_EQ(dlg->GetDlgItemText(IDC_LANGUAGE_LABEL), "语言");  // no Resource key
    EXPECT_EQ(dlg->GetDlgItemText(IDOK), "OK");                   // quotes removed
    EXPECT_EQ(dlg->GetDlgItemText(IDCANCEL), "取消");             // an empty value is no text
}

TEST(TranslateWindow, KeyForControlsWithoutIdReachesEveryOneOfThem) {
    AppRun run("[setup]\nlanguage=english\n",
               {{"english.lang", "[Resource]\n65535=Same\n1015=Product\n"}});
    ASSERT_TRUE(SetupPaths());
    auto dlg = Built(IDD_ABOUTBOX);
    TranslateWindow(dlg.get(), IDD_ABOUTBOX);
    // Key 65535 is the one for IDC_STATIC controls. The template is expected to hold two of them,
    // and both must change, not only the first found.
    int shared = 0;
    for (QObject* child : dlg->Widget()->children()) {
        // Children that are not widgets give null from qobject_cast, and the c check skips
        // anything without a CWnd.
        CWnd* c = CWnd::FromWidget(qobject_cast<QWidget*>(child));
        if (c && c->GetDlgCtrlID() == IDC_STATIC) {
            EXPECT_EQ(c->GetWindowText(), "Same");
            ++shared;
        }
    }
    EXPECT_EQ(shared, 2);
    EXPECT_EQ(dlg->GetDlgItemText(IDC_PRODUCT), "Product");
}

TEST(TranslateMenu, AMissingKeyMakesOnlyThatItemNotFound) {
    std::string english = apprun::kEnglish;
    const std::string drop = "Menu_File_Save_As=Save &As...\n";
    // Only the Save As line is removed from the stock English file, so every other item keeps its
    // key.
    english.erase(english.find(drop), drop.size());
    AppRun run(apprun::kSettings, {{"english.lang", english}});
    ASSERT_TRUE(run.Start());
    CMenu* menu = run.frame()->GetMenu();
    TranslateMenu();
    EXPECT_EQ(menu->GetMenuString(ID_FILE_SAVE_AS, MF_BYCOMMAND), "Not Found");
    EXPECT_EQ(menu->GetMenuString(ID_FILE_SAVE, MF_BYCOMMAND), "&Save");
    EXPECT_EQ(menu->GetMenuString(ID_FILE_NEW, MF_BYCOMMAND), "&New\tCtrl+N");
    // Positions 0 and 4 are top-level menus, checked to show that translation does not disturb
    // them.
    EXPECT_EQ(menu->GetMenuString(0, MF_BYPOSITION), "&File");
    EXPECT_EQ(menu->GetMenuString(4, MF_BYPOSITION), "&Help");
    // The drop-down menus stay attached; the recent-file placeholder keeps its own text.
    ASSERT_NE(menu->GetSubMenu(0), nullptr);
    // The File drop-down keeps all 16 items after the menu is rewritten.
    EXPECT_EQ(menu->GetSubMenu(0)->GetMenuItemCount(), 16);
    EXPECT_EQ(menu->GetMenuString(ID_FILE_MRU_FILE1, MF_BYCOMMAND), "最近文件");
}

TEST(TranslateMenu, LeavesTheRecentFilesAlone) {
    AppRun run;
    ASSERT_TRUE(run.Start());
    const std::string file = run.dir().File("kept.qmd");
    // The queued answer serves the Save As that follows, which puts kept.qmd into the recent-file
    // slot before translation.
    run.desktop().saveAnswers.push_back(file);
    run.frame()->RouteCommand(ID_FILE_SAVE_AS);
    CMenu* menu = run.frame()->GetMenu();
    const std::string before = menu->GetMenuString(ID_FILE_MRU_FILE1, MF_BYCOMMAND);
    ASSERT_NE(before.find("kept.qmd"), std::string::npos);
    TranslateMenu();
    // Translation must leave the recent-file text exactly as it was.
    EXPECT_EQ(menu->GetMenuString(ID_FILE_MRU_FILE1, MF_BYCOMMAND), before);
    EXPECT_EQ(menu->GetSubMenu(0)->GetMenuItemCount(), 16);
}
