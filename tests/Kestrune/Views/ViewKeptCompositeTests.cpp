#include "Kestrune/Views/ViewHost.hpp"
#include "tests/Kestrune/Views/KeptFrame.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace kestrune {
namespace {

struct CompositeLook {
    Point card{20, 10};
    double dim = 0.5;
    ViewColor band{0.2, 0.5, 0.9, 0.6};
    ViewColor plate{1, 1, 1, 0.1};
};

ViewNode fillBox(std::string id, Rect at, ViewColor fill, double radius) {
    ViewNode node;
    node.kind = ViewNode::Kind::box;
    node.id = std::move(id);
    node.placedAt = at;
    node.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, radius, fill, std::nullopt, 0, {}});
    return node;
}

/// The panel every scene here draws on: 240 by 120, a dark rounded backdrop.
ViewNode panelRoot() {
    ViewNode root;
    root.kind = ViewNode::Kind::zstack;
    root.id = "root";
    root.alignment = ViewNode::Alignment::topLeading;
    root.fixedWidth = 240;
    root.fixedHeight = 120;
    root.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 10, ViewColor{0.1, 0.1, 0.12, 0.85}, std::nullopt, 0, {}});
    return root;
}

/// A panel with a plate over its top half and a band over its bottom, and a
/// translucent card (a fill, a border and a caption in a group) moved over them.
ViewNode compositeScene(const CompositeLook& look) {
    ViewNode root = panelRoot();
    root.children.push_back(fillBox("plate", {5, 5, 230, 50}, look.plate, 8));
    root.children.push_back(fillBox("band", {5, 62, 230, 50}, look.band, 8));
    ViewNode card = fillBox("card", {look.card.x, look.card.y, 60, 34}, ViewColor{1, 1, 1, 0.3}, 6);
    card.kind = ViewNode::Kind::zstack;
    card.backgrounds.front().stroke = ViewColor{1, 1, 1, 0.8};
    card.backgrounds.front().strokeWidth = 1;
    card.opacity = look.dim;
    ViewNode caption;
    caption.kind = ViewNode::Kind::text;
    caption.id = "caption";
    caption.text = ViewText{{TextRun{"Window", 11, FontWeight::regular, 0}}, std::nullopt};
    card.children.push_back(std::move(caption));
    root.children.push_back(std::move(card));
    return root;
}

// A translucent card moved by whole pixels is composited from its kept
// picture, and over the same pixels at the same opacity what the composite
// made is copied in again. Each step changes one input of that result (the
// pixels under it where it lands, its opacity, the pixels under it where it
// stays) and must draw as a whole draw does.
TEST(ViewKeptComposite, ACardMovedOverOtherPixelsOrFadedIsCompositedAgain) {
    const TextSystem text;
    CompositeLook look;
    ViewHost host(text, [] { return 0.0; });
    host.setRoot([&] { return compositeScene(look); });
    // The whole draws are made apart: drawn by `host`, they would keep its pictures afresh.
    ViewHost whole(text, [] { return 0.0; });
    whole.setRoot([&] { return compositeScene(look); });
    KeptFrame frame{host, {240, 120}};
    frame.wholeFrom = &whole;
    ASSERT_TRUE(frame.redrawMatchesWhole());

    const struct {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"moved along the plate", [&] { look.card.x = 30; }},
        {"moved along the plate again", [&] { look.card.x = 60; }},
        {"moved back to where it was", [&] { look.card.x = 30; }},
        {"moved half onto the band", [&] { look.card.y = 40; }},
        {"moved along the band", [&] { look.card.x = 100; }},
        {"faded where it stays", [&] { look.dim = 0.3; }},
        {"moved back along the band at that opacity", [&] { look.card.x = 30; }},
        {"the band's colour changed under it", [&] { look.band = ViewColor{0.9, 0.3, 0.2, 0.6}; }},
        {"moved onto the plate", [&] { look.card.y = 10; }},
        {"the plate's colour changed under it", [&] { look.plate = ViewColor{0.4, 1, 0.4, 0.2}; }},
        {"moved along the plate once more", [&] { look.card.x = 60; }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        host.rebuild();
        whole.rebuild();
        EXPECT_TRUE(frame.redrawMatchesWhole());
        EXPECT_TRUE(frame.bounded);
    }
}

