#include "Kestrune/SwitcherView/SwitcherView.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewLayout.hpp"
#include "Kestrune/Views/ViewRenderBands.hpp"
#include "Kestrune/Views/ViewRenderer.hpp"
#include "tests/Kestrune/Views/ControlGallery.hpp"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace kestrune {
namespace {

ViewShape rounded(double radius, std::optional<ViewColor> fill) {
    ViewShape shape;
    shape.kind = ShapeKind::roundedRect;
    shape.cornerRadius = radius;
    shape.fill = fill;
    return shape;
}

ViewNode label(const std::string& words, double size = 13) {
    ViewNode node;
    node.kind = ViewNode::Kind::text;
    node.text = ViewText{{TextRun{words, size}}, std::nullopt};
    return node;
}

/// A rounded tile of a translucent fill and border (kept coverage) holding a line of text.
ViewNode tile(int i, double width) {
    ViewNode node;
    node.id = "tile-" + std::to_string(i);
    node.kind = ViewNode::Kind::hstack;
    node.fixedWidth = width;
    node.fixedHeight = 23.5;
    node.padding = {2, 6, 2, 6};
    ViewShape face = rounded(6, ViewColor{1, 1, 1, 0.07 + 0.04 * (i % 5)});
    face.stroke = ViewColor{1, 1, 1, 0.2};
    face.strokeWidth = 1;
    node.backgrounds = {face};
    node.clipShape = rounded(6, std::nullopt);
    node.children.push_back(label("Window " + std::to_string(i) + " of a desktop", 11));
    return node;
}

/// An image of a few pixels, drawn scaled: premultiplied ARGB.
ViewNode picture(double width, double height, bool smoothed, double saturation) {
    constexpr int w = 7, h = 5;
    auto pixels = std::make_shared<std::vector<std::uint32_t>>();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t a = 128 + 127 * ((x + y) % 2), r = (x * 36) * a / 255, g = (y * 60) * a / 255,
                                b = ((x * y * 20) % 256) * a / 255;
            pixels->push_back(a << 24 | r << 16 | g << 8 | b);
        }
    ViewNode node;
    node.kind = ViewNode::Kind::image;
    node.image = pixels;
    node.imageWidth = w;
    node.imageHeight = h;
    node.imageSmoothed = smoothed;
    node.imageSaturation = saturation;
    node.fixedWidth = width;
    node.fixedHeight = height;
    return node;
}

/// A panel's card as the switcher draws one, dense enough that every band's
/// edge cuts through something: a dimmed backdrop, the card's shadow,
/// material, tint, rounded clip and border, text, scaled images when asked,
/// a translucent group holding a faded column, a column faded at its top
/// and bottom and a row faded at its ends, each holding tiles of kept coverage.
ViewNode bandScene(Rect card, bool images) {
    ViewNode root;
    root.kind = ViewNode::Kind::zstack;
    root.alignment = ViewNode::Alignment::topLeading;
    root.fixedWidth = 300;
    root.fixedHeight = 260;
    ViewNode dim;
    dim.kind = ViewNode::Kind::box;
    dim.placedAt = Rect{0, 0, 300, 260};
    dim.backgrounds = {rounded(0, ViewColor{0, 0, 0, 0.42})};
    root.children.push_back(std::move(dim));

    ViewNode panel;
    panel.id = "panel";
    panel.kind = ViewNode::Kind::vstack;
    panel.alignment = ViewNode::Alignment::topLeading;
    panel.spacing = 3;
    panel.placedAt = card;
    panel.fixedWidth = card.width();
    panel.fixedHeight = card.height();
    ViewShape body = rounded(16, ViewColor{0.11, 0.11, 0.13, 0.4});
    body.material = ViewMaterial::ultraThin;
    panel.backgrounds = {body};
    ViewShape border = rounded(16, std::nullopt);
    border.stroke = ViewColor{1, 1, 1, 0.16};
    border.strokeWidth = 0.75;
    panel.overlays = {border};
    panel.clipShape = rounded(16, std::nullopt);
    panel.shadow = ViewShadow{{0, 0, 0, 0.45}, 24, 0.3, 10.1};
    panel.padding = {16, 16, 16, 16};
    panel.children.push_back(label("Desktop 1 — a title of some length", 15));

    ViewNode strip;
    strip.kind = ViewNode::Kind::hstack;
    strip.spacing = 5;
    if (images) {
        strip.children.push_back(picture(23.3, 17.1, true, 1));
        strip.children.push_back(picture(31.7, 12.9, false, 0.4));
        strip.children.push_back(picture(14, 10, true, 0));
    }
    ViewNode faded = label("dimmed", 12);
    faded.opacity = 0.55;
    strip.children.push_back(std::move(faded));
    strip.children.push_back(label("and a line beside it", 12.5));
    panel.children.push_back(std::move(strip));

    ViewNode group;
    group.id = "group";
    group.kind = ViewNode::Kind::vstack;
    group.opacity = 0.6;
    group.spacing = 2;
    group.children.push_back(tile(100, 170));
    group.children.push_back(label("Held in a translucent group", 12));
    ViewNode held;
    held.id = "held";
    held.kind = ViewNode::Kind::vstack;
    held.spacing = 2;
    held.gradientMask = ViewGradientMask{false, 6, 6};
    for (int i = 20; i < 22; ++i) held.children.push_back(tile(i, 120));
    group.children.push_back(std::move(held));
    panel.children.push_back(std::move(group));

    ViewNode column;
    column.id = "column";
    column.kind = ViewNode::Kind::vstack;
    column.spacing = 3.25;
    column.fillsWidth = true;
    column.gradientMask = ViewGradientMask{false, 12, 12};
    for (int i = 0; i < 4; ++i) column.children.push_back(tile(i, 150 + 7.5 * i));
    panel.children.push_back(std::move(column));

    ViewNode row;
    row.id = "row";
    row.kind = ViewNode::Kind::hstack;
    row.spacing = 4;
    row.gradientMask = ViewGradientMask{true, 10, 10};
    for (int i = 10; i < 13; ++i) row.children.push_back(tile(i, 80));
    panel.children.push_back(std::move(row));
    root.children.push_back(std::move(panel));
    return root;
}

