/*
 * Checks how a panel's pixel content is accepted, refused, kept, drawn and dropped, and also the
 * panel's backing scale and key status. Helpers build contents of premultiplied 32-bit words,
 * which the tests hand over as patches through setContent. The result is read back in two ways: as
 * the words the world keeps, or as a rendered PNG decoded by cairo. Kept words must match exactly,
 * while translucent pictures may be one unit off per channel, because PNG stores colour
 * unpremultiplied and the way there and back rounds.
 */
#include "Sim/Host/LocalHost.hpp"
#include "Sim/Screenshot/Screenshot.hpp"
#include "tests/Sim/WindowServer/WindowServerFixture.hpp"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace kestrune::sim {
namespace {

// One display of scale 1, 400 × 300, with one window; the pointer is kept
// in its bottom-right corner, away from what the tests look at.
constexpr const char* contentScenario = R"({"format": 1,
  "displays": [
    {"id": 1, "uuid": "UUID-A", "frame": [0, 0, 400, 300], "scale": 1, "desktops": [1]},
    {"id": 2, "uuid": "UUID-B", "frame": [400, 0, 400, 300], "scale": 2, "desktops": [2]}],
  "apps": [{"pid": 10, "name": "Editor", "windows": [{"id": 101, "frame": [40, 40, 200, 150], "spaces": [1]}]}]})";

// A content of `width` × `height` px whose pixels all differ: premultiplied,
// translucent in places.
std::shared_ptr<const std::vector<std::uint8_t>> contentPattern(int width, int height, std::uint32_t seed = 0) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 4);
    for (int i = 0; i < width * height; ++i) {
        // Alpha runs from 64 to 255, and each colour is held at or below it, as premultiplied
        // pixels require: two by the remainder of a + 1, the lowest by taking 0 to 4 quarters of
        // a. For i = 1 and seed 0, a is 71 and the colours are 3, 1 and 71 / 4 = 17, giving
        // 0x47030111.
        const std::uint32_t a = 64 + (i * 7 + seed) % 192;
        const std::uint32_t word = a << 24 | ((i * 3 + seed) % (a + 1)) << 16 | ((i + seed) % (a + 1)) << 8 | (i % 5 * a / 4);
        std::memcpy(bytes.data() + static_cast<std::size_t>(i) * 4, &word, 4);
    }
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

// The word is repeated as it is, so a translucent one must already be premultiplied by the caller.
std::shared_ptr<const std::vector<std::uint8_t>> contentFlat(int width, int height, std::uint32_t word) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * height * 4);
    for (int i = 0; i < width * height; ++i) std::memcpy(bytes.data() + static_cast<std::size_t>(i) * 4, &word, 4);
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

// One patch at (0, 0) covers the whole surface, the form a first content or a new size needs.
// Width and height are in pixels and scale is pixels per point, so 128 × 64 at scale 2 fills 64 ×
// 32 points.
PanelContent wholePatchContent(std::uint64_t generation, int width, int height, double scale,
                   std::shared_ptr<const std::vector<std::uint8_t>> bytes) {
    return PanelContent{generation, width, height, scale, {{0, 0, width, height, std::move(bytes)}}};
}

// Regroups bytes into native-order words, the form in which the world keeps them. The byte count
// must be a multiple of 4, since `words` has room for whole words only while the copy takes every
// byte.
std::vector<std::uint32_t> contentWords(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint32_t> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), bytes.size());
    return words;
}

using ContentSurface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// Borrows the PNG bytes, which must outlive the reading. `at` carries the position from one
// callback to the next.
struct ContentPngSource {
    const std::vector<std::uint8_t>* bytes;
    std::size_t at = 0;
};

// Cairo calls this repeatedly for the next `length` bytes and has no notion of a short read, so
// asking past the end is an error and leaves the position where it was.
cairo_status_t readContentPng(void* closure, unsigned char* data, unsigned int length) {
    auto* source = static_cast<ContentPngSource*>(closure);
    if (source->at + length > source->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, source->bytes->data() + source->at, length);
    source->at += length;
    return CAIRO_STATUS_SUCCESS;
}

