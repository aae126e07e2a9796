/*
 * Implements the single help window. A static QPointer holds the one instance: Show makes it on
 * demand, and Load swaps in a new ChmArchive only after that archive opens and names a default
 * topic. All navigation goes through HelpBrowser::setSource with chm: addresses, and sourceChanged
 * then retitles the window and selects the matching contents entry. That selection is made under
 * m_syncing, so the tree does not open the page again. Contents entries and search results carry
 * their page in kPageRole. Search builds a case-folded text index of every HTML page on first use
 * and lists matches in m_pageOrder, contents pages first.
 */
#include "platform/gui/HelpWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTextDocument>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>
#include <functional>

#include "platform/core/Desktop.h"
#include "platform/core/FrameworkText.h"
#include "platform/gui/HelpBrowser.h"
#include "platform/gui/WinApp.h"
#include "platform/gui/Wnd.h"

namespace {

// QPointer turns null by itself once the window is deleted (closing deletes it through
// WA_DeleteOnClose), so Instance then reports none.
QPointer<HelpWindow>& TheWindow() {
    static QPointer<HelpWindow> window;
    return window;
}

// FrameworkText's result as a QString, for widget texts and message boxes.
QString Text(const char* key, const char* english, std::initializer_list<std::string> args = {}) {
    return QString::fromStdString(platform::FrameworkText(key, english, args));
}

QString Title() { return Text("IDS_HELP_TITLE", "Radvex Help"); }

// The archive path of a page address, without its fragment.
QString PageOf(const QUrl& url) { return url.path(); }

// Data role under which both contents entries and search result items store the page they open.
constexpr int kPageRole = Qt::UserRole;

}  // namespace

// Null before the first successful Show and again after the window was closed and deleted.
HelpWindow* HelpWindow::Instance() { return TheWindow().data(); }

// m_archive starts as an unopened archive rather than null, so members that dereference it work
// before the first Load.
HelpWindow::HelpWindow() : m_archive(std::make_unique<platform::ChmArchive>()) {
    // The window deletes itself on close; TheWindow's QPointer then clears, and the next Show
    // builds a fresh window.
    setAttribute(Qt::WA_DeleteOnClose);
    // Help open on its own does not keep the program running once the main window is closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setObjectName(QStringLiteral("HelpWindow"));

    // The toolbar and its actions start without text; Retranslate at the end of the constructor
    // fills them, and again on a language change.
    QToolBar* bar = addToolBar(QString());
    bar->setObjectName(QStringLiteral("HelpToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QStyle* st = style();
    m_back =
        bar->addAction(st->standardIcon(QStyle::SP_ArrowBack), QString(), this, &HelpWindow::Back);
    m_forward = bar->addAction(st->standardIcon(QStyle::SP_ArrowForward), QString(), this,
                               &HelpWindow::Forward);
    m_home = bar->addAction(st->standardIcon(QStyle::SP_DirHomeIcon), QString(), this,
                            &HelpWindow::Home);
    m_print = bar->addAction(QIcon::fromTheme(QStringLiteral("document-print")), QString(), this,
                             &HelpWindow::Print);
    m_back->setShortcut(QKeySequence::Back);
    m_forward->setShortcut(QKeySequence::Forward);
    m_print->setShortcut(QKeySequence::Print);
    // History is empty at first; the browser's backwardAvailable and forwardAvailable signals,
    // connected below, enable these afterwards.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    // Ctrl+F goes to the search box, as in a browser.
    auto* find = new QAction(this);
    find->setShortcut(QKeySequence::Find);
    connect(find, &QAction::triggered, this, [this] {
        m_search->setFocus(Qt::ShortcutFocusReason);
        m_search->selectAll();
    });
    // The action sits on no toolbar; adding it to the window is what makes its shortcut fire while
    // the window is active.
    addAction(find);

    auto* left = new QWidget;
    auto* layout = new QVBoxLayout(left);
    layout->setContentsMargins(4, 4, 0, 4);
    m_search = new QLineEdit;
    m_search->setClearButtonEnabled(true);
    m_contents = new QTreeWidget;
    m_contents->setHeaderHidden(true);
    m_contents->setColumnCount(1);
    m_results = new QListWidget;
    // The results list and the no-result label start hidden; RunSearch and ShowContents switch
    // which of the contents, the results and the label is visible.
    m_results->hide();
    m_noResult = new QLabel;
    m_noResult->setWordWrap(true);
    m_noResult->hide();
    layout->addWidget(m_search);
    layout->addWidget(m_noResult);
    layout->addWidget(m_results, 1);
    layout->addWidget(m_contents, 1);
    // Holds the "no topic found" line at the top while neither list is shown.
    layout->addStretch(0);
    m_noResult->setContentsMargins(4, 8, 4, 8);

    // The browser reads pages through this raw pointer; Load repoints it at each new archive
    // before the old one is freed.
    m_browser = new HelpBrowser;
    m_browser->SetArchive(m_archive.get());

    auto* split = new QSplitter;
    split->addWidget(left);
    split->addWidget(m_browser);
    // Extra width on resize goes to the topic pane; the left column keeps its size.
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    // The topic pane is wide enough for the pages' 720-pixel pictures beside the contents,
    // where the screen has the room.
    split->setSizes({260, 780});
    setCentralWidget(split);
    // Clipped to the primary screen's free area: an available 1024x600 gives 1024x600, while a
    // larger screen keeps 1040x720.
    QSize size(1040, 720);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size);

    // HelpBrowser turns off following links itself, so every click lands in OnLink.
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpWindow::OnLink);
    // Every page change, whether from a link, Back, Forward, Home or a contents choice, comes back
    // here to update the title and the contents selection.
    connect(m_browser, &QTextBrowser::sourceChanged, this, &HelpWindow::OnSourceChanged);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);
    // Choosing an entry opens its page; m_syncing suppresses this while OnSourceChanged or
    // FillContents set the current item themselves, which would otherwise open the page again.
    connect(m_contents, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (m_syncing || !item) return;
        const QString page = item->data(0, kPageRole).toString();
        // Entries without a page, such as headings, only get selected.
        if (!page.isEmpty()) ShowTopic(page.toStdString());
    });
    auto openResult = [this](QListWidgetItem* item) {
        if (item) ShowTopic(item->data(kPageRole).toString().toStdString());
    };
    connect(m_results, &QListWidget::itemActivated, this, openResult);
    // itemActivated covers the keyboard and double clicks; itemClicked makes a single click
    // enough.
    connect(m_results, &QListWidget::itemClicked, this, openResult);
    // A search runs on Enter, not on each keystroke; emptying the box, or leaving only spaces,
    // returns to the contents at once.
    connect(m_search, &QLineEdit::returnPressed, this, &HelpWindow::RunSearch);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.trimmed().isEmpty()) ShowContents();
    });
    // Sets the first texts; the browser has no source yet, so the title is the help's own name
    // alone.
    Retranslate();
}

