/*
 * Answers every size question from the image header read in the constructor and builds a real
 * QIcon of the file only when a picture is first painted or asked for. Clones share that QIcon
 * through loaded_, so the file is decoded once.
 */
#include "platform/gui/LazyIconEngine.h"

#include <QImageReader>
#include <QPainter>

// QImageReader::size reads only the header; an invalid size marks a file that is missing or not an
// image.
LazyIconEngine::LazyIconEngine(const QString& path)
    : path_(path), size_(QImageReader(path).size()), loaded_(std::make_shared<QIcon>()) {}

QIcon LazyIconEngine::Icon(const QString& path) {
    auto* engine = new LazyIconEngine(path);
    // Such a file yields a null icon rather than an engine that paints nothing.
    if (!engine->size_.isValid()) {
        delete engine;
        return QIcon();
    }
    return QIcon(engine);
}

const QIcon& LazyIconEngine::Loaded() {
    // An empty QIcon stands for "not loaded yet".
    if (loaded_->isNull()) *loaded_ = QIcon(path_);
    return *loaded_;
}

bool LazyIconEngine::Decoded() const { return !loaded_->isNull(); }

void LazyIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                           QIcon::State state) {
    Loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QPixmap LazyIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) {
    return Loaded().pixmap(size, mode, state);
}

QPixmap LazyIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                                     qreal scale) {
    return Loaded().pixmap(size, scale, mode, state);
}

// As an icon of the file answers: the image's own size, shrunk to fit but never enlarged.
QSize LazyIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
    if (!size_.isValid()) return QSize();
    if (size_.width() <= size.width() && size_.height() <= size.height()) return size_;
    // A 256x256 image asked for 32x16 answers 16x16, and asked for 512x512 it answers 256x256.
    return size_.scaled(size, Qt::KeepAspectRatio);
}

QList<QSize> LazyIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) {
    // The file holds the normal picture only; the others are made from it on demand.
    if (!size_.isValid() || mode != QIcon::Normal || state != QIcon::Off) return {};
    return {size_};
}

bool LazyIconEngine::isNull() { return !size_.isValid(); }

QString LazyIconEngine::key() const { return QStringLiteral("LazyIconEngine"); }

QIconEngine* LazyIconEngine::clone() const { return new LazyIconEngine(*this); }
