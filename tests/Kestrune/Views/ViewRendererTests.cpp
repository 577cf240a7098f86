#include "Kestrune/Views/ViewLayout.hpp"
#include "Kestrune/Views/ViewRenderer.hpp"

#include <gtest/gtest.h>

#include <cairo.h>

#include <string>
#include <vector>

namespace kestrune {
namespace {

ViewShape roundedFill(double radius, std::optional<ViewColor> fill, std::optional<ViewMaterial> material = std::nullopt) {
    ViewShape shape;
    shape.kind = ShapeKind::roundedRect;
    shape.cornerRadius = radius;
    shape.fill = fill;
    shape.material = material;
    return shape;
}

ViewNode box(double width, double height, ViewColor fill) {
    ViewNode node;
    node.kind = ViewNode::Kind::box;
    node.fixedWidth = width;
    node.fixedHeight = height;
    node.backgrounds = {roundedFill(6, fill)};
    return node;
}

struct CardCase {
    std::string name;
    /// The backdrop's frame; none: no backdrop.
    std::optional<Rect> backdrop;
    std::optional<ViewShadow> shadow;
    double cardRadius;
    /// The card's frame.
    Rect panel{20.5, 16, 197, 146};
    /// The card's padding: as wide as its corners' radius, what it holds keeps inside its clip.
    double inset = 0;
};

/// A panel's card as the switcher draws one: a dimmed backdrop, the card's
/// shadow, material, tint, clip and border, a header and a faded column of boxes.
ViewNode cardScene(const CardCase& c) {
    ViewNode root;
    root.kind = ViewNode::Kind::zstack;
    root.alignment = ViewNode::Alignment::topLeading;
    root.fixedWidth = 240;
    root.fixedHeight = 180;
    if (c.backdrop) {
        ViewNode dim;
        dim.id = "dim";
        dim.kind = ViewNode::Kind::box;
        dim.placedAt = *c.backdrop;
        dim.backgrounds = {roundedFill(0, ViewColor{0, 0, 0, 0.42})};
        root.children.push_back(std::move(dim));
    }
    ViewNode panel;
    panel.id = "panel";
    panel.kind = ViewNode::Kind::vstack;
    panel.alignment = ViewNode::Alignment::topLeading;
    panel.placedAt = c.panel;
    panel.fixedWidth = c.panel.width();
    panel.fixedHeight = c.panel.height();
    panel.backgrounds = {roundedFill(c.cardRadius, ViewColor{0.11, 0.11, 0.13, 0.4}, ViewMaterial::ultraThin)};
    ViewShape border = roundedFill(c.cardRadius, std::nullopt);
    border.stroke = ViewColor{1, 1, 1, 0.16};
    border.strokeWidth = 0.75;
    panel.overlays = {border};
    panel.clipShape = roundedFill(c.cardRadius, std::nullopt);
    panel.shadow = c.shadow;
    panel.padding = {c.inset, c.inset, c.inset, c.inset};
    ViewNode title;
    title.kind = ViewNode::Kind::text;
    title.text = ViewText{{TextRun{"Desktop 1"}}, std::nullopt};
    panel.children.push_back(std::move(title));
    ViewNode column;
    column.id = "column";
    column.kind = ViewNode::Kind::vstack;
    column.spacing = 4;
    column.fillsWidth = true;
    column.gradientMask = ViewGradientMask{false, 12, 12};
    for (int i = 0; i < 5; ++i) column.children.push_back(box(150, 22, ViewColor{1, 1, 1, 0.08 + 0.05 * i}));
    panel.children.push_back(std::move(column));
    root.children.push_back(std::move(panel));
    return root;
}

// A render no longer clears its surface and then fills a backdrop over
// every pixel: the fill is mixed into the value the pixels are owed, and
// the card's shadow, material and tint into that value where they cover
// whole, written once; only the rims are drawn. The pixels are those of the
// same tree drawn onto cleared pixels, also when no fill covers all of them,
// at whole pixels and across them.
TEST(ViewRenderer, ARenderGivesTheTreeDrawnOntoClearedPixels) {
    const std::vector<CardCase> cases{
        {"a card over a backdrop", Rect{0, 0, 240, 180}, ViewShadow{{0, 0, 0, 0.45}, 24, 0, 10}, 16},
        {"a card without a shadow", Rect{0, 0, 240, 180}, std::nullopt, 12},
        {"a card over clear pixels", std::nullopt, ViewShadow{{0, 0, 0, 0.45}, 16, 0, 6}, 16},
        {"a backdrop short of the edges", Rect{4, 0, 236, 180}, ViewShadow{{0, 0, 0, 0.3}, 10, 2, 4}, 20},
        {"a card at whole points", Rect{0, 0, 240, 180}, ViewShadow{{0, 0, 0, 0.45}, 40, 0, 20}, 12,
         Rect{20, 4, 200, 170}, 12},
        {"a card across pixels", Rect{0, 0, 240, 180}, ViewShadow{{0, 0, 0, 0.45}, 24, 0.3, 10.1}, 16,
         Rect{20.3, 4.7, 197.4, 170.15}, 16},
        {"a card past the edges", Rect{0, 0, 240, 180}, ViewShadow{{0, 0, 0, 0.45}, 40, 0, 20}, 16,
         Rect{-10.25, 30.6, 230, 160}, 16},
    };
    TextSystem text;
    for (const CardCase& c : cases) {
        const ViewNode scene = cardScene(c);
        const PlacedNode placed = ViewLayout::layout(scene, std::nullopt, text);
        ViewSurface rendered({240, 180}, 2);
        // Stale pixels first: a render must write every one of them.
        rendered.clear();
        {
            cairo_t* cr = cairo_create(rendered.cairo());
            cairo_set_source_rgba(cr, 0.3, 0.6, 0.2, 0.7);
            cairo_paint(cr);
            cairo_destroy(cr);
        }
        ViewRenderer::render(rendered, placed, text);
        ViewSurface drawn({240, 180}, 2);
        cairo_t* cr = cairo_create(drawn.cairo());
        cairo_rectangle(cr, 0, 0, drawn.pixelWidth(), drawn.pixelHeight());
        cairo_clip(cr);
        cairo_scale(cr, 2, 2);
        ViewRenderer::draw(cr, placed, text);
        cairo_destroy(cr);
        const auto want = drawn.pixels(), got = rendered.pixels();
        ASSERT_EQ(want.size(), got.size()) << c.name;
        std::size_t differing = 0;
        for (std::size_t i = 0; i < want.size(); ++i) differing += want[i] != got[i];
        EXPECT_EQ(differing, 0u) << c.name;
    }
}

}  // namespace
}  // namespace kestrune