HelpWindow::~HelpWindow() {
    // The browser, a child widget, outlives the archive member: it must not read from it.
    m_browser->SetArchive(nullptr);
}

bool HelpWindow::Show(const std::string& chmPath, const std::string& topic) {
    HelpWindow* window = Instance();
    // made records whether this call built the window, so a failed first load deletes it instead
    // of leaving an empty window, while an existing window keeps its page.
    const bool made = window == nullptr;
    if (made) window = new HelpWindow;
    if (!window->Load(chmPath, topic)) {
        if (made) delete window;
        return false;
    }
    if (made) {
        // Registered only once the load has succeeded.
        TheWindow() = window;
        // The help belongs to the program's main window and goes with it.
        if (CWnd* main = AfxGetMainWnd(); main && main->Widget())
            connect(main->Widget(), &QObject::destroyed, window, &QObject::deleteLater);
    }
    // A modal dialog (the transfer or the port dialog asking for its page) blocks every other
    // window but its own children: the help, read beside it, must take input too.
    window->winId();
    // windowHandle exists here only because winId just above created the native window.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window)
        window->windowHandle()->setTransientParent(modal->windowHandle());
    window->show();
    // show alone does not restore a minimized window; showNormal does, before raise and
    // activateWindow bring it forward.
    if (window->isMinimized()) window->showNormal();
    window->raise();
    window->activateWindow();
    return true;
}

void HelpWindow::FollowLanguage(const std::string& chmPath) {
    HelpWindow* window = Instance();
    if (!window) return;
    window->Retranslate();
    // Same file: only the texts change, and the page and history stay.
    if (chmPath == window->m_archive->Path()) return;
    // The other file opens at the page now shown, e.g. "/index.html"; ShowTopic falls back to its
    // first page when that file lacks it, and a failed open is reported while the old file stays.
    window->Load(chmPath, window->CurrentPage());
}

