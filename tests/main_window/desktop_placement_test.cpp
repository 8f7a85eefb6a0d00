#include "main_window/qt/DesktopPlacement.h"
#include "main_window/qt/MainU.h"
#include "window_fixture.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

struct PlacementRow {
    const char* name;
    QRect area;
    QMarginsF frame;
    QPoint client; // where the 398 x 169 client area goes
};

void PrintTo(const PlacementRow& row, std::ostream* out) {
    *out << row.name;
}

class CentredClient : public ::testing::TestWithParam<PlacementRow> {};

TEST_P(CentredClient, PutsTheWholeFrameInTheMiddle) {
    EXPECT_EQ(CentredClientPosition(GetParam().area, QSize(398, 169), GetParam().frame), GetParam().client);
}

// Openbox's frame on these screens is 1, 20, 1, 1 (left, top, right, bottom), so the frame is 400 x 190.
INSTANTIATE_TEST_SUITE_P(
    Rows, CentredClient,
    ::testing::Values(
        PlacementRow{"Openbox1280x1024", {0, 0, 1280, 1024}, {1, 20, 1, 1}, {441, 437}},
        PlacementRow{"Openbox1920x1080", {0, 0, 1920, 1080}, {1, 20, 1, 1}, {761, 465}},
        PlacementRow{"NoFrameCentresTheClient", {0, 0, 1280, 1024}, {0, 0, 0, 0}, {441, 428}},
        // A frame thicker on one side moves the client off the middle, so that the frame is in it.
        PlacementRow{"UnevenFrame", {0, 0, 1280, 1024}, {10, 30, 0, 0}, {446, 443}},
        // A panel at the top and one at the left leave an area that does not start at the origin.
        PlacementRow{"AreaBesidePanels", {64, 32, 1216, 992}, {1, 20, 1, 1}, {473, 453}},
        PlacementRow{"SecondScreenToTheRight", {1280, 0, 1920, 1080}, {1, 20, 1, 1}, {2041, 465}},
        // An odd pixel left over rounds to the nearest.
        PlacementRow{"OddLeftover", {0, 0, 1281, 1025}, {1, 20, 1, 1}, {442, 438}},
        // Under QT_SCALE_FACTOR=2 one device pixel is half a pixel of the window's geometry.
        PlacementRow{"HalfPixelFrame", {0, 0, 640, 512}, {0.5, 10, 0.5, 0.5}, {121, 176}},
        // Smaller than the frame: the title bar stays on the area, where it can be grabbed.
        PlacementRow{"AreaSmallerThanFrame", {0, 0, 300, 100}, {1, 20, 1, 1}, {1, 20}}),
    [](const auto& row) { return row.param.name; });

using test_support::WindowTest;

// Offscreen, as without a window manager, nothing can tell the frame: the window is left to QDialog, which
// centres the client area when it is shown.
TEST_F(WindowTest, WithoutAWindowManagerTheDialogCentresItself) {
    prefix.MakeSystemFolder();
    window = std::make_unique<TfrmMain>();
    CentreFrameOnDesktop(*window);
    EXPECT_FALSE(window->testAttribute(Qt::WA_Moved));
    EXPECT_FALSE(window->testAttribute(Qt::WA_WState_Created));
}

} // namespace