// A picture's pixels, row by row.
struct ContentPicture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Decodes the PNG into words of its own, so the cairo surface can be freed on return. A rendering
// error is recorded as a test failure here, which spares the callers a check.
ContentPicture contentPicture(const Screenshot& shot) {
    EXPECT_EQ(shot.error, "");
    ContentPngSource source{&shot.png};
    ContentSurface surface(cairo_image_surface_create_from_png_stream(readContentPng, &source), cairo_surface_destroy);
    ContentPicture picture;
    picture.width = cairo_image_surface_get_width(surface.get());
    picture.height = cairo_image_surface_get_height(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            std::uint32_t word;
            // Rows lie `stride` bytes apart, a distance cairo chooses, so the offset is not worked
            // out from the width.
            std::memcpy(&word, data + y * stride + x * 4, 4);
            picture.pixels.push_back(word);
        }
    return picture;
}

// `source` at `alpha` over an opaque `behind`, premultiplied, channel by channel.
std::uint32_t composedOver(std::uint32_t source, std::uint32_t behind, double alpha) {
    // The source's colours already contain its own alpha, so they are scaled by `alpha` alone,
    // while what lies behind is weighted by 1 less the combined alpha. For 0x80400000 at 0.5 over
    // white, the combined alpha is 64 / 255: white keeps 191 per channel, red becomes 32 + 191 =
    // 223, and the result is 0xffdfbfbf.
    const double sourceAlpha = ((source >> 24) & 0xff) / 255.0 * alpha;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double s = ((source >> shift) & 0xff) * alpha;
        const double d = (behind >> shift) & 0xff;
        // The cap at 255 keeps a sum that comes out too large from spilling into the next
        // channel's bits.
        out |= static_cast<std::uint32_t>(std::lround(std::min(255.0, s + d * (1 - sourceAlpha)))) << shift;
    }
    return out;
}

// Takes the largest difference of the four channels, not their sum: 0xff102030 against 0xff112230
// differ by 0, 1, 2 and 0, which gives 2.
int contentChannelDistance(std::uint32_t a, std::uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)));
    return worst;
}

struct PanelContentTest : ::testing::Test {
    // The host works on this world, so the world is declared first and, as members go in reverse
    // order, destroyed last.
    World world{scenarioFrom(contentScenario)};
    LocalHost host{world};
    Panels& panels = host.panels();

    PanelContentTest() { world.state().pointer = {395, 295}; }

    // A panel of 64 × 32 points at (100, 50) top-left.
    PanelId panelAt(std::int32_t level = 0, bool ignoresMouse = false) {
        // Panel frames count from the bottom left: on the 300-high display, a top of 50 and a
        // height of 32 make y 218. The panel is only created here, so a test that wants it drawn
        // must order it front itself.
        PanelOptions options{"Content", {100, 300 - 50 - 32, 64, 32}, level, 1, false};
        options.ignoresMouse = ignoresMouse;
        return panels.create(options);
    }
    WindowNumber number(PanelId panel) { return panels.windowNumber(panel); }
    // Refers to the world's own pixels, not a copy. A panel without content yields a shared empty
    // vector, so a comparison fails plainly instead of following a null pointer.
    const std::vector<std::uint32_t>& kept(PanelId panel) {
        static const std::vector<std::uint32_t> none;
        const auto* pixels = world.panelPixels(number(panel));
        return pixels ? *pixels : none;
    }
};

