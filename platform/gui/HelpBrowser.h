#pragma once
// The topic pane of the help window: a text browser whose pages, style sheets and pictures come
// from inside a help file. Its pages have addresses "chm:///page.html", so that relative links,
// style sheets and pictures resolve inside the archive as they would in a folder.
#include <QTextBrowser>

namespace platform {
class ChmArchive;
}

class HelpBrowser : public QTextBrowser {
public:
    static constexpr const char* kScheme = "chm";

    explicit HelpBrowser(QWidget* parent = nullptr);

    // The archive the resources come from; may be null (nothing loads). Not owned.
    void SetArchive(const platform::ChmArchive* archive) { m_archive = archive; }

    // "chm:///a.html" for the archive path "/a.html" (a fragment "#x" may follow).
    static QUrl UrlOf(const std::string& local);

    // A page's HTML as text: the encoding its <meta> names, else UTF-8.
    static QString DecodePage(const QByteArray& bytes);

    QVariant loadResource(int type, const QUrl& name) override;

private:
    const platform::ChmArchive* m_archive = nullptr;
};
