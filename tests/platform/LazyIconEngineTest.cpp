// The window icon: sizes answered from the file's header, the pixels read only when drawn, and
// then the very pixels an icon made from the file directly gives.
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include "platform/gui/LazyIconEngine.h"

namespace {

// Path of the icon file under the source tree, given by RADVEX_SOURCE_DIR at build time.
const QString kIconPath = QStringLiteral(RADVEX_SOURCE_DIR "/res/radvex.png");

// The file holds one 256 x 256 image, so availableSizes lists only that size. actualSize keeps the
// square shape and fits it inside the request, so 48 x 24 gives 24 x 24, and a larger request
// stays at 256. None of these calls, nor copying the icon, may decode the pixels, as Decoded()
// shows.
TEST(LazyIconEngine, SizesNeedNoPixels) {
    auto* engine = new LazyIconEngine(kIconPath);
    QIcon icon(engine);
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(256, 256)});
    EXPECT_EQ(icon.actualSize(QSize(32, 32)), QSize(32, 32));
    EXPECT_EQ(icon.actualSize(QSize(48, 24)), QSize(24, 24));
    EXPECT_EQ(icon.actualSize(QSize(512, 512)), QSize(256, 256));  // never enlarged
    EXPECT_TRUE(icon.availableSizes(QIcon::Disabled).isEmpty());
    const QIcon copy = icon;  // what setWindowIcon keeps
    EXPECT_FALSE(copy.isNull());
    EXPECT_FALSE(engine->Decoded());
}

// Pixmaps at several sizes, the Disabled mode, and painting into a 40 x 40 transparent image must
// all match a QIcon loaded straight from the same file.
TEST(LazyIconEngine, PicturesAreTheFilesOwn) {
    auto* engine = new LazyIconEngine(kIconPath);
    const QIcon lazy(engine);
    const QIcon direct(kIconPath);
    for (const int side : {16, 32, 48, 256}) {
        SCOPED_TRACE(side);
        const QImage got = lazy.pixmap(QSize(side, side)).toImage();
        EXPECT_EQ(got.size(), QSize(side, side));
        EXPECT_EQ(got, direct.pixmap(QSize(side, side)).toImage());
    }
    EXPECT_TRUE(engine->Decoded());
    EXPECT_EQ(lazy.pixmap(QSize(32, 32), QIcon::Disabled).toImage(),
              direct.pixmap(QSize(32, 32), QIcon::Disabled).toImage());

    QImage painted(40, 40, QImage::Format_ARGB32_Premultiplied), expected = painted;
    painted.fill(Qt::transparent);
    expected.fill(Qt::transparent);
    {
        QPainter p(&painted);
        lazy.paint(&p, QRect(4, 4, 32, 32));
        QPainter q(&expected);
        direct.paint(&q, QRect(4, 4, 32, 32));
    }
    EXPECT_EQ(painted, expected);
}

// A missing file, a file that is not an image and an empty path each give a null icon from Icon.
TEST(LazyIconEngine, NoImageNoIcon) {
    for (const QString& path : {QStringLiteral(RADVEX_SOURCE_DIR "/res/missing.png"),
                                QStringLiteral(RADVEX_SOURCE_DIR "/res/radvex.qrc"),
                                QString()}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(LazyIconEngine::Icon(path).isNull());
    }
    EXPECT_FALSE(LazyIconEngine::Icon(kIconPath).isNull());
}

}  // namespace