TEST_F(PanelContentTest, AWholeContentIsKeptAsHandedAndAPatchChangesOnlyItsPixels) {
    const PanelId panel = panelAt();
    const auto first = contentPattern(64, 32);
    ASSERT_EQ(panels.setContent(panel, wholePatchContent(1, 64, 32, 1, first)), PanelContentStatus::accepted);
    EXPECT_EQ(kept(panel), contentWords(*first));
    EXPECT_EQ(world.panel(number(panel))->content, (PanelContentInfo{1, 64, 32, 1}));

    const auto patch = contentPattern(10, 4, 99);
    ASSERT_EQ(panels.setContent(panel, PanelContent{2, 64, 32, 1, {{6, 8, 10, 4, patch}}}),
              PanelContentStatus::accepted);
    // The expected pixels are patched by hand: patch pixel (x, y) lands at (8 + y) * 64 + 6 + x,
    // so its first one goes to index 8 * 64 + 6 = 518, and the rest of the first content must
    // survive.
    auto expected = contentWords(*first);
    const auto patchWords = contentWords(*patch);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 10; ++x) expected[static_cast<std::size_t>(8 + y) * 64 + 6 + x] = patchWords[y * 10 + x];
    EXPECT_EQ(kept(panel), expected);
    EXPECT_EQ(world.panel(number(panel))->content->generation, 2u);
    EXPECT_NE(world.describe().find("content 2 64x32@1"), std::string::npos) << world.describe();

    // The journal names the content, never its pixels.
    std::vector<JournalEntry> handed;
    for (const auto& entry : world.journal().entries(host.pid()))
        if (entry.method == "panel.setContent") handed.push_back(entry);
    ASSERT_EQ(handed.size(), 2u);
    // The size is that of the whole surface, but the pixel count covers only what was handed over:
    // 10 × 4 = 40.
    EXPECT_EQ(handed[1].arguments, (std::vector<JournalValue>{std::to_string(panel), "2", "64x32", "1", "1 patches", "40 px"}));
    EXPECT_EQ(handed[1].result, JournalValue("accepted"));

    // Closing the panel drops what it kept.
    panels.close(panel);
    EXPECT_EQ(world.panelPixels(number(panel)), nullptr);
}

TEST_F(PanelContentTest, RefusalsLeaveTheKeptContentAsItWas) {
    const PanelId panel = panelAt();
    const auto first = contentPattern(64, 32);
    ASSERT_EQ(panels.setContent(panel, wholePatchContent(3, 64, 32, 1, first)), PanelContentStatus::accepted);
    // Apart from the generation row, each row carries generation 4, newer than the kept 3, so that
    // it is refused for the reason it names. 16384 × 2049 is 33570816, over the total although
    // neither side is too long. The patch at 61 ends at 65, past 64, and 60 bytes are one word
    // less than the 4 × 4 × 4 = 64 needed.
    struct Row {
        const char* shows;
        PanelContent content;
        PanelContentStatus status;
    };
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    // Sizes come first: the first rows carry no pixels at all.
    const Row rows[] = {
        {"a side above 16384", PanelContent{4, 16385, 10, 1, {{0, 0, 16385, 10, nullptr}}}, PanelContentStatus::overLimit},
        {"above 33554432 in all", PanelContent{4, 16384, 2049, 1, {{0, 0, 16384, 2049, nullptr}}},
         PanelContentStatus::overLimit},
        {"a patch left of the surface", PanelContent{4, 64, 32, 1, {{-1, 0, 4, 4, contentPattern(4, 4)}}},
         PanelContentStatus::badContent},
        {"a patch past the right edge", PanelContent{4, 64, 32, 1, {{61, 0, 4, 4, contentPattern(4, 4)}}},
         PanelContentStatus::badContent},
        {"a word short", PanelContent{4, 64, 32, 1, {{0, 0, 4, 4, std::make_shared<const std::vector<std::uint8_t>>(60)}}},
         PanelContentStatus::badContent},
        {"a new size by a partial patch", PanelContent{4, 32, 32, 1, {{0, 0, 16, 16, contentPattern(16, 16)}}},
         PanelContentStatus::badContent},
        {"generation 2 after 3", PanelContent{2, 64, 32, 1, {{0, 0, 4, 4, contentPattern(4, 4)}}},
         PanelContentStatus::badContent},
        {"scale 0", wholePatchContent(4, 64, 32, 0, first), PanelContentStatus::badContent},
        {"scale NaN", wholePatchContent(4, 64, 32, nan, first), PanelContentStatus::badContent},
        {"scale 9", wholePatchContent(4, 64, 32, 9, first), PanelContentStatus::badContent},
    };
    // All rows share one panel, so generation 3 must still be there after each refusal for the
    // next row to mean anything.
    for (const Row& row : rows) {
        EXPECT_EQ(panels.setContent(panel, row.content), row.status) << row.shows;
        EXPECT_EQ(kept(panel), contentWords(*first)) << row.shows;
        EXPECT_EQ(world.panel(number(panel))->content, (PanelContentInfo{3, 64, 32, 1})) << row.shows;
    }
    // A first content must be whole too.
    const PanelId fresh = panelAt();
    // The size is allowed and the patch lies inside it, but 8 × 8 pixels would leave the rest of a
    // 64 × 32 surface undefined with nothing kept to fill it from.
    EXPECT_EQ(panels.setContent(fresh, PanelContent{1, 64, 32, 1, {{0, 0, 8, 8, contentPattern(8, 8)}}}),
              PanelContentStatus::badContent);
    EXPECT_EQ(world.panelPixels(number(fresh)), nullptr);

    panels.close(panel);
    // This content is whole and newer than the kept one, so only the closed panel can be the
    // reason for the refusal.
    EXPECT_EQ(panels.setContent(panel, wholePatchContent(5, 64, 32, 1, first)), PanelContentStatus::gone);
}

