#pragma once
// The help window: the contents of a help file (.chm) on the left, the topic on the right, with
// Back, Forward, Home, Print and a search over the pages' text. There is one of it: asking for
// help again brings it to the front, on the page asked for. Links between pages stay in the
// window; web and mail links go to the desktop's programs. Its own texts are the language
// files' (IDS_HELP_*), and it turns to another language's help file when the language changes.
#include <QHash>
#include <QMainWindow>
#include <QStringList>
#include <memory>
#include <string>

#include "platform/core/ChmArchive.h"

class HelpBrowser;
class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;

class HelpWindow : public QMainWindow {
public:
    // Shows chmPath at topic in the one help window (made on first use), raised and active.
    // A file that cannot be read is reported in a message box naming it and why, and the window
    // keeps what it showed; the result is then false.
    static bool Show(const std::string& chmPath, const std::string& topic);
    // An open window turns to chmPath at the page it shows (or the first page), with its texts in
    // the language now in force. No window, or the same file: nothing happens.
    static void FollowLanguage(const std::string& chmPath);
    // The window, or null when none is open.
    static HelpWindow* Instance();

    ~HelpWindow() override;

    // Opens chmPath and shows topic; see Show. Does not raise the window.
    bool Load(const std::string& chmPath, const std::string& topic);
    // Shows a page of the open file ("a.html", "/a.html#part"); a page the file lacks: its
    // first page. False when the file has no page to show at all.
    bool ShowTopic(const std::string& topic);
    // The archive path of the page shown ("/index.html"), "" before any.
    std::string CurrentPage() const;

    // The pages whose text holds every word of query (any case; a word is found inside longer
    // text too, as Chinese has no spaces between words), in contents order. Empty query: none.
    QStringList Search(const QString& query);
    // Runs the search box's query and lists what it found in place of the contents.
    void RunSearch();

    void Back();
    void Forward();
    void Home();
    // Prints the page shown, after the print dialog.
    void Print();

    // Re-reads the window's own texts from the language files.
    void Retranslate();

    const platform::ChmArchive& Archive() const { return *m_archive; }
    HelpBrowser* Browser() const { return m_browser; }
    QTreeWidget* Contents() const { return m_contents; }
    QLineEdit* SearchBox() const { return m_search; }
    QListWidget* Results() const { return m_results; }
    QLabel* NoResult() const { return m_noResult; }
    QAction* BackAction() const { return m_back; }
    QAction* ForwardAction() const { return m_forward; }
    QAction* HomeAction() const { return m_home; }
    QAction* PrintAction() const { return m_print; }

private:
    HelpWindow();

    void OnLink(const QUrl& url);
    void OnSourceChanged(const QUrl& url);
    void SetTitleFor(const QString& page);
    void FillContents();
    void ShowContents();
    // The name of a page: its entry in the contents, else its title, else its path.
    QString TopicName(const QString& page);
    const QHash<QString, QString>& PageTexts();

    std::unique_ptr<platform::ChmArchive> m_archive;
    HelpBrowser* m_browser = nullptr;
    QTreeWidget* m_contents = nullptr;
    QLineEdit* m_search = nullptr;
    QListWidget* m_results = nullptr;
    QLabel* m_noResult = nullptr;
    QAction* m_back = nullptr;
    QAction* m_forward = nullptr;
    QAction* m_home = nullptr;
    QAction* m_print = nullptr;
    bool m_syncing = false;
    // Each page's text, case-folded, made on the first search of a file.
    QHash<QString, QString> m_pageTexts;
    bool m_indexed = false;
    // The pages in contents order, then the archive's other pages.
    QStringList m_pageOrder;
    QHash<QString, QString> m_pageTitles;
};
