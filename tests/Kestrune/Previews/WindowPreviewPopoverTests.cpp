// The window preview popover's view: the picture or the placeholder, the
// header and its badge, and its pictures.

#include "Kestrune/Previews/WindowPreviewPopover.hpp"

#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewLayout.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kestrune {
namespace {

// A picture of stripes, so that its fit and clip show.
Image stripedPicture(int width, int height) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &bytes[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
            // Bands are 40 rows high, beginning with the darker blue: rows 0 to 39 are blue, 40 to
            // 79 pale, and so on. A wrong scale or a cut edge therefore changes where the bands
            // fall in the golden picture.
            const bool band = (y / 40) % 2 == 0;
            p[0] = band ? 70 : 220;
            p[1] = band ? 120 : 220;
            p[2] = band ? 200 : 225;
            p[3] = 255;
        }
    return Image::rgba(width, height, std::move(bytes));
}

// Searches depth first, the node itself before its children, and answers null when the id is
// absent, which the tests use to show that a part is missing. The result points into the tree
// passed in, so that tree must be kept alive while it is used.
const ViewNode* popoverChild(const ViewNode& node, const std::string& id) {
    if (node.id == id) return &node;
    for (const ViewNode& child : node.children)
        if (const ViewNode* found = popoverChild(child, id)) return found;
    return nullptr;
}

TEST(WindowPreviewPopoverView, ThePictureOrThePlaceholderAboveTheHeader) {
    TextSystem text;
    ViewImageCache images;
    WindowPreviewPopover view;
    view.title = "notes.md";
    view.appName = "Editor";
    // In both cases the placeholder's side is the smaller of maxHeight and 240: 150 stays 150,
    // while 310 gives 240. The header is held to the same width, so a long title cannot make the
    // popover wider than its picture.
    for (const auto& [maxHeight, side] : {std::pair{150.0, 150.0}, std::pair{310.0, 240.0}}) {
        view.maxHeight = maxHeight;
        const ViewNode tree = view.build("p", images, text);
        const ViewNode* blank = popoverChild(tree, "p-placeholder");
        ASSERT_TRUE(blank);
        EXPECT_EQ(blank->fixedWidth, side);
        EXPECT_EQ(blank->backgrounds.at(0).cornerRadius, 10);
        const ViewNode* header = popoverChild(tree, "p-header");
        EXPECT_EQ(header->maxWidth, side);
        EXPECT_EQ(popoverChild(tree, "p-title")->text->lineLimit, 2);
        EXPECT_FALSE(popoverChild(tree, "p-stale")) << "not stale: no badge";
    }

    view.maxWidth = 430;
    view.maxHeight = 310;
    // The picture keeps its aspect and fits inside 430 by 310. Here the width decides: 430 × 538 /
    // 860 = 269, which is under 310.
    view.image = stripedPicture(860, 538);
    EXPECT_DOUBLE_EQ(view.pictureSize().width, 430);
    EXPECT_NEAR(view.pictureSize().height, 269, 0.01);
    // Here the height decides: 310 × 100 / 400 = 77.5 wide.
    view.image = stripedPicture(100, 400);
    EXPECT_EQ(view.pictureSize(), (Size{77.5, 310}));
    // Only the width is set, so there is no aspect to divide by. The fallback ratio of 1.6 gives
    // 430 / 1.6 = 268.75 high.
    Image flat;
    flat.pixelWidth = 100;
    view.image = flat;
    EXPECT_EQ(view.pictureSize(), (Size{430, 430 / 1.6})) << "no pixel height: 1.6";

    // With no title the application name moves up into the title's place and gets one line instead
    // of two.
    view.title.clear();
    view.stale = true;
    const ViewNode tree = view.build("p", images, text);
    EXPECT_EQ(popoverChild(tree, "p-title")->text->runs[0].text, "Editor");
    EXPECT_EQ(popoverChild(tree, "p-title")->text->lineLimit, 1);
    const ViewNode* badge = popoverChild(tree, "p-stale");
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->helpText, "Showing a previously captured frame.");
    EXPECT_EQ(badge->children.at(0).symbol, "clock");
    EXPECT_EQ(badge->children.at(1).text->runs[0].text, "last seen");
    // Compares addresses, not contents, so it proves that the badge is the header's last child and
    // not merely that an equal one exists.
    EXPECT_EQ(&popoverChild(tree, "p-header")->children.back(), badge) << "at the header's right end";
}

// Renders the popover at two pixels to the point and compares it with the stored picture of that
// name. The root must be set before the surface is made, because the surface takes its size from
// the laid-out tree. The clock stands still at 0, so the picture cannot depend on when the test
// runs.
void expectPopoverGolden(const WindowPreviewPopover& view, const std::string& name) {
    TextSystem text;
    ViewImageCache images;
    ViewHost host(text, [] { return 0.0; });
    host.setRoot([&] { return view.build("popover", images, text); });
    ViewSurface surface(host.tree().frame.size, 2);
    host.render(surface);
    expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/Previews/golden" /
                                  (name + "@2x.png"));
}

TEST(WindowPreviewPopoverPictures, AStalePictureAndThePlaceholderWithAnIcon) {
    WindowPreviewPopover view;
    view.title = "notes.md — Editor";
    view.appName = "Editor";
    // Sixteen bytes are 2 × 2 pixels of four channels each.
    view.icon = Image::rgba(2, 2, std::vector<std::uint8_t>(16, 230));
    view.image = stripedPicture(860, 538);
    view.stale = true;
    expectPopoverGolden(view, "popover-stale");
    // The same view goes on without its picture, so title and icon stay equal and only the picture
    // area and the badge change.
    view.image.reset();
    view.stale = false;
    expectPopoverGolden(view, "popover-placeholder");
}

}  // namespace
}  // namespace kestrune