bool HelpWindow::Load(const std::string& chmPath, const std::string& topic) {
    // Same file already open: nothing is reopened, the contents, index and history are kept, and
    // only the topic changes.
    if (m_archive->IsOpen() && chmPath == m_archive->Path()) return ShowTopic(topic);
    // Opened into a separate archive, so a failure leaves the shown file, its pages and its
    // history untouched.
    auto archive = std::make_unique<platform::ChmArchive>();
    using Error = platform::ChmArchive::Error;
    QString problem;
    switch (archive->Open(chmPath)) {
        case Error::kNone:
            break;
        case Error::kMissing:
            problem = Text("IDS_HELP_MISSING", "The help file cannot be found:\n%1", {chmPath});
            break;
        case Error::kUnreadable:
            problem = Text("IDS_HELP_UNREADABLE", "The help file cannot be read:\n%1\n%2",
                           {chmPath, platform::ErrorText(archive->SystemError())});
            break;
        case Error::kNotHelpFile:
            problem = Text("IDS_HELP_BROKEN", "This is not a help file, or it is damaged:\n%1",
                           {chmPath});
            break;
    }
    // An archive that opens but names no default topic counts as broken too: ShowTopic and Home
    // would have no page to fall back on.
    if (problem.isEmpty() && archive->DefaultTopic().empty())
        problem =
            Text("IDS_HELP_BROKEN", "This is not a help file, or it is damaged:\n%1", {chmPath});
    if (!problem.isEmpty()) {
        platform::TheDesktop().MessageBox(problem.toStdString(), Title().toStdString(),
                                          MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // The pages of the old file go before the old file does.
    m_browser->SetArchive(archive.get());
    m_browser->clear();
    m_browser->clearHistory();
    m_archive = std::move(archive);
    // Titles, texts and order belong to the old file; m_indexed false makes the next search index
    // the new one.
    m_pageTexts.clear();
    m_pageTitles.clear();
    m_pageOrder.clear();
    m_indexed = false;
    // FillContents refills m_pageTitles and m_pageOrder with the new contents pages, so both must
    // be empty first.
    FillContents();
    // When the box held text, clearing it emits textChanged, whose handler also returns to the
    // contents; ShowContents covers the case where it was already empty.
    m_search->clear();
    ShowContents();
    return ShowTopic(topic);
}

bool HelpWindow::ShowTopic(const std::string& topic) {
    // Split at the first '#': the page part is normalized and looked up, and the fragment is kept
    // as given. For "a.html#part", the fragment "#part" follows the normalized page when the
    // archive holds it; otherwise the default topic is shown, without any fragment. An empty topic
    // also gets the default topic.
    const std::size_t hash = topic.find('#');
    const std::string page = platform::ChmArchive::NormalizePath(topic.substr(0, hash));
    std::string local;
    if (!page.empty() && m_archive->Contains(page))
        local = page + (hash == std::string::npos ? std::string() : topic.substr(hash));
    else
        local = m_archive->DefaultTopic();
    if (local.empty()) return false;
    // setSource loads through HelpBrowser::loadResource and records history; sourceChanged then
    // updates the title and the contents.
    m_browser->setSource(HelpBrowser::UrlOf(local), QTextDocument::HtmlResource);
    return true;
}

std::string HelpWindow::CurrentPage() const { return PageOf(m_browser->source()).toStdString(); }

void HelpWindow::Back() { m_browser->backward(); }
void HelpWindow::Forward() { m_browser->forward(); }

void HelpWindow::Home() {
    const std::string home = m_archive->DefaultTopic();
    if (!home.empty()) m_browser->setSource(HelpBrowser::UrlOf(home), QTextDocument::HtmlResource);
}

void HelpWindow::OnLink(const QUrl& url) {
    // A relative link such as "b.html#x" resolves against the current chm: address and stays in
    // the archive; an absolute web link keeps its own scheme.
    const QUrl target = m_browser->source().resolved(url);
    const QString scheme = target.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
        scheme == QLatin1String("mailto")) {
        // Web and mail addresses go to the desktop's handler in fully encoded form.
        platform::TheDesktop().OpenUrl(target.toString(QUrl::FullyEncoded).toStdString());
    } else if (scheme == QLatin1String(HelpBrowser::kScheme)) {
        // Loading through setSource records history and raises sourceChanged, as every other page
        // change does.
        m_browser->setSource(target, QTextDocument::HtmlResource);
    }
    // Other addresses (local files, scripts) lead nowhere from a help file.
}

void HelpWindow::OnSourceChanged(const QUrl& url) {
    SetTitleFor(PageOf(url));
    const QString page = PageOf(url);
    // The contents follow the page, without that choice opening the page again.
    m_syncing = true;
    QTreeWidgetItem* match = nullptr;
    // Each entry's page goes through UrlOf and PageOf as the shown page did, so an entry
    // "/a.html#part" matches the shown "/a.html"; the first match in tree order wins.
    for (QTreeWidgetItemIterator it(m_contents); *it && !match; ++it)
        if (PageOf(HelpBrowser::UrlOf((*it)->data(0, kPageRole).toString().toStdString())) == page)
            match = *it;
    if (match) {
        m_contents->setCurrentItem(match);
        m_contents->scrollToItem(match);
    } else {
        // A page missing from the contents leaves nothing selected, so no earlier entry stays
        // highlighted.
        m_contents->setCurrentItem(nullptr);
    }
    m_syncing = false;
}

void HelpWindow::SetTitleFor(const QString& page) {
    // "Radvex Help - Reading the radio"; the first page, named as the help itself, alone.
    const QString title = Title();
    // TopicName may read and parse the page when the contents do not name it.
    const QString name = page.isEmpty() ? QString() : TopicName(page);
    setWindowTitle(name.isEmpty() || name == title ? title : title + QStringLiteral(" - ") + name);
}

void HelpWindow::FillContents() {
    // m_syncing holds while the tree is cleared and filled, so any currentItemChanged raised
    // meanwhile opens no page.
    m_syncing = true;
    m_contents->clear();
    // A std::function, so the lambda can call itself for each entry's children.
    std::function<void(const std::vector<platform::ChmTopic>&, QTreeWidgetItem*)> add =
        [&](const std::vector<platform::ChmTopic>& topics, QTreeWidgetItem* parent) {
            for (const platform::ChmTopic& t : topics) {
                auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_contents);
                item->setText(0, QString::fromStdString(t.name));
                item->setData(0, kPageRole, QString::fromStdString(t.local));
                const QString page = PageOf(HelpBrowser::UrlOf(t.local));
                // Only the first entry naming a page gives its title and its place in m_pageOrder,
                // and headings without a page give neither. Pages are keyed without the fragment,
                // so "/a.html#x" and "/a.html" count as one page.
                if (!t.local.empty() && !m_pageTitles.contains(page)) {
                    m_pageTitles.insert(page, item->text(0));
                    m_pageOrder.append(page);
                }
                add(t.children, item);
            }
        };
    add(m_archive->Contents(), nullptr);
    // All branches start open.
    m_contents->expandAll();
    // A flat contents needs no room for branch marks.
    bool nested = false;
    for (int i = 0; i < m_contents->topLevelItemCount() && !nested; ++i)
        nested = m_contents->topLevelItem(i)->childCount() > 0;
    m_contents->setRootIsDecorated(nested);
    m_syncing = false;
}