/// Two monitors of `desktops` desktops of six windows each, as the card's benchmark shows them.
struct Card {
    TextSystem text;
    SwitcherModel model;
    SwitcherView view{model, "BANDS-1"};
    ViewHost host{text, [] { return 0.0; }};

    Card(int desktops, Size size) {
        SwitcherSnapshot snapshot;
        WindowNumber next = 100;
        for (int m = 0; m < 2; ++m) {
            SwitcherMonitor monitor;
            monitor.index = m + 1;
            monitor.display.uuid = "BANDS-" + std::to_string(m + 1);
            monitor.display.displayID = static_cast<DisplayId>(m + 1);
            for (int d = 0; d < desktops; ++d) {
                SwitcherDesktop desktop;
                desktop.spaceID = static_cast<SpaceId>(10 + m * 100 + d);
                desktop.index = m * desktops + d + 1;
                desktop.isCurrent = d == 0;
                for (int w = 0; w < 6; ++w) {
                    SwitcherWindow window;
                    window.windowID = next++;
                    window.appName = "App " + std::to_string(w);
                    window.title = "Document " + std::to_string(window.windowID);
                    window.width = 600 + 150 * w;
                    desktop.windows.push_back(std::move(window));
                }
                monitor.desktops.push_back(std::move(desktop));
            }
            snapshot.monitors.push_back(std::move(monitor));
        }
        model.loadSnapshot(std::move(snapshot));
        view.textSystem = &text;
        host.onPreferences = [this](const ViewPreferences& found, bool initial) {
            return view.preferencesChanged(found, initial);
        };
        host.setRoot([this, size] { return view.body(size); }, size.width);
    }
};

/// Stale pixels: a render must write every one of them.
void soil(ViewSurface& surface) {
    cairo_t* cr = cairo_create(surface.cairo());
    cairo_set_source_rgba(cr, 0.3, 0.6, 0.2, 0.7);
    cairo_paint(cr);
    cairo_destroy(cr);
}

/// The rows where two pictures differ, as "first–last (count)"; empty when they are the same.
std::string differingRows(const std::vector<std::uint32_t>& want, const std::vector<std::uint32_t>& got, int width) {
    std::size_t count = 0;
    std::optional<std::size_t> first, last;
    for (std::size_t i = 0; i < want.size() && i < got.size(); ++i)
        if (want[i] != got[i]) {
            ++count;
            if (!first) first = i;
            last = i;
        }
    if (want.size() != got.size()) return "sizes differ";
    if (!count) return {};
    const auto w = static_cast<std::size_t>(width);
    return "rows " + std::to_string(*first / w) + "–" + std::to_string(*last / w) + " (" + std::to_string(count) +
           " pixels)";
}

/// The tree rendered in each count of bands gives the bytes of its render on one thread.
void expectBandsAsOne(const PlacedNode& placed, const TextSystem& text, Size size, double scale,
                      const std::vector<int>& counts, const std::string& name) {
    ViewSurface one(size, scale);
    ViewRenderer::render(one, placed, text);
    const auto want = one.pixels();
    for (const int count : counts) {
        ViewRenderBands bands(count);
        ViewSurface banded(size, scale);
        // Twice: the second from what the bands' threads kept of the first.
        for (int round = 0; round < 2; ++round) {
            soil(banded);
            ViewRenderer::render(banded, placed, text, {}, {}, {}, &bands);
            EXPECT_EQ(differingRows(want, banded.pixels(), banded.pixelWidth()), "")
                << name << " in " << count << " bands, round " << round;
        }
    }
}