/// A translucent card whose rounded clip cuts the square it holds when the
/// card is shorter than the square (an icon's placeholder in a short tile).
struct CutSquareLook {
    double cardHeight = 12;
    double squareY = -3;
    double dim = 0.6;
};

ViewNode cutSquareScene(const CutSquareLook& look) {
    ViewNode root = panelRoot();
    ViewNode card = fillBox("card", {30, 40, 50, look.cardHeight}, ViewColor{1, 1, 1, 0.1}, 5);
    card.kind = ViewNode::Kind::zstack;
    card.alignment = ViewNode::Alignment::topLeading;
    card.clipShape = card.backgrounds.front();
    card.overlays.push_back(ViewShape{ShapeKind::roundedRect, 5, std::nullopt, ViewColor{1, 1, 1, 0.14}, 0.5, {}});
    card.opacity = look.dim;
    card.children.push_back(fillBox("square", {6, look.squareY, 18, 18}, ViewColor{1, 1, 1, 0.16}, 3));
    root.children.push_back(std::move(card));
    return root;
}

// A leaf of shapes that its parent's clip cuts takes the clip from its
// shapes' coverage within it: each step, the card resized past the square
// and the square moved across its edge, draws as a whole draw does, and the
// square paints nothing outside the card.
TEST(ViewKeptComposite, ALeafCutByItsParentsClipIsDrawnWithinIt) {
    const TextSystem text;
    CutSquareLook look;
    ViewHost host(text, [] { return 0.0; });
    host.setRoot([&] { return cutSquareScene(look); });
    ViewHost whole(text, [] { return 0.0; });
    whole.setRoot([&] { return cutSquareScene(look); });
    KeptFrame frame{host, {240, 120}};
    frame.wholeFrom = &whole;
    ASSERT_TRUE(frame.redrawMatchesWhole());

    const struct {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"the card taller than the square", [&] { look.cardHeight = 31.5; }},
        {"the card short again", [&] { look.cardHeight = 12; }},
        {"the square moved down across the card's edge", [&] { look.squareY = 2.5; }},
        {"faded", [&] { look.dim = 0.24; }},
        {"the card taller again", [&] { look.cardHeight = 31.5; }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        host.rebuild();
        whole.rebuild();
        EXPECT_TRUE(frame.redrawMatchesWhole());
    }

    // Cut: above the short card, the square's column shows the panel alone.
    look = CutSquareLook{};
    host.rebuild();
    ViewSurface cut({240, 120}, 2);
    host.render(cut);
    look.squareY = 100;
    host.rebuild();
    ViewSurface away({240, 120}, 2);
    host.render(away);
    const auto width = static_cast<std::size_t>(cut.pixelWidth());
    for (int y = 2 * 37; y < 2 * 39; ++y)
        for (int x = 2 * 38; x < 2 * 52; ++x)
            EXPECT_EQ(cut.pixels()[static_cast<std::size_t>(y) * width + x],
                      away.pixels()[static_cast<std::size_t>(y) * width + x])
                << x << ", " << y;
}

struct PlateLook {
    double y = 10;
    double height = 24;
    ViewColor plate{1, 1, 1, 0.1};
    ViewColor stripe{0.9, 0.6, 0.1, 0.7};
};

/// A wide plate moved over a panel with a stripe drawn under it.
ViewNode plateScene(const PlateLook& look) {
    ViewNode root = panelRoot();
    root.children.push_back(fillBox("stripe", {0, 90, 240, 8}, look.stripe, 0));
    ViewNode plate = fillBox("plate", {5, look.y, 230, look.height}, look.plate, 8);
    plate.backgrounds.front().stroke = ViewColor{1, 1, 1, 0.3};
    plate.backgrounds.front().strokeWidth = 0.5;
    root.children.push_back(std::move(plate));
    return root;
}

