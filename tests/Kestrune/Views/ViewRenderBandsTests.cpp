#include "Kestrune/SwitcherView/SwitcherView.hpp"
#include "Kestrune/Views/ScaledImages.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewLayout.hpp"
#include "Kestrune/Views/ViewRenderBands.hpp"
#include "Kestrune/Views/ViewRenderer.hpp"
#include "tests/Kestrune/Views/ControlGallery.hpp"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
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

/// An image of `w` × `h` pixels (a few, drawn scaled up; an icon's, drawn
/// smaller): premultiplied ARGB.
ViewNode picture(double width, double height, bool smoothed, double saturation, int w = 7, int h = 5) {
    auto pixels = std::make_shared<std::vector<std::uint32_t>>();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t a = 128 + 127 * ((x + y) % 2), r = (x * 36 % 256) * a / 255,
                                g = (y * 60 % 256) * a / 255, b = ((x * y * 20) % 256) * a / 255;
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

/// A scene's 300 × 260 root, dimmed all over by `dim`.
ViewNode bandsSceneRoot(ViewColor dim) {
    ViewNode root;
    root.kind = ViewNode::Kind::zstack;
    root.alignment = ViewNode::Alignment::topLeading;
    root.fixedWidth = 300;
    root.fixedHeight = 260;
    ViewNode backdrop;
    backdrop.kind = ViewNode::Kind::box;
    backdrop.placedAt = Rect{0, 0, 300, 260};
    backdrop.backgrounds = {rounded(0, dim)};
    root.children.push_back(std::move(backdrop));
    return root;
}

/// A panel's card as the switcher draws one, dense enough that every band's
/// edge cuts through something: a dimmed backdrop, the card's shadow,
/// material, tint, rounded clip and border, text, scaled images when asked,
/// a translucent group holding a faded column, a column faded at its top
/// and bottom and a row faded at its ends, each holding tiles of kept coverage.
ViewNode bandScene(Rect card, bool images) {
    ViewNode root = bandsSceneRoot(ViewColor{0, 0, 0, 0.42});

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

/// An image placed at `frame` (points).
ViewNode placedPicture(Rect frame, bool smoothed, double saturation = 1, int w = 7, int h = 5) {
    ViewNode node = picture(frame.width(), frame.height(), smoothed, saturation, w, h);
    node.placedAt = frame;
    return node;
}

/// Images of each kind at fractional places and scales, `shift` points
/// lower: directly on the surface, smoothed and nearest, greyed, scaled
/// about their middle, an icon's drawn smaller, inside a translucent group,
/// under a rounded clip and under a scroll column's faded edges, over a
/// backdrop and a card of shapes and text.
ViewNode imageScene(double shift) {
    ViewNode root = bandsSceneRoot(ViewColor{0.1, 0.1, 0.15, 0.9});
    ViewNode under = tile(1, 280);
    under.placedAt = Rect{9.3, 120.6 + shift, 280, 23.5};
    root.children.push_back(std::move(under));

    const double y = shift;
    root.children.push_back(placedPicture({10.3, 20.7 + y, 23.3, 17.1}, true));
    root.children.push_back(placedPicture({40.55, 61.2 + y, 31.7, 12.9}, false));
    root.children.push_back(placedPicture({80.1, 98.45 + y, 19.6, 40.3}, true, 0.35));
    root.children.push_back(placedPicture({120.7, 123.3 + y, 17.9, 17.9}, true, 1, 64, 64));
    root.children.push_back(placedPicture({150.25, 128.6 + y, 9.1, 9.1}, false, 0, 64, 64));
    ViewNode scaled = placedPicture({175.4, 150.9 + y, 21.3, 13.7}, true);
    scaled.scale = 1.37;
    root.children.push_back(std::move(scaled));

    ViewNode group;
    group.kind = ViewNode::Kind::vstack;
    group.placedAt = Rect{210.6, 80.35 + y, 60, 70};
    group.opacity = 0.55;
    group.spacing = 2.5;
    group.children.push_back(picture(33.3, 21.9, true, 1));
    group.children.push_back(label("faded", 11));
    group.children.push_back(picture(18.1, 18.1, true, 0.5, 64, 64));
    root.children.push_back(std::move(group));

    ViewNode clipped;
    clipped.kind = ViewNode::Kind::zstack;
    clipped.placedAt = Rect{20.2, 170.3 + y, 40.5, 30.25};
    clipped.clipShape = rounded(9, std::nullopt);
    clipped.backgrounds = {rounded(9, ViewColor{1, 1, 1, 0.1})};
    ViewNode big = picture(55.7, 41.3, true, 1, 64, 64);
    big.placedAt = Rect{12.1, 164.9 + y, 55.7, 41.3};
    clipped.children.push_back(std::move(big));
    root.children.push_back(std::move(clipped));

    // Cut by a straight clip (a scroll view's edge), along whole pixels when not shifted.
    ViewNode view;
    view.kind = ViewNode::Kind::zstack;
    view.placedAt = Rect{240, 20 + y, 40, 30};
    view.clipShape = rounded(0, std::nullopt);
    // One across its top edge, one across its bottom.
    for (const Point at : {Point{243.3, 14.8}, Point{260.1, 39.3}}) {
        ViewNode icon = picture(17.9, 17.9, true, 1, 64, 64);
        icon.placedAt = Rect{at.x, at.y + y, 17.9, 17.9};
        view.children.push_back(std::move(icon));
    }
    root.children.push_back(std::move(view));
    // And by a rounded clip's straight bottom edge, clear of its corners (a card's over its tiles).
    ViewNode card;
    card.kind = ViewNode::Kind::zstack;
    card.placedAt = Rect{190, 60 + y, 80, 30};
    card.clipShape = rounded(6, std::nullopt);
    ViewNode below = picture(17.9, 17.9, true, 1, 64, 64);
    below.placedAt = Rect{215.3, 79.6 + y, 17.9, 17.9};
    card.children.push_back(std::move(below));
    root.children.push_back(std::move(card));

    // Well inside a rounded clip and a circle: what the clip takes is none of the image's.
    for (const bool circle : {false, true}) {
        ViewNode round;
        round.kind = ViewNode::Kind::zstack;
        round.placedAt = Rect{circle ? 250.3 : 222.6, 170.6 + y, 44.9, 44.9};
        round.clipShape = rounded(12, std::nullopt);
        if (circle) round.clipShape->kind = ShapeKind::circle;
        ViewNode icon = picture(20.3, 20.3, !circle, 1, 64, 64);
        icon.placedAt = Rect{(circle ? 250.3 : 222.6) + 12.1, 182.7 + y, 20.3, 20.3};
        round.children.push_back(std::move(icon));
        root.children.push_back(std::move(round));
    }

    ViewNode column;
    column.id = "column";
    column.kind = ViewNode::Kind::vstack;
    column.placedAt = Rect{90.4, 180.2 + y, 120, 70};
    column.spacing = 3.5;
    column.gradientMask = ViewGradientMask{false, 9, 9};
    for (int i = 0; i < 3; ++i) {
        ViewNode row;
        row.kind = ViewNode::Kind::hstack;
        row.spacing = 4;
        row.children.push_back(picture(18, 18, true, 1, 64, 64));
        row.children.push_back(label("Icon row " + std::to_string(i), 11));
        column.children.push_back(std::move(row));
    }
    root.children.push_back(std::move(column));
    return root;
}

/// Two monitors of `desktops` desktops of six windows each, as the card's
/// benchmark shows them, each window with its application's icon when asked.
struct Card {
    TextSystem text;
    SwitcherModel model;
    SwitcherView view{model, "BANDS-1"};
    ViewHost host{text, [] { return 0.0; }};

    Card(int desktops, Size size, bool icons = false) {
        std::vector<Image> appIcons;
        for (int app = 0; app < 6; ++app) {
            const int side = app % 2 ? 64 : 128;
            std::vector<std::uint8_t> bytes;
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    const auto a = static_cast<std::uint8_t>(x < 4 || y < 4 || x >= side - 4 || y >= side - 4 ? 90 : 255);
                    const auto shade = [&](int v) { return static_cast<std::uint8_t>(v % 256 * a / 255); };
                    for (const std::uint8_t c : {shade(app * 71 + x), shade(app * 149 + 2 * y), shade(x * y), a})
                        bytes.push_back(c);
                }
            appIcons.push_back(Image::rgba(side, side, std::move(bytes)));
        }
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
                    if (icons) window.icon = appIcons[static_cast<std::size_t>(w)];
                    // Minimized windows show their icons dimmed.
                    window.minimized = icons && w == 5 && d % 2 == 1;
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
        {"a card with images", Rect{20.3, 14.7, 247.4, 232.15}, true, 2},
        {"a card with images at 1.5×", Rect{20.3, 14.7, 247.4, 232.15}, true, 1.5},
    };
    for (const auto& scene : scenes) {
        const ViewNode tree = bandScene(scene.card, scene.images);
        const PlacedNode placed = ViewLayout::layout(tree, std::nullopt, text);
        expectBandsAsOne(placed, text, {300, 260}, scene.scale, {2, 3, 4, 5, 7, 9}, scene.name);
    }
}

// An image lies on whole pixels, drawn from its copy scaled to them: a
// band's edge through it, or through a group holding it, draws it as on one
// thread. So images of every kind, moved by fractions of a point across
// each even split, and a column of them from top to bottom, draw the same.
TEST(ViewRenderBands, ImagesInBandsAreTheirRenderOnOneThread) {
    TextSystem text;
    for (const double shift : {0.0, -60.35, 4.8, 17.45, 33.1}) {
        const ViewNode tree = imageScene(shift);
        const PlacedNode placed = ViewLayout::layout(tree, std::nullopt, text);
        for (const double scale : {2.0, 1.5})
            expectBandsAsOne(placed, text, {300, 260}, scale, {2, 3, 4, 5, 7, 9},
                             "images " + std::to_string(shift) + " lower at " + std::to_string(scale) + "×");
    }
    ViewNode column;
    column.kind = ViewNode::Kind::vstack;
    column.fixedWidth = 300;
    column.fixedHeight = 260;
    for (int i = 0; i < 12; ++i) column.children.push_back(picture(40.3, 22.7, i % 2 == 0, i % 3 ? 1 : 0.3, 64, 64));
    const PlacedNode placed = ViewLayout::layout(column, std::nullopt, text);
    expectBandsAsOne(placed, text, {300, 260}, 2, {2, 4}, "a column of images");
}

/// `pixels` (w × h) as Cairo scales it to `width` × `height` at the origin
/// and lays it over `under` at whole device pixels (x, y): the picture an
/// image drawn there is to give.
std::vector<std::uint32_t> scaledOnto(ViewSurface& under, const std::vector<std::uint32_t>& pixels, int w, int h,
                                      bool smoothed, int x, int y, int width, int height) {
    cairo_surface_t* source = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(pixels.data())), CAIRO_FORMAT_ARGB32, w, h, w * 4);
    cairo_surface_t* scaled = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(scaled);
    cairo_scale(cr, double(width) / w, double(height) / h);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), smoothed ? CAIRO_FILTER_BEST : CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_destroy(cr);
    cr = cairo_create(under.cairo());
    cairo_set_source_surface(cr, scaled, x, y);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(scaled);
    cairo_surface_destroy(source);
    cairo_surface_flush(under.cairo());
    return under.pixels();
}

