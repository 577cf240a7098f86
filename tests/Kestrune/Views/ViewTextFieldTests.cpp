#include "Kestrune/Views/TextSystem.hpp"
#include "Kestrune/Views/ViewLayout.hpp"
#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewRenderer.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "Kestrune/Views/ViewTextField.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

// A text field being typed into shows where typing goes in: its whole text,
// its end in view, and the caret there; one without focus cuts its text.

namespace kestrune {
namespace {

const PlacedNode* fieldPart(const PlacedNode& placed, const std::string& id) {
    if (placed.node && placed.node->id == id) return &placed;
    for (const auto& child : placed.children)
        if (const auto* found = fieldPart(child, id)) return found;
    return nullptr;
}

struct FieldScene {
    TextSystem text;
    ViewEnvironment environment;
    std::string typed;
    bool focused = true;

    ViewNode node(const std::string& placeholder = "Name") {
        ViewTextField field;
        field.id = "field";
        field.placeholder = placeholder;
        field.width = 120;
        field.binding = ViewBinding<std::string>::of(typed);
        field.focus = ViewBinding<bool>::of(focused);
        return field.node(environment);
    }
    void type(const std::string& characters) {
        PanelEvent key;
        key.kind = PanelEvent::Kind::keyDown;
        key.characters = characters;
        ViewTextField field;
        field.binding = ViewBinding<std::string>::of(typed);
        ASSERT_TRUE(field.key(key));
    }
};

TEST(ViewTextField, AFocusedFieldKeepsItsEndAndTheCaretInViewWithoutCuttingItsText) {
    FieldScene scene;
    scene.typed = "a long name typed into a narrow field";
    for (const char* more : {"", "s", "!"}) {
        scene.type(more[0] ? more : " ");
        const ViewNode root = scene.node();
        const PlacedNode placed = ViewLayout::layout(root, std::nullopt, scene.text);
        const PlacedNode* shown = fieldPart(placed, "field.text");
        const PlacedNode* caret = fieldPart(placed, "field.caret");
        ASSERT_TRUE(shown && caret);
        EXPECT_FALSE(shown->node->text->maxWidth) << "the whole text, no ellipsis";
        EXPECT_EQ(scene.text.plainText(*shown->node->text), scene.typed);
        // The text runs out past the field's leading edge and ends at the caret, inside the trailing padding.
        const double innerEnd = placed.frame.maxX() - 6;
        EXPECT_LT(shown->frame.minX(), placed.frame.minX());
        EXPECT_NEAR(caret->frame.minX(), shown->frame.maxX(), 1e-9);
        EXPECT_NEAR(caret->frame.maxX(), innerEnd, 1e-9) << more;
        EXPECT_GT(caret->frame.height(), 10);
    }

    // Not focused: cut at the tail as before, and no caret.
    scene.focused = false;
    const ViewNode unfocusedRoot = scene.node();
    const PlacedNode unfocused = ViewLayout::layout(unfocusedRoot, std::nullopt, scene.text);
    EXPECT_EQ(fieldPart(unfocused, "field.caret"), nullptr);
    EXPECT_EQ(fieldPart(unfocused, "field.text")->node->text->maxWidth, 108);
}

TEST(ViewTextField, AShortOrEmptyFocusedTextShowsTheCaretAtItsInsertionPoint) {
    FieldScene scene;
    // Empty: the caret over the placeholder's first point, the placeholder where it stood unfocused.
    scene.focused = false;
    const ViewNode unfocused = scene.node();
    const PlacedNode before = ViewLayout::layout(unfocused, std::nullopt, scene.text);
    scene.focused = true;
    const ViewNode focused = scene.node();
    const PlacedNode empty = ViewLayout::layout(focused, std::nullopt, scene.text);
    const PlacedNode* placeholder = fieldPart(empty, "field.text");
    EXPECT_EQ(scene.text.plainText(*placeholder->node->text), "Name");
    EXPECT_NEAR(placeholder->frame.minX(), fieldPart(before, "field.text")->frame.minX(), 1e-9);
    EXPECT_NEAR(fieldPart(empty, "field.caret")->frame.minX(), placeholder->frame.minX(), 1e-9);

    // Short: the text where it stood, the caret just after it, drawn in the text's colour.
    scene.typed = "Desk";
    const ViewNode typed = scene.node();
    const PlacedNode shortText = ViewLayout::layout(typed, std::nullopt, scene.text);
    const PlacedNode* shown = fieldPart(shortText, "field.text");
    const PlacedNode* caret = fieldPart(shortText, "field.caret");
    EXPECT_NEAR(shown->frame.minX(), shortText.frame.minX() + 6, 1e-9);
    EXPECT_NEAR(caret->frame.minX(), shown->frame.maxX(), 1e-9);

    ViewSurface surface(shortText.frame.size, 2);
    ViewRenderer::render(surface, shortText, scene.text);
    surface.flush();
    const ViewColor ink = ViewPalette::of(scene.environment).text;
    const int column = static_cast<int>(std::floor(caret->frame.midX() * 2));
    const int middle = static_cast<int>(std::floor(caret->frame.midY() * 2));
    const std::uint32_t pixel = surface.row(middle)[column];
    // Premultiplied: the ink's alpha over the field's white.
    const auto grey = static_cast<std::uint32_t>(std::lround(255 * (1 - ink.alpha)));
    EXPECT_NEAR(static_cast<double>(pixel & 0xff), grey, 2) << std::hex << pixel;
}

}  // namespace
}  // namespace kestrune