// Each band of a render is its rows of the surface drawn apart, on its own
// thread: the picture is the render's on one thread byte for byte, whatever
// the count, with bands' edges through text, images, rounded corners and
// borders, the card's shadow, a translucent group and the faded bands of
// a column and a row, over a card inside the surface and one past its edges.
TEST(ViewRenderBands, ARenderInBandsIsTheRenderOnOneThread) {
    TextSystem text;
    const struct {
        const char* name;
        Rect card;
        bool images;
        double scale;
    } scenes[] = {
        {"a card across pixels", Rect{20.3, 14.7, 247.4, 232.15}, false, 2},
        {"a card past the edges", Rect{-10.25, -18.6, 290, 270}, false, 2},
        {"a card at 1.5×", Rect{20.3, 14.7, 247.4, 232.15}, false, 1.5},
        // Drawn on one thread, since a band would draw a scaled image a step apart.
        {"a card with images", Rect{20.3, 14.7, 247.4, 232.15}, true, 2},
    };
    for (const auto& scene : scenes) {
        const ViewNode tree = bandScene(scene.card, scene.images);
        const PlacedNode placed = ViewLayout::layout(tree, std::nullopt, text);
        expectBandsAsOne(placed, text, {300, 260}, scene.scale, {2, 3, 4, 5, 7, 9}, scene.name);
    }
}

TEST(ViewRenderBands, TheSwitcherCardAndTheControlGalleryInBandsAreTheirRenderOnOneThread) {
    {
        Card card(8, {1440, 900});
        expectBandsAsOne(card.host.tree(), card.text, {1440, 900}, 2, {2, 4, 5}, "the switcher's card");
    }
    TextSystem text;
    ViewHost host{text, [] { return 0.0; }};
    testing::ControlGallery gallery;
    ViewEnvironment environment;
    environment.dark = true;
    host.setRoot([&] { return gallery.body(environment); }, testing::ControlGallery::size.width);
    expectBandsAsOne(host.tree(), text, testing::ControlGallery::size, 2, {3, 4}, "the control gallery");
}

// A host draws a large surface in bands, a small one on its own thread: the
// same pixels either way.
TEST(ViewRenderBands, AHostRendersALargeSurfaceInBandsAsOnOneThread) {
    Card card(2, {1440, 900});
    ASSERT_TRUE(ViewRenderBands::pays(2880, 1800));
    ASSERT_FALSE(ViewRenderBands::pays(640, 400));
    for (const Size size : {Size{1440, 900}, Size{320, 200}}) {
        ViewSurface hosted(size, 2), one(size, 2);
        soil(hosted);
        card.host.render(hosted);
        ViewRenderer::render(one, card.host.tree(), card.text);
        EXPECT_EQ(differingRows(one.pixels(), hosted.pixels(), one.pixelWidth()), "") << size.width;
    }
}

// Each band is drawn by the same thread at every round, the first by the
// caller; what a band throws reaches the caller once every band is done, and
// the threads are joined when the bands go.
TEST(ViewRenderBands, EachBandKeepsItsThreadAndAThrowReachesTheCaller) {
    constexpr int count = 4;
    std::vector<std::thread::id> first(count), again(count);
    {
        ViewRenderBands bands(count);
        EXPECT_EQ(bands.count(), count);
        bands.run([&](int band) { first[static_cast<std::size_t>(band)] = std::this_thread::get_id(); });
        for (int round = 0; round < 3; ++round)
            bands.run([&](int band) { again[static_cast<std::size_t>(band)] = std::this_thread::get_id(); });
        EXPECT_EQ(first, again);
        EXPECT_EQ(first[0], std::this_thread::get_id());
        EXPECT_EQ(std::set<std::thread::id>(first.begin(), first.end()).size(), std::size_t{count});

        std::vector<int> drawn(count, 0);
        EXPECT_THROW(bands.run([&](int band) {
            drawn[static_cast<std::size_t>(band)] = 1;
            if (band == 2) throw std::runtime_error("band 2");
        }),
                     std::runtime_error);
        EXPECT_EQ(drawn, std::vector<int>(count, 1));
        // Still drawing after a throw.
        std::vector<int> after(count, 0);
        bands.run([&](int band) { after[static_cast<std::size_t>(band)] = band + 1; });
        EXPECT_EQ(after, (std::vector<int>{1, 2, 3, 4}));
    }
    // One band: no thread, the caller draws it.
    ViewRenderBands one(1);
    std::thread::id drew;
    one.run([&](int) { drew = std::this_thread::get_id(); });
    EXPECT_EQ(drew, std::this_thread::get_id());
}

}  // namespace
}  // namespace kestrune
