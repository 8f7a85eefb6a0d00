// The program's icon, read only when asked for, must answer every question as the icon made from its PNGs
// straight away does: the window system (X11 asks for each size it is told of), a scaled or disabled
// pixmap, and a screen of twice the density.
#include "app/window_icon.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

QIcon ReadAtOnce() {
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128, 256}) {
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    }
    return icon;
}

struct IconAsk {
    const char* name;
    int size;
    qreal scale;
    QIcon::Mode mode;
};

std::ostream& operator<<(std::ostream& out, const IconAsk& ask) {
    return out << ask.name;
}

class WindowIconTest : public ::testing::TestWithParam<IconAsk> {};

TEST_P(WindowIconTest, GivesThePixmapOfTheIconReadAtOnce) {
    const IconAsk ask = GetParam();
    const QSize size(ask.size, ask.size);
    const QPixmap deferred = WindowIcon().pixmap(size, ask.scale, ask.mode);
    const QPixmap atOnce = ReadAtOnce().pixmap(size, ask.scale, ask.mode);
    ASSERT_FALSE(atOnce.isNull());
    EXPECT_EQ(deferred.size(), atOnce.size());
    EXPECT_EQ(deferred.devicePixelRatio(), atOnce.devicePixelRatio());
    EXPECT_EQ(deferred.toImage(), atOnce.toImage());
}

INSTANTIATE_TEST_SUITE_P(Rows, WindowIconTest,
                         ::testing::Values(IconAsk{"OneOfItsSizes", 48, 1.0, QIcon::Normal},
                                           IconAsk{"BetweenTwoSizes", 40, 1.0, QIcon::Normal},
                                           IconAsk{"SmallerThanAny", 8, 1.0, QIcon::Normal},
                                           IconAsk{"LargerThanAny", 512, 1.0, QIcon::Normal},
                                           IconAsk{"TwiceTheDensity", 32, 2.0, QIcon::Normal},
                                           IconAsk{"Disabled", 32, 1.0, QIcon::Disabled},
                                           IconAsk{"Selected", 64, 1.0, QIcon::Selected}),
                         [](const auto& row) { return std::string(row.param.name); });

// What X11 does with a window's icon: every size it is told of, drawn at that size from its own file.
TEST(WindowIcon, EachSizeItTellsOfComesFromItsOwnFile) {
    const QIcon icon = WindowIcon();
    ASSERT_FALSE(icon.isNull());
    const QList<QSize> sizes = icon.availableSizes();
    EXPECT_EQ(sizes, ReadAtOnce().availableSizes());
    for (const QSize& size : sizes) {
        SCOPED_TRACE(size.width());
        const QImage file(QStringLiteral(":/icons/%1.png").arg(size.width()));
        ASSERT_EQ(file.size(), size);
        EXPECT_EQ(icon.actualSize(size), size);
        EXPECT_EQ(icon.pixmap(size, 1.0).toImage(), QPixmap::fromImage(file).toImage());
    }
}

} // namespace