// A wide plate drawn straight keeps what it made of the pixels under it; moved
// by whole pixels over the same pixels it is copied in. Each step changes one
// input of that result (its pixel phase, the pixels under it where it lands,
// its colour, the pixels under it where it stays) and must draw as a whole draw does.
TEST(ViewKeptComposite, AWidePlateMovedOverOtherPixelsOrRepaintedIsDrawnAgain) {
    const TextSystem text;
    PlateLook look;
    ViewHost host(text, [] { return 0.0; });
    host.setRoot([&] { return plateScene(look); });
    KeptFrame frame{host, {240, 120}};
    ASSERT_TRUE(frame.redrawMatchesWhole());

    const struct {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"moved down", [&] { look.y = 20; }},
        {"moved down again", [&] { look.y = 30; }},
        {"moved by a fraction of a pixel", [&] { look.y = 30.25; }},
        {"moved down at that phase", [&] { look.y = 40.25; }},
        {"moved back to a whole pixel", [&] { look.y = 40; }},
        {"moved onto the stripe", [&] { look.y = 75; }},
        {"moved along the stripe", [&] { look.y = 80; }},
        {"repainted where it stays", [&] { look.plate = ViewColor{0.3, 0.9, 0.5, 0.2}; }},
        {"the stripe repainted under it", [&] { look.stripe = ViewColor{0.2, 0.3, 0.9, 0.7}; }},
        {"moved off the stripe", [&] { look.y = 40; }},
        // Resized at each change, it keeps no pixels until it draws the same twice.
        {"taller", [&] { look.height = 30; }},
        {"shorter", [&] { look.height = 24; }},
        {"taller again", [&] { look.height = 30; }},
        {"moved at that height", [&] { look.y = 30; }},
        {"moved back at that height", [&] { look.y = 40; }},
        {"the stripe repainted under it again", [&] { look.stripe = ViewColor{0.9, 0.6, 0.1, 0.7}; }},
        {"shorter over the stripe", [&] { look.height = 24; look.y = 72; }},
        {"moved off the stripe at that height", [&] { look.y = 40; }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        host.rebuild();
        EXPECT_TRUE(frame.redrawMatchesWhole());
        EXPECT_TRUE(frame.bounded);
    }
}

struct KeptCardLook {
    Rect at{20, 10, 80, 40};
    ViewColor fill{1, 1, 1, 0.3};
    ViewColor caption{1, 1, 1, 1};
};

/// A translucent card centred in a holder that fills what it is placed in.
std::shared_ptr<const ViewNode> keptCard(ViewColor fill) {
    ViewNode holder;
    holder.kind = ViewNode::Kind::zstack;
    holder.id = "holder";
    holder.fillsWidth = true;
    holder.fillsHeight = true;
    ViewNode card = fillBox("card", {0, 0, 0, 0}, fill, 6);
    card.placedAt.reset();
    card.kind = ViewNode::Kind::zstack;
    card.fixedWidth = 50;
    card.fixedHeight = 24;
    card.backgrounds.front().stroke = ViewColor{1, 1, 1, 0.8};
    card.backgrounds.front().strokeWidth = 1;
    card.opacity = 0.5;
    ViewNode caption;
    caption.kind = ViewNode::Kind::text;
    caption.id = "caption";
    caption.text = ViewText{{TextRun{"Window", 11, FontWeight::regular, 0}}, std::nullopt};
    card.children.push_back(std::move(caption));
    holder.children.push_back(std::move(card));
    return std::make_shared<const ViewNode>(std::move(holder));
}

/// The kept card, placed by a stack of its own over a panel with a band.
ViewNode keptCardScene(const KeptCardLook& look, const std::shared_ptr<const ViewNode>& subtree) {
    ViewNode root = panelRoot();
    root.children.push_back(fillBox("band", {5, 62, 230, 50}, ViewColor{0.2, 0.5, 0.9, 0.6}, 8));
    ViewNode mover;
    mover.kind = ViewNode::Kind::zstack;
    mover.id = "mover";
    mover.placedAt = look.at;
    mover.foreground = look.caption;
    mover.children.push_back(keptNode(subtree));
    root.children.push_back(std::move(mover));
    return root;
}