// An image is drawn as its copy scaled to the frame's size in device pixels,
// laid on at the whole pixel nearest the frame's origin: moved by less than
// half a pixel it draws the same, by whole pixels the same pixels moved, and
// its copy is scaled once for all its places. New pixels at the address of
// an image gone are scaled afresh.
TEST(ViewRendererImages, AnImageIsItsCopyScaledOnceLaidOnWholePixels) {
    TextSystem text;
    const auto render = [&](const ViewNode& image, Size size, double scale) {
        ViewNode root;
        root.kind = ViewNode::Kind::zstack;
        root.alignment = ViewNode::Alignment::topLeading;
        root.fixedWidth = size.width;
        root.fixedHeight = size.height;
        root.children.push_back(image);
        const PlacedNode placed = ViewLayout::layout(root, std::nullopt, text);
        ViewSurface surface(size, scale);
        ViewRenderer::render(surface, placed, text);
        return surface.pixels();
    };
    const struct {
        Rect frame;
        double scale;
        bool smoothed;
        int x, y, width, height;
    } cases[] = {
        // 20.6, 21.4, 66.2 × 41.8 device pixels.
        {{10.3, 10.7, 33.1, 20.9}, 2, true, 21, 21, 66, 42},
        {{10.4, 10.6, 33.1, 20.9}, 2, true, 21, 21, 66, 42},
        {{11.3, 12.7, 33.1, 20.9}, 2, true, 23, 25, 66, 42},
        {{10.3, 10.7, 33.1, 20.9}, 1.5, false, 15, 16, 50, 31},
        {{4.2, 3.9, 3.1, 2.2}, 1, true, 4, 4, 3, 2},
    };
    for (const auto& c : cases) {
        const ViewNode image = placedPicture(c.frame, c.smoothed);
        ViewSurface want({80, 60}, c.scale);
        const auto expected =
            scaledOnto(want, *image.image, image.imageWidth, image.imageHeight, c.smoothed, c.x, c.y, c.width, c.height);
        EXPECT_EQ(differingRows(expected, render(image, {80, 60}, c.scale), want.pixelWidth()), "")
            << c.frame.minX() << ", " << c.frame.minY() << " at " << c.scale << "×";
    }
    const ViewNode image = placedPicture({10.3, 10.7, 33.1, 20.9}, true);
    const std::uint64_t once = ScaledImages::shared().made();
    for (const double dx : {0.0, 0.1, 5.25, 17.5}) {
        ViewNode moved = image;
        moved.placedAt = image.placedAt->offsetBy(dx, 0);
        render(moved, {80, 60}, 2);
    }
    EXPECT_EQ(ScaledImages::shared().made() - once, 1u);

    // Each round's pixels freed after it, so that the next may take their address.
    for (int round = 0; round < 3; ++round) {
        ViewNode swapped = placedPicture({10.3, 10.7, 33.1, 20.9}, true);
        auto pixels = std::make_shared<std::vector<std::uint32_t>>(*swapped.image);
        for (std::uint32_t& p : *pixels) {
            if (round == 1) p = (p & 0xff00ff00) | (p >> 16 & 0xff) | (p & 0xff) << 16;
            if (round == 2) p = (p & 0xffff0000) | (p >> 8 & 0xff) | (p & 0xff) << 8;
        }
        swapped.image = pixels;
        ViewSurface want({80, 60}, 2);
        const auto expected = scaledOnto(want, *pixels, 7, 5, true, 21, 21, 66, 42);
        EXPECT_EQ(differingRows(expected, render(swapped, {80, 60}, 2), want.pixelWidth()), "") << "round " << round;
    }
}

