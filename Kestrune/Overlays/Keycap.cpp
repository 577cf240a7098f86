/*
 * Draws a chord as a row of keycap nodes. ChordView turns the chord into tokens, decides for each
 * whether it is lit, and has a KeycapView build the node; the token's id serves as both the node's
 * suffix and its place in the victory sequence. Nothing is kept between builds, so lighting and
 * popping follow entirely from the values set before the call.
 */
#include "Kestrune/Overlays/Keycap.hpp"

#include "Kestrune/Views/UX.hpp"
#include "Kestrune/Views/ViewPhasePop.hpp"

#include <array>
#include <memory>
#include <utility>

namespace kestrune {

ViewNode KeycapView::build(const std::string& id, ViewColor accent) const {
    ViewNode text;
    text.kind = ViewNode::Kind::text;
    text.id = id + ".label";
    TextRun run{label, prominent ? 17.0 : 13.0, FontWeight::semibold, 0};
    run.design = TextDesign::rounded;
    run.monospacedDigits = true;
    text.text = ViewText{{run}, std::nullopt};
    // Lit wins over ghost: a ghost cap whose key is held shows the lit face.
    text.foreground = lit ? UX::white : ghost ? UX::textTertiary : UX::textPrimary;

    // The minimum frame around the text, content centred.
    ViewNode framed;
    framed.kind = ViewNode::Kind::zstack;
    framed.minWidth = prominent ? 30 : 22;
    framed.minHeight = prominent ? 36 : 24;
    framed.children.push_back(std::move(text));

    ViewNode cap;
    cap.kind = ViewNode::Kind::zstack;
    cap.id = id;
    const double side = prominent ? 8 : 6;
    // The padding lies outside the minimum frame, so a normal cap is at least 22 + 6 + 6 = 34 wide
    // and a prominent one 30 + 8 + 8 = 46.
    cap.padding = {0, side, 0, side};
    cap.children.push_back(std::move(framed));
    if (lit) {
        cap.backgrounds = selectionHighlight(6, accent);
    } else {
        cap.backgrounds.push_back(
            ViewShape{ShapeKind::roundedRect, shapeCornerRadius, UX::white10, std::nullopt, 0, {}, ghost ? 0.5 : 1.0});
    }
    // A lit cap keeps its outline shape in a fully transparent colour, so both faces have one
    // overlay.
    const ViewColor border = lit ? ViewColor{0, 0, 0, 0} : ghost ? withOpacity(UX::white14, 0.6) : UX::white24;
    cap.overlays.push_back(ViewShape{ShapeKind::roundedRect, shapeCornerRadius, std::nullopt, border, 0.75, {}});
    // Lighting and unlighting ease between the two faces.
    cap.styleAnimation = UX::quickEaseOut;
    ViewPhasePop pop;
    pop.tick = victoryTick;
    pop.active = victory && !reduceMotion;
    pop.popScale = popScale;
    // The delay grows with the cap's place: the first pops at once, the third, index 2, after 2 ×
    // 0.05 = 0.1 s.
    pop.into = ViewAnimation{ViewAnimation::Curve::spring, 0.24, 0.5, static_cast<double>(victoryIndex) * popStagger};
    pop.back = ViewAnimation{ViewAnimation::Curve::easeOut, 0.3};
    cap.phasePop = std::make_shared<const ViewPhasePop>(pop);
    cap.accessibility.label = label;
    return cap;
}

std::vector<ChordToken> ChordView::tokens() const {
    static const std::array<std::pair<KeyModifiers, const char*>, 4> order{{
        {KeyModifiers::control, "\u2303"},
        {KeyModifiers::option, "\u2325"},
        {KeyModifiers::shift, "\u21E7"},
        {KeyModifiers::command, "\u2318"},
    }};
    std::vector<ChordToken> out;
    // The order is that of the table, not of the presses. Command, Shift and a key give Shift as
    // 0, Command as 1 and the key as 2.
    const KeyModifiers set = chord.modifierSet();
    for (const auto& [modifier, glyph] : order)
        if (set.contains(modifier))
            out.push_back(ChordToken{static_cast<std::int64_t>(out.size()), glyph, ChordToken::Modifier{modifier}});
    // Added whatever the modifiers are, so the row has at least one cap.
    out.push_back(ChordToken{static_cast<std::int64_t>(out.size()), KeyChord::keyLabel(chord.keyCode), ChordToken::Key{}});
    return out;
}

ViewNode ChordView::build(const std::string& id, ViewColor accent) const {
    ViewNode row;
    row.kind = ViewNode::Kind::hstack;
    row.id = id;
    row.spacing = 4;
    for (const ChordToken& token : tokens()) {
        KeycapView cap;
        cap.label = token.label;
        // A completed chord lights every cap, even when the user has already let go of the keys.
        if (victory) cap.lit = true;
        else if (const auto* modifier = std::get_if<ChordToken::Modifier>(&token.role))
            cap.lit = heldModifiers.contains(modifier->modifiers);
        else cap.lit = keyPressed;
        cap.ghost = ghost;
        cap.victory = victory;
        cap.victoryIndex = token.id;
        cap.victoryTick = victoryTick;
        cap.prominent = prominent;
        cap.reduceMotion = reduceMotion;
        row.children.push_back(cap.build(id + "." + std::to_string(token.id), accent));
    }
    return row;
}

}  // namespace kestrune