void HelpWindow::ShowContents() {
    m_results->hide();
    m_noResult->hide();
    m_contents->show();
}

QString HelpWindow::TopicName(const QString& page) {
    if (auto it = m_pageTitles.constFind(page); it != m_pageTitles.constEnd()) return *it;
    // For a page outside the contents, this is the <title> of its HTML, decoded as the browser
    // decodes it. The result is not stored, so each call parses the page again.
    if (const auto bytes = m_archive->Read(page.toStdString())) {
        QTextDocument doc;
        doc.setHtml(HelpBrowser::DecodePage(QByteArray(bytes->data(), qsizetype(bytes->size()))));
        const QString title = doc.metaInformation(QTextDocument::DocumentTitle).trimmed();
        if (!title.isEmpty()) return title;
    }
    // Last resort: the path without its first character, e.g. "/setup.html" gives "setup.html".
    return page.mid(1);
}

const QHash<QString, QString>& HelpWindow::PageTexts() {
    if (m_indexed) return m_pageTexts;
    // Set before the loop, so a file whose pages fail to read is still not scanned again.
    m_indexed = true;
    for (const std::string& file : m_archive->Files()) {
        const QString page = QString::fromStdString(file);
        // Only .html and .htm files are indexed; style sheets and pictures are skipped.
        if (!page.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) &&
            !page.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive))
            continue;
        const auto bytes = m_archive->Read(file);
        if (!bytes) continue;
        QTextDocument doc;
        doc.setHtml(HelpBrowser::DecodePage(QByteArray(bytes->data(), qsizetype(bytes->size()))));
        const QString title = doc.metaInformation(QTextDocument::DocumentTitle);
        // The title and the body text are joined and case-folded, so title words match too and
        // Search can compare with a plain contains.
        m_pageTexts.insert(page, (title + QLatin1Char('\n') + doc.toPlainText()).toCaseFolded());
        // Pages outside the contents go to the end of m_pageOrder in Files() order, and a
        // non-blank <title> becomes their name in the result list.
        if (!m_pageOrder.contains(page)) {
            m_pageOrder.append(page);
            if (!title.trimmed().isEmpty()) m_pageTitles.insert(page, title.trimmed());
        }
    }
    return m_pageTexts;
}