TEST_F(PanelContentTest, AScreenshotCompositesTheContentOverWhatLiesBehind) {
    // The flags default to false, so a row spells out only the fields up to the last one it turns
    // on.
    struct Row {
        const char* shows;
        double alpha;
        bool orderedOut = false;
        bool inContainer = false;
        bool shaped = false;
        bool ignoresMouse = false;
    };
    const Row rows[] = {
        {"alpha 1", 1},
        {"alpha 0.5", 0.5},
        {"alpha 0", 0},
        {"ordered out", 1, true},
        {"in a level-2 container above a tile-hosted window", 1, false, true},
        {"in a container with a shape", 1, false, true, true},
        {"ignoring the mouse", 0.75, false, false, false, true},
    };
    for (const Row& row : rows) {
        // Each row gets a world and a host of its own, so containers and panels of earlier rows
        // cannot show in its pictures.
        World scene(scenarioFrom(contentScenario));
        scene.state().pointer = {395, 295};
        LocalHost process(scene);
        Panels& facade = process.panels();
        PanelOptions options{"Content", {100, 300 - 50 - 32, 64, 32}, 0, row.alpha, false};
        options.ignoresMouse = row.ignoresMouse;
        const PanelId panel = facade.create(options);
        const WindowNumber window = facade.windowNumber(panel);
        const auto bytes = contentPattern(64, 32);
        ASSERT_EQ(facade.setContent(panel, wholePatchContent(1, 64, 32, 1, bytes)), PanelContentStatus::accepted);
        if (row.inContainer) {
            // The window in a tile host at level 0, the panel in a level-2 Space above it.
            const SpaceId host = scene.createContainer();
            scene.container(host)->shown = true;
            scene.addWindowToSpace(101, host, true);
            const SpaceId above = scene.createContainer();
            scene.container(above)->shown = true;
            scene.container(above)->level = 2;
            // The shape starts at the panel's corner and is as high as the panel but half as wide,
            // so only the columns with x < 32 are drawn.
            if (row.shaped) scene.container(above)->shape = Rect{100, 50, 32, 32};
            scene.addWindowToSpace(window, above, true);
            // The container fields above are set directly through pointers, so the world is told
            // of the change once all of them are in place.
            scene.containerChanged();
        }
        // Taken before the panel is ordered front but after the containers are set up, so the
        // panel is the only difference between the two pictures.
        const ContentPicture behind = contentPicture(renderScreenshot(scene, {}));
        if (!row.orderedOut) facade.orderFront(panel);
        const ContentPicture shot = contentPicture(renderScreenshot(scene, {}));
        const auto words = contentWords(*bytes);
        int worst = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 64; ++x) {
                // Where the panel is ordered out or cut off by the shape, the pixel must equal
                // what lies behind.
                const bool drawn = !row.orderedOut && (!row.shaped || x < 32);
                const std::uint32_t expected =
                    drawn ? composedOver(words[static_cast<std::size_t>(y) * 64 + x], behind.at(100 + x, 50 + y), row.alpha)
                          : behind.at(100 + x, 50 + y);
                // Only the worst of the 2048 pixels is kept, so a bad row reports one failure and
                // not thousands.
                worst = std::max(worst, contentChannelDistance(shot.at(100 + x, 50 + y), expected));
            }
        // In the container rows what lies behind is the hosted window: the panel is drawn above it.
        EXPECT_LE(worst, 1) << row.shows;
    }
}

