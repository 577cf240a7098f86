/*
 * Renders the Mission Control chip and the curtain's status box without a window and compares them
 * with stored pictures, or checks the laid-out tree where a size or a text matters more than
 * pixels. Views are built into a node tree, laid out by a ViewHost with a fixed clock, and either
 * drawn on a surface or inspected directly.
 */
#include "Kestrune/MissionControl/CurtainStatusBox.hpp"
#include "Kestrune/MissionControl/JQX246MissionControlCurtain.hpp"
#include "Kestrune/MissionControlLabelOverlay/MissionControlChipView.hpp"
#include "Kestrune/Views/TextSystem.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewImage.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kestrune {
namespace {

// The clock stands at 0 so that nothing depends on time. The surface takes its size from the
// laid-out root and draws at scale 2, which is why the stored files end in @2x.
void expectMissionControlGolden(const ViewNode& root, const std::string& name) {
    TextSystem text;
    ViewHost host(text, [] { return 0.0; });
    host.setRoot([&] { return root; }, std::nullopt);
    ViewSurface surface(host.tree().frame.size, 2);
    host.render(surface);
    const auto golden =
        std::filesystem::path(testSourceDir()) / "tests/Kestrune/MissionControl/golden" / (name + "@2x.png");
    expectLikeGolden(surface, golden);
}

// A test picture: a horizontal ramp over a vertical one.
Image testImage(int width, int height) {
    // Four bytes a pixel, row by row: red grows with x, green with y, blue and alpha are fixed.
    // The ramps start at 0 and stop short of 255; at width 400 the last column gives 399 * 255 /
    // 400 = 254. A flipped or stretched backdrop would therefore show in the picture.
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(width * height * 4));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bytes.push_back(static_cast<std::uint8_t>(x * 255 / width));
            bytes.push_back(static_cast<std::uint8_t>(y * 255 / height));
            bytes.push_back(160);
            bytes.push_back(255);
        }
    return Image::rgba(width, height, std::move(bytes));
}

TEST(MissionControlPictures, TheChipPlateAndCoverLookAsTheirGoldenPictures) {
    expectMissionControlGolden(MissionControlChipView{"Atlas", Size{258, 34}, 26}.build(), "chip-atlas");

    TextSystem text;
    const std::string opening = "Opening macOS window view…";
    expectMissionControlGolden(
        CurtainStatusBox{opening, JQX246MissionControlCurtain::statusFont(text, opening, 440), 440, 128}.build(),
        "plate-opening");

    // The cover uses the width derived from a 400 point display, which is 352, while the plate
    // above is given 440 directly. The font is chosen for the same width that the box is built
    // with.
    const std::string returning = "Returning to desktop…";
    const double width = JQX246MissionControlCurtain::boxWidth(400);
    CurtainStatusBox cover{returning, JQX246MissionControlCurtain::statusFont(text, returning, width), width, 128};
    ViewImageCache images;
    cover.backdrop = images.node(testImage(400, 300), Size{400, 300});
    cover.backdropSize = Size{400, 300};
    const ViewNode tree = cover.build();
    expectMissionControlGolden(tree, "cover-returning");
}

TEST(MissionControlPictures, AChipNameStaysOnOneLine) {
    TextSystem text;
    ViewHost host(text, [] { return 0.0; });
    // The name holds a line feed and U+2028, the line separator. Both must be gone from the text
    // run, and the chip must keep the size it was given.
    const MissionControlChipView chip{"Mail\nand\u2028more", Size{120, 34}, 26};
    host.setRoot([&] { return chip.build(); }, std::nullopt);
    EXPECT_EQ(host.tree().frame.size, (Size{120, 34}));
    const ViewNode built = chip.build();
    ASSERT_EQ(built.children.size(), 1u);
    const std::string& shown = built.children[0].text->runs[0].text;
    EXPECT_EQ(shown.find('\n'), std::string::npos);
    EXPECT_EQ(shown.find("\u2028"), std::string::npos);
}

// A status too long for every size is drawn at medium 28 on one line, cut
// to the box less its insets; its font is not shrunk further.
TEST(MissionControlPictures, AStatusTooLongForEverySizeIsCutAtMedium28) {
    TextSystem text;
    const std::string status = "Activating Mission Control on every display of this very long desk…";
    const double width = JQX246MissionControlCurtain::boxWidth(400);
    const auto font = JQX246MissionControlCurtain::statusFont(text, status, width);
    ASSERT_EQ(font, (CurtainStatusBox::Font{28, FontWeight::medium}));
    const CurtainStatusBox box{status, font, width, 128};
    ViewHost host(text, [] { return 0.0; });
    host.setRoot([&] { return box.build(); }, std::nullopt);
    EXPECT_EQ(host.tree().frame.size, (Size{352, 128}));
    ASSERT_EQ(host.tree().children.size(), 1u);
    const PlacedNode& label = host.tree().children[0];
    // The box is 352 wide with an inset of 16 on each side, which leaves 320 for the label.
    EXPECT_LE(label.frame.size.width, 352 - 32);
    EXPECT_GE(label.frame.minX(), 16);
    ASSERT_TRUE(label.node->text);
    EXPECT_FALSE(label.node->text->wraps);
    EXPECT_EQ(label.node->text->runs[0].size, 28);
    // Measured without a width limit the text is wider than those 320 points, so the label's
    // smaller frame proves a cut.
    EXPECT_GT(text.measure(ViewText{{TextRun{status, 28, FontWeight::medium, 0}}, std::nullopt}).width, 320)
        << "the text does not fit, so it is cut";
}

}  // namespace
}  // namespace kestrune
