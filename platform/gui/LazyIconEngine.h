#pragma once
#include <QIcon>
#include <QIconEngine>
#include <QSize>
#include <QString>
#include <memory>

// An icon drawn from one image file that reads the file's pixels only when a picture of it is
// first asked for. An icon made from a file directly decodes the whole image when it is made,
// even at a size it has been told: the main window's icon would then cost its full decode at
// start-up on platforms that never draw it before the first paint, or never at all. The header
// gives the image's size, so every question about sizes is answered without the pixels; the
// pictures themselves come from an ordinary icon of the same file, made at the first need, so
// they are the same pixels, scaled and shaded the same way.
class LazyIconEngine : public QIconEngine {
public:
    explicit LazyIconEngine(const QString& path);

    // An icon of the file, or a null icon when the file is not a readable image.
    static QIcon Icon(const QString& path);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override;
    QString key() const override;
    QIconEngine* clone() const override;

    // Whether the pixels have been read: copies share them.
    bool Decoded() const;

private:
    const QIcon& Loaded();

    QString path_;
    QSize size_;
    // Shared by the copies Qt makes of the icon, so the file is decoded once for all of them.
    std::shared_ptr<QIcon> loaded_;
};