TEST_F(PanelContentTest, ContentOfAnotherSizeIsDrawnAtItsOwnSizeFromTheTopLeftCorner) {
    const PanelId panel = panelAt();
    panels.orderFront(panel);
    // A flat fill handed at a quarter of a point a pixel covers the frame enlarged.
    const std::uint32_t red = 0xffcc2020;
    // 16 / 0.25 = 64 and 8 / 0.25 = 32, which is exactly the frame.
    ASSERT_EQ(panels.setContent(panel, wholePatchContent(1, 16, 8, 0.25, contentFlat(16, 8, red))), PanelContentStatus::accepted);
    const ContentPicture filled = contentPicture(renderScreenshot(world, {}));
    for (const Point p : {Point{101, 51}, Point{162, 80}, Point{130, 65}}) {
        EXPECT_EQ(filled.at(static_cast<int>(p.x), static_cast<int>(p.y)), red) << p.x << "," << p.y;
    }
    // Larger than the frame: clipped to it.
    ASSERT_EQ(panels.setContent(panel, wholePatchContent(2, 100, 100, 1, contentFlat(100, 100, red))), PanelContentStatus::accepted);
    const ContentPicture clipped = contentPicture(renderScreenshot(world, {}));
    // The frame ends at pixel (163, 81). The content would reach (199, 149), so the two points
    // after this one, right of the frame and below it, would be red without the clipping.
    EXPECT_EQ(clipped.at(163, 81), red);
    EXPECT_NE(clipped.at(165, 60), red);
    EXPECT_NE(clipped.at(120, 83), red);
    // Smaller: what the content leaves uncovered shows what is behind.
    ASSERT_EQ(panels.setContent(panel, wholePatchContent(3, 32, 16, 1, contentFlat(32, 16, red))), PanelContentStatus::accepted);
    const ContentPicture smaller = contentPicture(renderScreenshot(world, {}));
    // At scale 1 the 32 × 16 content covers x 100 to 131 and y 50 to 65, so this is its last
    // pixel.
    EXPECT_EQ(smaller.at(131, 65), red);
    EXPECT_NE(smaller.at(133, 67), red);
}