// A translucent card inside a kept subtree keys its picture by the subtree,
// the card and its place there: moved with it, it composites from the
// picture; each step changes one input of that (the pixels under it, the
// subtree made again, the size it is laid out at, the colour it inherits)
// and must draw as a whole draw does.
TEST(ViewKeptComposite, ACardInAKeptSubtreeIsDrawnAgainWhenTheSubtreeOrItsPlaceInItChanges) {
    const TextSystem text;
    KeptCardLook look;
    auto subtree = keptCard(look.fill);
    ViewHost host(text, [] { return 0.0; });
    host.setRoot([&] { return keptCardScene(look, subtree); });
    KeptFrame frame{host, {240, 120}};
    ASSERT_TRUE(frame.redrawMatchesWhole());

    const struct {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"moved by whole points", [&] { look.at.origin = {40, 14}; }},
        {"moved again", [&] { look.at.origin = {60, 14}; }},
        {"moved onto the band", [&] { look.at.origin = {60, 60}; }},
        {"made again in another fill", [&] { subtree = keptCard(ViewColor{0.9, 0.4, 0.2, 0.5}); }},
        {"moved off the band", [&] { look.at.origin = {60, 14}; }},
        {"laid out wider", [&] { look.at.size = {100, 40}; }},
        {"moved at that size", [&] { look.at.origin = {30, 14}; }},
        {"its caption's colour from above", [&] { look.caption = ViewColor{1, 0.8, 0.2, 1}; }},
        {"moved with that colour", [&] { look.at.origin = {50, 14}; }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        host.rebuild();
        EXPECT_TRUE(frame.redrawMatchesWhole());
        EXPECT_TRUE(frame.bounded);
    }
}

struct ChipLook {
    Point at{20, 10};
    ViewColor band{0.2, 0.5, 0.9, 0.6};
    std::string caption = "Window";
    ViewColor inherited{1, 1, 1, 1};
};

/// A small opaque chip (a fill, a border and a caption) over a panel with a
/// band, placed by a stack that gives it its text colour.
ViewNode chipScene(const ChipLook& look) {
    ViewNode root = panelRoot();
    root.children.push_back(fillBox("band", {5, 62, 230, 50}, look.band, 8));
    ViewNode chip = fillBox("chip", {0, 0, 60, 24}, ViewColor{1, 1, 1, 0.3}, 6);
    chip.kind = ViewNode::Kind::zstack;
    chip.backgrounds.front().stroke = ViewColor{1, 1, 1, 0.8};
    chip.backgrounds.front().strokeWidth = 1;
    ViewNode caption;
    caption.kind = ViewNode::Kind::text;
    caption.id = "chip-caption";
    caption.text = ViewText{{TextRun{look.caption, 11, FontWeight::regular, 0}}, std::nullopt};
    chip.children.push_back(std::move(caption));
    ViewNode mover;
    mover.kind = ViewNode::Kind::zstack;
    mover.id = "chip-mover";
    mover.placedAt = Rect{look.at.x, look.at.y, 60, 24};
    mover.foreground = look.inherited;
    mover.children.push_back(std::move(chip));
    root.children.push_back(std::move(mover));
    return root;
}

// In a redraw of every pixel a small subtree drawn at full opacity is copied
// in from what it made where it paints the same over the same pixels at the
// same pixel phase: each step changes one input of that (the pixels under
// it, its caption, its pixel phase, the colour it inherits), and the panel's
// frame drawn whole again must be a fresh draw's that keeps nothing.
TEST(ViewKeptComposite, ASmallSubtreeInAWholeRedrawIsCopiedOnlyWhereItPaintsTheSameOverTheSamePixels) {
    const TextSystem text;
    ChipLook look;
    ViewHost host(text, [] { return 0.0; });
    host.setRoot([&] { return chipScene(look); });
    host.rebuild();
    const auto kept = KeptFrame::fresh({240, 120}, 2);
    const struct {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"drawn first", [] {}},
        {"drawn again unchanged", [] {}},
        {"moved by whole points", [&] { look.at = {40, 14}; }},
        {"moved onto the band", [&] { look.at = {40, 70}; }},
        {"the band's colour changed under it", [&] { look.band = ViewColor{0.9, 0.3, 0.2, 0.6}; }},
        {"its caption changed", [&] { look.caption = "Mail"; }},
        {"moved by a fraction of a pixel", [&] { look.at = {40.25, 70}; }},
        {"moved at that phase", [&] { look.at = {50.25, 70}; }},
        {"its text colour from above", [&] { look.inherited = ViewColor{1, 0.8, 0.2, 1}; }},
        {"back off the band", [&] { look.at = {40, 14}; }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        host.rebuild();
        kept->redraw({{0, 0, kept->pixelWidth(), kept->pixelHeight()}}, [&](cairo_t* cr) { host.draw(cr); });
        const auto fresh = KeptFrame::fresh({240, 120}, 2);
        host.render(*fresh);
        EXPECT_TRUE(KeptFrame::samePixels(*kept, *fresh));
    }
}

}  // namespace
}  // namespace kestrune