QStringList HelpWindow::Search(const QString& query) {
    // "Port  SETUP" folds and splits into "port" and "setup"; a page matches when its folded text
    // holds both as substrings.
    const QStringList words =
        query.toCaseFolded().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QStringList found;
    // A blank query reads no page at all.
    if (words.isEmpty()) return found;
    const QHash<QString, QString>& texts = PageTexts();
    // Walking m_pageOrder rather than the hash lists contents pages first, in contents order, then
    // the rest.
    for (const QString& page : m_pageOrder) {
        const auto it = texts.constFind(page);
        if (it == texts.constEnd()) continue;
        bool all = true;
        for (const QString& w : words) all = all && it->contains(w);
        if (all) found.append(page);
    }
    return found;
}

void HelpWindow::RunSearch() {
    const QString query = m_search->text();
    if (query.trimmed().isEmpty()) {
        ShowContents();
        return;
    }
    const QStringList pages = Search(query);
    m_results->clear();
    for (const QString& page : pages) {
        // Named by TopicName, so a contents page shows its entry's text.
        auto* item = new QListWidgetItem(TopicName(page), m_results);
        item->setData(kPageRole, page);
    }
    m_contents->hide();
    m_results->setVisible(!pages.isEmpty());
    m_noResult->setVisible(pages.isEmpty());
    // The first result is only selected; it opens on a click or on activation.
    if (!pages.isEmpty()) m_results->setCurrentRow(0);
}

void HelpWindow::Print() {
    QPrinter printer(QPrinter::HighResolution);
    // The page count as the printer will lay the page out.
    int pages = 1;
    {
        // A clone is laid out for the printer's page size, so the browser's own document keeps its
        // screen layout; the count bounds the range the dialog offers.
        std::unique_ptr<QTextDocument> copy(m_browser->document()->clone());
        copy->documentLayout()->setPaintDevice(&printer);
        copy->setPageSize(printer.pageLayout().paintRectPixels(printer.resolution()).size());
        // At least 1, even for an empty page.
        pages = std::max(1, copy->pageCount());
    }
    // The desktop's dialog decides first: cancel stops, accepted brings a file and a range, and
    // any other outcome falls back to Qt's own print dialog.
    const platform::PrintDialogChoice choice = platform::TheDesktop().PrintDialog(1, pages);
    using Outcome = platform::PrintDialogChoice::Outcome;
    if (choice.outcome == Outcome::kCancelled) return;
    if (choice.outcome == Outcome::kAccepted) {
        // A chosen output file means PDF output to that file.
        if (!choice.outputFile.empty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(choice.outputFile));
        }
        // fromPage 0 sets no range, so the whole document prints.
        if (choice.fromPage > 0) printer.setFromTo(choice.fromPage, choice.toPage);
    } else {
        QPrintDialog dialog(&printer, this);
        dialog.setMinMax(1, pages);
        if (dialog.exec() != QDialog::Accepted) return;
    }
    m_browser->print(&printer);
    // Only an error state the printer reports after printing is shown; a finished job says
    // nothing.
    if (printer.printerState() == QPrinter::Error)
        platform::TheDesktop().MessageBox(
            platform::FrameworkText(
                "IDS_PRINT_FAILED", "Printing failed: %1.",
                {platform::FrameworkText("IDS_PRINT_ERROR", "the printer reported an error")}),
            Title().toStdString(), MB_OK | MB_ICONEXCLAMATION);
}

void HelpWindow::Retranslate() {
    // Recomputes the title in the new language for the page shown.
    SetTitleFor(PageOf(m_browser->source()));
    m_back->setText(Text("IDS_HELP_BACK", "Back"));
    m_forward->setText(Text("IDS_HELP_FORWARD", "Forward"));
    m_home->setText(Text("IDS_HELP_HOME", "Home"));
    m_print->setText(Text("IDS_HELP_PRINT", "Print..."));
    m_search->setPlaceholderText(Text("IDS_HELP_SEARCH", "Search the help"));
    m_noResult->setText(Text("IDS_HELP_NOT_FOUND", "No topic found."));
}