TEST_F(PanelContentTest, AWindowAloneAndTheKeptContentArePicturesOfTheirOwn) {
    const PanelId panel = panelAt();
    const auto bytes = contentPattern(128, 64);
    ASSERT_EQ(panels.setContent(panel, wholePatchContent(1, 128, 64, 2, bytes)), PanelContentStatus::accepted);
    // Having content is not enough for a picture of the window alone: the panel has not been
    // ordered front yet.
    EXPECT_EQ(renderScreenshot(world, {std::nullopt, 2, "DejaVu Sans", number(panel)}).error,
              "window " + std::to_string(number(panel)) + " is not on screen");
    panels.orderFront(panel);
    // Rendering at scale 2 turns the 64 × 32 points into 128 × 64 pixels, one for each pixel of
    // the content, so the two pictures can be compared index by index.
    const ContentPicture alone = contentPicture(renderScreenshot(world, {std::nullopt, 2, "DejaVu Sans", number(panel)}));
    const ContentPicture content = contentPicture(renderPanelContent(world, number(panel)));
    ASSERT_EQ(alone.width, 128);
    ASSERT_EQ(alone.height, 64);
    ASSERT_EQ(content.width, 128);
    // Both as PNG, translucent pixels lose a little on the way: within one unit.
    int worst = 0;
    for (std::size_t i = 0; i < content.pixels.size(); ++i)
        worst = std::max(worst, contentChannelDistance(alone.pixels[i], content.pixels[i]));
    EXPECT_LE(worst, 1);
    // Window 101 exists in the scenario but is no panel, and 9999 does not exist at all; the two
    // cases have different messages.
    EXPECT_EQ(renderPanelContent(world, 101).error, "window 101 is not a panel");
    EXPECT_EQ(renderPanelContent(world, 9999).error, "no window 9999");
    EXPECT_EQ(renderScreenshot(world, {std::nullopt, 1, "DejaVu Sans", 9999}).error, "no window 9999");
    const PanelId empty = panelAt();
    EXPECT_EQ(renderPanelContent(world, number(empty)).error,
              "panel " + std::to_string(number(empty)) + " has no content");
}

TEST_F(PanelContentTest, BackingScaleIsThatOfTheScreenHoldingMostOfThePanel) {
    const PanelId panel = panelAt();
    EXPECT_EQ(panels.backingScale(panel), 1);
    // Mostly on the second display (scale 2): 40 of its 64 points.
    panels.setFrame(panel, {376, 100, 64, 32}, false);
    // The displays meet at x = 400, so the panel, from 376 to 440, has 24 points on the first and
    // 40 on the second.
    EXPECT_EQ(panels.backingScale(panel), 2);
    panels.setFrame(panel, {2000, 2000, 64, 32}, false);
    // The answer falls back to 1 and does not stay at the 2 of the last screen.
    EXPECT_EQ(panels.backingScale(panel), 1) << "on no screen";
    panels.close(panel);
    EXPECT_EQ(panels.backingScale(panel), 1) << "gone";
}

TEST_F(PanelContentTest, APanelThatCannotBecomeKeyIsNotMadeKey) {
    const PanelId panel = panelAt();
    panels.orderFront(panel);
    panels.setCanBecomeKey(panel, false);
    // The request is dropped without an error, so isKey is the way to see the refusal.
    panels.makeKey(panel);
    EXPECT_FALSE(panels.isKey(panel));
    panels.setCanBecomeKey(panel, true);
    // Asked again once the panel may become key; this shows that the setting, and not the panel's
    // state on screen, held it back.
    panels.makeKey(panel);
    EXPECT_TRUE(panels.isKey(panel));
}

TEST_F(PanelContentTest, AClientsEndTakesItsPanelsContent) {
    auto other = std::make_unique<LocalHost>(world);
    const PanelId panel = other->panels().create(PanelOptions{"Other", {0, 0, 8, 8}, 0, 1, false});
    // The number is taken while the client is connected, because what is left afterwards is looked
    // up in the world by that number.
    const WindowNumber window = other->panels().windowNumber(panel);
    ASSERT_EQ(other->panels().setContent(panel, wholePatchContent(1, 8, 8, 1, contentPattern(8, 8))), PanelContentStatus::accepted);
    ASSERT_NE(world.panelPixels(window), nullptr);
    // The panel is never closed by its program, so the end of the connection alone must drop the
    // pixels. The fixture's own host stays connected to the same world.
    other->disconnect(ClientEnding::crash);
    EXPECT_EQ(world.panelPixels(window), nullptr);
}

}  // namespace
}  // namespace kestrune::sim
