#include "platform/gui/HelpBrowser.h"

#include <QStringDecoder>
#include <QTextDocument>

#include "platform/core/ChmArchive.h"
#include "platform/core/FrameworkText.h"

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent) {
    // Every link goes through the window, which keeps web and mail links out of the archive.
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

QUrl HelpBrowser::UrlOf(const std::string& local) {
    QUrl url;
    url.setScheme(kScheme);
    const std::size_t hash = local.find('#');
    url.setPath(QString::fromStdString(local.substr(0, hash)));
    if (hash != std::string::npos) url.setFragment(QString::fromStdString(local.substr(hash + 1)));
    return url;
}

QString HelpBrowser::DecodePage(const QByteArray& bytes) {
    if (auto encoding = QStringConverter::encodingForHtml(bytes))
        return QStringDecoder(*encoding).decode(bytes);
    // An encoding Qt has no built-in decoder for (a legacy code page named in the page).
    QStringDecoder named = QStringDecoder::decoderForHtml(bytes);
    if (named.isValid()) return named.decode(bytes);
    return QString::fromUtf8(bytes);
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    // Only the archive's own resources: nothing is fetched from the file system or the network.
    if (!m_archive || name.scheme() != QLatin1String(kScheme)) return {};
    const std::string path = name.path().toStdString();
    const auto bytes = m_archive->Read(path);
    if (!bytes) {
        if (type != QTextDocument::HtmlResource) return {};
        return QStringLiteral("<p>%1</p>")
            .arg(QString::fromStdString(
                     platform::FrameworkText("IDS_HELP_NO_PAGE",
                                             "This page is not in the help file: %1", {path}))
                     .toHtmlEscaped());
    }
    const QByteArray data(bytes->data(), qsizetype(bytes->size()));
    switch (type) {
        case QTextDocument::HtmlResource:
            return DecodePage(data);
        case QTextDocument::StyleSheetResource:
            return QString::fromUtf8(data);
        default:
            return data;  // pictures: the document decodes them
    }
}