TEST(ViewRenderBands, CutsSplitEvenly) {
    EXPECT_EQ(ViewRenderBands::cuts(1800, 4), (std::vector<int>{450, 900, 1350}));
    EXPECT_EQ(ViewRenderBands::cuts(1801, 2), std::vector<int>{900});
    EXPECT_EQ(ViewRenderBands::cuts(1800, 1), std::vector<int>{});
    // More bands than rows: each band a row at least.
    EXPECT_EQ(ViewRenderBands::cuts(3, 9), (std::vector<int>{1, 2}));
}

// Each frame's cuts go half the way towards sharing out the last frame's
// work evenly, taken to lie evenly over each band's rows; a frame whose
// times cannot tell gives the even split.
TEST(ViewRenderBands, CutsFollowTheLastFramesWork) {
    const std::vector<int> even{450, 900, 1350};
    // The first band's rows held half the work of each other's.
    EXPECT_EQ(ViewRenderBands::balanced(1800, even, {2, 4, 4, 4}), (std::vector<int>{534, 956, 1378}));
    EXPECT_EQ(ViewRenderBands::balanced(1800, even, {1, 1, 1, 1}), even);
    EXPECT_EQ(ViewRenderBands::balanced(1800, even, {1, 0, 1, 1}), even) << "a band not timed";
    EXPECT_EQ(ViewRenderBands::balanced(1800, {450, 900}, {1, 1, 1, 1}), even) << "cuts of another count";
    EXPECT_EQ(ViewRenderBands::balanced(1800, {900, 450, 1350}, {1, 2, 3, 4}), even) << "cuts out of order";
    // All the work in the top third: frame after frame, the bands' shares come even.
    const auto work = [](int from, int to) { return std::max(0, std::min(to, 600) - from) + 0.01 * (to - from); };
    std::vector<int> cuts = even;
    std::vector<double> times(4);
    for (int frame = 0; frame < 12; ++frame) {
        for (std::size_t b = 0; b < 4; ++b)
            times[b] = work(b == 0 ? 0 : cuts[b - 1], b == 3 ? 1800 : cuts[b]);
        cuts = ViewRenderBands::balanced(1800, cuts, times);
    }
    for (std::size_t b = 0; b < 4; ++b) {
        const double share = work(b == 0 ? 0 : cuts[b - 1], b == 3 ? 1800 : cuts[b]);
        EXPECT_NEAR(share, work(0, 1800) / 4, work(0, 1800) / 40) << "band " << b;
    }
}

TEST(ViewRenderBands, TheSwitcherCardAndTheControlGalleryInBandsAreTheirRenderOnOneThread) {
    {
        Card card(8, {1440, 900});
        expectBandsAsOne(card.host.tree(), card.text, {1440, 900}, 2, {2, 4, 5}, "the switcher's card");
    }
    {
        Card card(8, {1440, 900}, true);
        expectBandsAsOne(card.host.tree(), card.text, {1440, 900}, 2, {2, 4, 5}, "the switcher's card with icons");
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
