// The help window on the fixture help file and on the program's own help files: contents,
// pages with their pictures, links, history, search, printing, the messages for files that
// cannot be shown, and F1 in the main window, the transfer dialog and the port dialog.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocument>
#include <QTreeWidget>
#include <QWindow>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>

#include "app/AppPaths.h"
#include "app/HelpTopic.h"
#include "link/FleetDlg.h"
#include "link/PortDlg.h"
#include "link/TransferDlg.h"
#include "platform/core/ChmArchive.h"
#include "platform/core/Profile.h"
#include "platform/gui/HelpBrowser.h"
#include "platform/gui/HelpWindow.h"
#include "res/Resource.h"
#include "support/AppRun.h"
#include "support/FakeDesktop.h"
#include "support/ScratchDir.h"

namespace {

// The fixture help file that every HelpWindowTest case opens. Its contents order and page texts
// are what the expectations below name.
const std::string kFixture = RADVEX_HELP_FIXTURE;
// The build folder where the program's language and help files are found.
const std::string kBin = RADVEX_BIN_DIR;

// Closes the help window and delivers pending deferred deletions at once. The assertion then
// requires that no instance remains; a failure returns from this helper only.
void CloseHelp() {
    if (HelpWindow* w = HelpWindow::Instance()) {
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_EQ(HelpWindow::Instance(), nullptr);
}

// The browser's text without markup, used for substring checks.
std::string Shown(HelpWindow* w) { return w->Browser()->toPlainText().toStdString(); }

bool Has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Every entry of the tree as "name=page", depth first.
std::vector<std::string> TreeEntries(QTreeWidget* tree) {
    // QTreeWidgetItemIterator visits each item before its children, in tree order. The page is the
    // item's Qt::UserRole data, giving the same "name=page" form as ArchiveEntries so the two
    // lists compare directly.
    std::vector<std::string> out;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        out.push_back((*it)->text(0).toStdString() + "=" +
                      (*it)->data(0, Qt::UserRole).toString().toStdString());
    return out;
}

// Builds the same "name=local" strings in the same depth-first order as TreeEntries, from the
// archive's parsed contents.
std::vector<std::string> ArchiveEntries(const std::vector<platform::ChmTopic>& topics) {
    std::vector<std::string> out;
    for (const auto& t : topics) {
        out.push_back(t.name + "=" + t.local);
        for (const std::string& c : ArchiveEntries(t.children)) out.push_back(c);
    }
    return out;
}

// Each test gets a fresh FakeDesktop that records message boxes, opened URLs and print dialogs.
// TearDown closes any help window, so the next test starts without one.
class HelpWindowTest : public ::testing::Test {
protected:
    void TearDown() override { CloseHelp(); }
    // An empty topic asks for the file's default page. Returns the single window, or null if Show
    // failed.
    HelpWindow* Open(const std::string& topic = "") {
        EXPECT_TRUE(HelpWindow::Show(kFixture, topic));
        return HelpWindow::Instance();
    }
    FakeDesktop desktop;
};

}  // namespace

TEST_F(HelpWindowTest, ShowsTheContentsAndTheTopicAskedFor) {
    HelpWindow* w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    // In depth-first order, "第三页" follows "Second & more" because it is that entry's child;
    // topLevelItem(0)->child(0) picks it below.
    EXPECT_EQ(TreeEntries(w->Contents()),
              (std::vector<std::string>{"Second & more=/second.html", "第三页=/nested/third.html",
                                        "Fixture home=/index.html"}));
    // With no topic, the default /index.html is shown and its contents entry is selected.
    EXPECT_EQ(w->CurrentPage(), "/index.html");
    EXPECT_TRUE(Has(Shown(w), "Only this page mentions the Zebra."));
    EXPECT_EQ(w->windowTitle().toStdString(), "Radvex Help - Fixture home");
    EXPECT_EQ(w->Contents()->currentItem()->text(0).toStdString(), "Fixture home");

    // The same window again, on the page asked for; a page the file lacks gives its first page.
    struct Case {
        std::string topic, page, text;
    };
    // Topics with and without a leading slash and with a fragment. "fleet.html", which the fixture
    // lacks, and the empty topic both fall back to /index.html.
    const Case cases[] = {
        {"second.html", "/second.html", "频率设置说明"},
        {"/nested/third.html#part", "/nested/third.html", "Ocelot"},
        {"fleet.html", "/index.html", "Zebra"},
        {"", "/index.html", "Zebra"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic);
        EXPECT_TRUE(HelpWindow::Show(kFixture, c.topic));
        // Show reuses the open window rather than making another.
        EXPECT_EQ(HelpWindow::Instance(), w);
        EXPECT_EQ(w->CurrentPage(), c.page);
        EXPECT_TRUE(Has(Shown(w), c.text));
    }
    // Choosing an entry of the contents shows its page.
    w->Contents()->setCurrentItem(w->Contents()->topLevelItem(0)->child(0));
    EXPECT_EQ(w->CurrentPage(), "/nested/third.html");
    // No message box appeared, not even for the missing topic.
    EXPECT_TRUE(desktop.boxes.empty());
}

TEST_F(HelpWindowTest, PagesTakeTheirPicturesAndStyleSheetsFromTheHelpFile) {
    HelpWindow* w = Open("second.html");
    HelpBrowser* b = w->Browser();
    // Relative references resolve against the page's chm: URL, so "pictures/dot.png" from
    // /second.html gives path /pictures/dot.png.
    const QUrl picture = b->source().resolved(QUrl("pictures/dot.png"));
    EXPECT_EQ(picture.scheme().toStdString(), "chm");
    EXPECT_EQ(picture.path().toStdString(), "/pictures/dot.png");
    // The bytes must equal the source picture the fixture was built from.
    const QVariant bytes = b->loadResource(QTextDocument::ImageResource, picture);
    EXPECT_EQ(bytes.toByteArray().toStdString(),
              ScratchDir::Read(std::string(RADVEX_HELP_FIXTURE_SOURCE) + "/pictures/dot.png"));
    // The document asked for the picture while laying the page out.
    EXPECT_FALSE(b->document()->resource(QTextDocument::ImageResource, picture).isNull());
    const QString css =
        b->loadResource(QTextDocument::StyleSheetResource, b->source().resolved(QUrl("style.css")))
            .toString();
    // A text from the fixture's style sheet, proving the sheet came through the same chm: path.
    EXPECT_TRUE(css.contains("#204a87"));
    // Nothing is read from outside the help file.
    EXPECT_TRUE(b->loadResource(QTextDocument::ImageResource,
                                QUrl::fromLocalFile(RADVEX_HELP_FIXTURE_SOURCE "/pictures/dot.png"))
                    .isNull());
}

TEST_F(HelpWindowTest, LinksMoveBetweenPagesAndTheHistoryGoesBackAndForth) {
    HelpWindow* w = Open();
    HelpBrowser* b = w->Browser();
    // There is no history on the first page shown.
    EXPECT_FALSE(w->BackAction()->isEnabled());
    emit b->anchorClicked(QUrl("second.html"));
    EXPECT_EQ(w->CurrentPage(), "/second.html");
    emit b->anchorClicked(QUrl("nested/third.html"));
    EXPECT_EQ(w->CurrentPage(), "/nested/third.html");
    // Relative links resolve from the current page's folder: "../index.html" from
    // /nested/third.html is /index.html.
    emit b->anchorClicked(QUrl("../index.html"));  // relative to the page in its folder
    EXPECT_EQ(w->CurrentPage(), "/index.html");

    EXPECT_TRUE(w->BackAction()->isEnabled());
    // History is /index, /second, /nested/third, /index. Back twice reaches /second, and Forward
    // then returns one step.
    w->BackAction()->trigger();
    EXPECT_EQ(w->CurrentPage(), "/nested/third.html");
    w->BackAction()->trigger();
    EXPECT_EQ(w->CurrentPage(), "/second.html");
    EXPECT_TRUE(w->ForwardAction()->isEnabled());
    w->ForwardAction()->trigger();
    EXPECT_EQ(w->CurrentPage(), "/nested/third.html");
    // Home returns to the default page.
    w->HomeAction()->trigger();
    EXPECT_EQ(w->CurrentPage(), "/index.html");

    // Web and mail links go to the desktop; the window stays where it is.
    emit b->anchorClicked(QUrl("https://example.org/radvex"));
    emit b->anchorClicked(QUrl("mailto:help@example.org"));
    emit b->anchorClicked(QUrl("file:///etc/passwd"));
    // Only the http(s) and mailto links were handed on. The file: link was neither opened nor
    // followed.
    EXPECT_EQ(desktop.openedUrls,
              (std::vector<std::string>{"https://example.org/radvex", "mailto:help@example.org"}));
    EXPECT_EQ(w->CurrentPage(), "/index.html");

    // A link to a page the file lacks says so in the window.
    emit b->anchorClicked(QUrl("missing.html"));
    EXPECT_TRUE(Has(Shown(w), "This page is not in the help file: /missing.html"));
    w->BackAction()->trigger();
    EXPECT_EQ(w->CurrentPage(), "/index.html");
}

TEST_F(HelpWindowTest, SearchFindsThePagesThatHoldEveryWord) {
    HelpWindow* w = Open();
    struct Case {
        const char* query;
        QStringList pages;
    };
    // Matching ignores case and outer spaces, splits the query on spaces and needs every word on
    // the page. Results follow the contents order (second, third, index), so /second.html comes
    // before /index.html. An empty query finds nothing.
    const Case cases[] = {
        {"zebra", {"/index.html"}},
        {"ZEBRA", {"/index.html"}},
        {"  Zebra  ", {"/index.html"}},
        {"频率设置", {"/second.html"}},  // inside a run of Chinese text
        {"信道 ocelot", {"/nested/third.html"}},
        {"quokka 频率", {"/second.html"}},
        {"zebra quokka", {}},                       // every word must occur on the page
        {"page", {"/second.html", "/index.html"}},  // in the order of the contents
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(w->Search(c.query), c.pages) << c.query;

    // Through the search box (Ctrl+F reaches it): the results replace the contents, one click
    // opens a page.
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->Browser()->setFocus();
    // The platform's Find sequence moves focus from the browser to the search box.
    QTest::keySequence(w, QKeySequence::Find);
    EXPECT_TRUE(w->SearchBox()->hasFocus());
    QTest::keyClicks(w->SearchBox(), "quokka");
    QTest::keyClick(w->SearchBox(), Qt::Key_Return);
    EXPECT_FALSE(w->Results()->isHidden());
    EXPECT_TRUE(w->Contents()->isHidden());
    ASSERT_EQ(w->Results()->count(), 1);
    // Results are listed by their contents title, not by path.
    EXPECT_EQ(w->Results()->item(0)->text().toStdString(), "Second & more");
    emit w->Results()->itemClicked(w->Results()->item(0));
    EXPECT_EQ(w->CurrentPage(), "/second.html");

    w->SearchBox()->setText("wombat");
    // Runs the query in the box, as Return does.
    w->RunSearch();
    EXPECT_FALSE(w->NoResult()->isHidden());
    EXPECT_EQ(w->NoResult()->text().toStdString(), "No topic found.");
    // Clearing the box brings back the contents and hides the no-result label.
    w->SearchBox()->clear();
    EXPECT_FALSE(w->Contents()->isHidden());
    EXPECT_TRUE(w->NoResult()->isHidden());
}

TEST_F(HelpWindowTest, PrintsThePageShown) {
    if (std::system("command -v pdftotext >/dev/null") != 0) GTEST_SKIP() << "no pdftotext";
    ScratchDir dir;
    HelpWindow* w = Open("nested/third.html");
    // FakeDesktop answers print dialogs from the queued choices. The first is accepted and writes
    // a PDF into the scratch folder.
    platform::PrintDialogChoice choice;
    choice.outcome = platform::PrintDialogChoice::Outcome::kAccepted;
    choice.outputFile = dir.File("page.pdf");
    desktop.printAnswers.push_back(choice);
    w->PrintAction()->trigger();
    ASSERT_EQ(desktop.printDialogs.size(), 1u);
    // pdftotext turns the PDF back into text, so both Latin and Chinese words can be checked.
    ASSERT_EQ(
        std::system(("pdftotext " + dir.File("page.pdf") + " " + dir.File("page.txt")).c_str()), 0);
    const std::string text = ScratchDir::Read(dir.File("page.txt"));
    EXPECT_TRUE(Has(text, "Ocelot")) << text;
    EXPECT_TRUE(Has(text, "信道扫描")) << text;

    platform::PrintDialogChoice cancel;
    cancel.outcome = platform::PrintDialogChoice::Outcome::kCancelled;
    desktop.printAnswers.push_back(cancel);
    // The PDF is removed first, so its absence afterwards shows that the cancelled dialog printed
    // nothing.
    std::remove(dir.File("page.pdf").c_str());
    w->PrintAction()->trigger();
    EXPECT_NE(::access(dir.File("page.pdf").c_str(), F_OK), 0);
}

TEST_F(HelpWindowTest, AFileThatCannotBeShownIsReportedByName) {
    ScratchDir dir;
    const std::string good = ScratchDir::Read(kFixture);
    // One file of plain text and one holding the first 80 bytes of a valid help file.
    dir.Write("text.chm", "plain text\n");
    dir.Write("cut.chm", good.substr(0, 80));
    struct Case {
        std::string path;
        std::string reason;
    };
    // Each cause has its own message, followed by the path. A folder exists but cannot be read as
    // a file.
    const Case cases[] = {
        {dir.File("absent.chm"), "The help file cannot be found:\n"},
        {dir.File("text.chm"), "This is not a help file, or it is damaged:\n"},
        {dir.File("cut.chm"), "This is not a help file, or it is damaged:\n"},
        {dir.path(), "The help file cannot be read:\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        desktop.Clear();
        EXPECT_FALSE(HelpWindow::Show(c.path, ""));
        EXPECT_EQ(HelpWindow::Instance(), nullptr);  // no empty window is left behind
        ASSERT_EQ(desktop.boxes.size(), 1u);
        // rfind(..., 0) == 0 requires the box text to start with the reason followed by the path.
        EXPECT_EQ(desktop.boxes[0].text.rfind(c.reason + c.path, 0), 0u) << desktop.boxes[0].text;
        EXPECT_EQ(desktop.boxes[0].caption, "Radvex Help");
    }
    // An open window keeps what it shows.
    HelpWindow* w = Open("second.html");
    desktop.Clear();
    EXPECT_FALSE(HelpWindow::Show(dir.File("text.chm"), ""));
    EXPECT_EQ(HelpWindow::Instance(), w);
    EXPECT_EQ(w->Archive().Path(), kFixture);
    EXPECT_EQ(w->CurrentPage(), "/second.html");
    EXPECT_EQ(desktop.boxes.size(), 1u);
}

namespace {

// The program's own help files beside their language files in a program directory of the
// test's own.
class ProgramHelp : public ::testing::Test {
protected:
    // Copies the built language and help files into a map for AppRun; an empty copy fails the
    // setup. The fake desktop's help hooks are then pointed at the real HelpWindow functions, so
    // F1 opens a real window.
    void SetUp() override {
        for (const char* f : {"english.lang", "chinese.lang", "english.chm", "chinese.chm"}) {
            languages[f] = ScratchDir::Read(kBin + "/" + f);
            ASSERT_FALSE(languages[f].empty()) << f;
        }
        run = std::make_unique<apprun::AppRun>(apprun::kSettings, languages);
        ASSERT_TRUE(run->Start());
        run->desktop().showHelp = &HelpWindow::Show;
        run->desktop().followHelpLanguage = &HelpWindow::FollowLanguage;
    }
    void TearDown() override {
        // The help window is closed before the running program is torn down.
        CloseHelp();
        run.reset();
    }
    // F1 goes to the activated main window. Returns the single help window, or null if none
    // opened.
    HelpWindow* PressF1() {
        EXPECT_TRUE(run->Activate());
        QTest::keyClick(run->window(), Qt::Key_F1);
        return HelpWindow::Instance();
    }
    std::map<std::string, std::string> languages;
    std::unique_ptr<apprun::AppRun> run;
};

// A text that only this page holds: a run of letters (Chinese characters count) of the page
// that no other page's text contains.
std::string WordOnlyIn(HelpWindow* w, const QString& page, const QHash<QString, QString>& texts) {
    // texts are already case-folded by the caller.
    const QString mine = texts[page];
    // Tries windows of 6 characters, then 4, and returns the first that qualifies. "" means none
    // was found, and the caller skips that page.
    for (qsizetype len : {6, 4}) {
        for (qsizetype i = 0; i + len <= mine.size(); ++i) {
            const QString word = mine.mid(i, len);
            // Skips any window holding a character that \w does not match, such as a space or
            // punctuation.
            if (word.contains(QRegularExpression("[^\\w]"))) continue;
            bool unique = true;
            // The word is unique when no other page's text contains it; the loop stops at the
            // first page that does.
            for (auto it = texts.begin(); it != texts.end() && unique; ++it)
                unique = it.key() == page || !it.value().contains(word);
            if (unique) return word.toStdString();
        }
    }
    return {};
}

}  // namespace

TEST_F(ProgramHelp, F1OpensTheHelpOfTheLanguageAndFollowsALanguageChange) {
    struct Case {
        std::string language, title, back;
    };
    const Case cases[] = {{"english", "Radvex Help", "Back"}, {"chinese", "Radvex 帮助", "后退"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        CloseHelp();
        // The help file followed is the .chm of the same name beside the chosen language file.
        SetLanguagePath(run->dir().File(c.language + ".lang"));
        run->desktop().Clear();
        HelpWindow* w = PressF1();
        ASSERT_EQ(run->desktop().helpShown.size(), 1u);
        EXPECT_EQ(run->desktop().helpShown[0].chmPath, run->dir().File(c.language + ".chm"));
        // The main window asks for no topic, so the file's default page is shown.
        EXPECT_EQ(run->desktop().helpShown[0].topic, "");
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(run->desktop().boxes.empty());
        EXPECT_EQ(w->windowTitle().toStdString().rfind(c.title, 0), 0u);
        // Action texts come from the language file.
        EXPECT_EQ(w->BackAction()->text().toStdString(), c.back);

        // The contents and the page are those of the help file.
        platform::ChmArchive chm;
        ASSERT_EQ(chm.Open(run->dir().File(c.language + ".chm")),
                  platform::ChmArchive::Error::kNone);
        // The window's tree must equal the archive's contents, entry for entry.
        EXPECT_EQ(TreeEntries(w->Contents()), ArchiveEntries(chm.Contents()));
        EXPECT_EQ(w->CurrentPage(), chm.DefaultTopic());
        QTextDocument page;
        const auto html = chm.Read(chm.DefaultTopic());
        ASSERT_TRUE(html.has_value());
        // The expected text is the default page decoded the same way the browser decodes it.
        page.setHtml(HelpBrowser::DecodePage(QByteArray::fromStdString(*html)));
        EXPECT_EQ(Shown(w), page.toPlainText().toStdString());

        // F1 again: the same window.
        PressF1();
        EXPECT_EQ(HelpWindow::Instance(), w);

        // A word only one page holds finds that page alone.
        QHash<QString, QString> texts;
        // Only .html files are searched, keyed by path. Each text is the title plus the plain
        // text, case-folded, so a word from a title also belongs to its page.
        for (const std::string& f : chm.Files()) {
            if (!QString::fromStdString(f).endsWith(".html")) continue;
            QTextDocument doc;
            doc.setHtml(HelpBrowser::DecodePage(QByteArray::fromStdString(*chm.Read(f))));
            texts.insert(
                QString::fromStdString(f),
                (doc.metaInformation(QTextDocument::DocumentTitle) + "\n" + doc.toPlainText())
                    .toCaseFolded());
        }
        int checked = 0;
        for (auto it = texts.begin(); it != texts.end(); ++it) {
            const std::string word = WordOnlyIn(w, it.key(), texts);
            if (word.empty()) continue;
            // A word held by one page must find that page alone.
            EXPECT_EQ(w->Search(QString::fromStdString(word)), QStringList{it.key()}) << word;
            ++checked;
        }
        // At least one page must have yielded a word, so this check is never empty.
        EXPECT_GT(checked, 0);
    }

    // The window follows a change of language, at the page it showed.
    SetLanguagePath(run->dir().File("english.lang"));
    HelpWindow* w = PressF1();
    ASSERT_NE(w, nullptr);
    const std::string page = w->CurrentPage();
    SetLanguagePath(run->dir().File("chinese.lang"));
    // After the language changes, RefreshAll moves the same window to chinese.chm at the same page
    // and with relabelled texts.
    run->app()->RefreshAll();
    EXPECT_EQ(HelpWindow::Instance(), w);
    EXPECT_EQ(w->Archive().Path(), run->dir().File("chinese.chm"));
    EXPECT_EQ(w->CurrentPage(), page);
    EXPECT_EQ(w->BackAction()->text().toStdString(), "后退");
    EXPECT_EQ(w->SearchBox()->placeholderText().toStdString(), "搜索帮助");
}

TEST_F(ProgramHelp, ALanguageWithoutItsOwnHelpFileSaysSo) {
    // A minimal language file without the help keys, and with no help file beside it.
    run->dir().Write("french.lang", "[Face]\ndisp=Français\n[String]\nIDS_WINDOWNAME=F\n");
    SetLanguagePath(run->dir().File("french.lang"));
    // Show fails, so no window opens and one box names french.chm.
    EXPECT_EQ(PressF1(), nullptr);
    ASSERT_EQ(run->desktop().boxes.size(), 1u);
    // The English text stands for a key the language file lacks.
    EXPECT_EQ(run->desktop().boxes[0].text,
              "The help file cannot be found:\n" + run->dir().File("french.chm"));
    // A third-party language with a help file of its own gets it.
    run->dir().Write("french.chm", ScratchDir::Read(kFixture));
    HelpWindow* w = PressF1();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Archive().Path(), run->dir().File("french.chm"));
}

TEST_F(ProgramHelp, F1InTheDialogsOpensTheirTopics) {
    // A raw F1 key-down message, as a dialog sees it before dispatch. PreTranslateMessage
    // returning true means the dialog took the key.
    MSG f1{nullptr, WM_KEYDOWN, VK_F1, 0};
    {
        CTransferDlg dlg;
        EXPECT_TRUE(static_cast<CWnd&>(dlg).PreTranslateMessage(&f1));
    }
    {
        CPortDlg dlg;
        EXPECT_TRUE(static_cast<CWnd&>(dlg).PreTranslateMessage(&f1));
    }
    {
        CFleetDlg dlg;
        EXPECT_TRUE(static_cast<CWnd&>(dlg).PreTranslateMessage(&f1));
    }
    // Each dialog asked for help once, in order, with its own topic and the help file of the
    // current language.
    ASSERT_EQ(run->desktop().helpShown.size(), 3u);
    EXPECT_EQ(run->desktop().helpShown[0].topic, "transfer.html");
    EXPECT_EQ(run->desktop().helpShown[1].topic, "ports.html");
    EXPECT_EQ(run->desktop().helpShown[2].topic, "fleet.html");
    EXPECT_EQ(run->desktop().helpShown[1].chmPath, run->dir().File("english.chm"));
    // Other keys are the dialogs' own.
    MSG other{nullptr, WM_KEYDOWN, 'A', 0};
    CPortDlg dlg;
    // Any other key returns false and is left to the dialog itself.
    EXPECT_FALSE(static_cast<CWnd&>(dlg).PreTranslateMessage(&other));

    // From the port dialog on the screen, with the help window usable beside it.
    run->desktop().Clear();
    bool shown = false;
    // Runs while the port dialog is modal. It presses F1 on the focused widget, checks the help
    // window, then cancels so that RouteCommand returns.
    apprun::ModalAnswer answer([&](QWidget* modal) {
        QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_F1);
        HelpWindow* w = HelpWindow::Instance();
        // A child of the modal dialog to the window system, so that the dialog does not block it.
        shown =
            w && w->isVisible() && w->windowHandle()->transientParent() == modal->windowHandle();
        apprun::Cancel(modal);
    });
    // Opens the port dialog through its menu command.
    run->frame()->RouteCommand(ID_SETTING_PORT);
    EXPECT_TRUE(answer.seen());
    EXPECT_TRUE(shown);
    ASSERT_EQ(run->desktop().helpShown.size(), 1u);
    EXPECT_EQ(run->desktop().helpShown[0].topic, "ports.html");
}

// The window's own texts are in both shipped languages, naming the same file and reason.
TEST(HelpWindowTexts, ShippedLanguagesHaveEveryKeyWithItsPlaceholders) {
    const char* const keys[] = {
        "IDS_HELP_TITLE",   "IDS_HELP_BACK",       "IDS_HELP_FORWARD",   "IDS_HELP_HOME",
        "IDS_HELP_PRINT",   "IDS_HELP_SEARCH",     "IDS_HELP_NOT_FOUND", "IDS_HELP_NO_PAGE",
        "IDS_HELP_MISSING", "IDS_HELP_UNREADABLE", "IDS_HELP_BROKEN",
    };
    // Collects the markers "%1" to "%9": "file %1: %2" gives {"%1", "%2"}. "%%" and "%0" are not
    // counted.
    auto placeholders = [](const std::string& text) {
        std::set<std::string> found;
        for (std::size_t i = 0; i + 1 < text.size(); ++i)
            if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9')
                found.insert(text.substr(i, 2));
        return found;
    };
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        std::string texts[2];
        int i = 0;
        // Reads the source .lang files, not the built copies. The empty default means a missing
        // key gives "".
        for (const char* language : {"english", "chinese"})
            texts[i++] = platform::GetPrivateProfileString(
                "String", key, "", 1000,
                std::string(RADVEX_SOURCE_DIR) + "/data/" + language + ".lang");
        EXPECT_FALSE(texts[0].empty());
        EXPECT_FALSE(texts[1].empty());
        // The two texts must differ, so neither is an untranslated copy of the other.
        EXPECT_NE(texts[0], texts[1]);  // translated
        // The same markers on both sides, so each message fills in the same file and reason.
        EXPECT_EQ(placeholders(texts[0]), placeholders(texts[1]));
    }
}
