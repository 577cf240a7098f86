/*
 * Turns a snapshot of the monitor into the view tree of the shortcut card: a row of keycaps above
 * one line of text. of() copies the key state, and the caller fills in the title lookup, secure
 * input, system version and appearance before build() is called. build() only reads these fields,
 * so a change shows up only in a newly built tree.
 */
#include "Kestrune/Overlays/GhostKeysHUD.hpp"

#include "Kestrune/Overlays/Keycap.hpp"
#include "Kestrune/Views/UX.hpp"

namespace kestrune {

// The order here is the order of the caps from left to right, and each glyph also ends its cap's
// view id.
std::vector<std::pair<KeyModifiers, std::string>> GhostKeysView::standardMods() {
    return {{KeyModifiers::control, "\u2303"},
            {KeyModifiers::option, "\u2325"},
            {KeyModifiers::shift, "\u21E7"},
            {KeyModifiers::command, "\u2318"}};
}

GhostKeysView GhostKeysView::of(const GhostKeysMonitor& monitor) {
    GhostKeysView view;
    view.held = monitor.held();
    view.lastKeyCode = monitor.lastKeyCode();
    view.keyFlash = monitor.keyFlash();
    view.mods = standardMods();
    return view;
}

std::optional<std::string> GhostKeysView::flashedTitle() const {
    // A title needs a flashing key together with at least one held modifier. With Command held and
    // K flashing, the chord of the two is looked up; K alone is never looked up.
    if (!keyFlash || !lastKeyCode || held.isEmpty() || !commandTitle) return std::nullopt;
    return commandTitle(KeyChord{*lastKeyCode, held.rawValue});
}

std::string GhostKeysView::titleText() const {
    // A command title wins over both hints, so the secure input hint appears only while there is
    // no title to show.
    if (const auto title = flashedTitle()) return *title;
    return secureInput ? secureInputHint : holdHint;
}

ViewNode GhostKeysView::build() const {
    const bool glass = osMajor >= 26;
    ViewNode caps;
    caps.kind = ViewNode::Kind::hstack;
    caps.id = "ghost-keys.caps";
    caps.spacing = 5;
    for (const auto& [modifier, glyph] : mods) {
        KeycapView cap;
        cap.label = glyph;
        cap.lit = held.contains(modifier);
        caps.children.push_back(cap.build("ghost-keys.cap." + glyph, accent));
    }
    KeycapView key;
    // The label follows the last key and the lighting follows the flash, so a key can stay named
    // while unlit. Before there is any key, a ghost cap with a middle dot holds the place.
    key.label = lastKeyCode ? KeyChord::keyLabel(*lastKeyCode) : "\u00B7";
    key.lit = keyFlash;
    key.ghost = !lastKeyCode;
    caps.children.push_back(key.build("ghost-keys.cap.key", accent));

    // Looked up here only to choose the text colour. titleText looks it up again for the line and
    // for the accessibility label, so one build may call commandTitle three times.
    const auto title = flashedTitle();
    ViewNode line;
    line.kind = ViewNode::Kind::text;
    line.id = "ghost-keys.title";
    TextRun run{titleText(), 11, FontWeight::medium, 0};
    run.design = TextDesign::rounded;
    // The 28 is the card's 14 points of padding on both sides, leaving 192 of a 220-point panel;
    // change the two together.
    line.text = ViewText{{run}, panelWidth - 28};
    line.foreground = UX::resolvedColor(UX::textStyle(title ? UX::TextLevel::primary : UX::TextLevel::tertiary, osMajor));

    ViewNode stack;
    stack.kind = ViewNode::Kind::vstack;
    stack.spacing = 8;
    stack.children.push_back(std::move(caps));
    stack.children.push_back(std::move(line));

    ViewNode card;
    card.kind = ViewNode::Kind::zstack;
    card.id = "ghost-keys.card";
    card.padding = {10, 14, 10, 14};
    card.fixedVerticalSize = true;
    card.children.push_back(std::move(stack));
    // From major version 26 the face is a clear fill with the glass material, and
    // reduceTransparency is not consulted here. Below that, the setting decides both fill and
    // material through PanelBackground.
    if (glass) {
        ViewShape face{ShapeKind::roundedRect, 14, ViewColor{0, 0, 0, 0}, std::nullopt, 0, {}};
        face.material = ViewMaterial::glass;
        card.backgrounds.push_back(face);
    } else {
        const auto layers = UX::PanelBackground{reduceTransparency}.layers();
        ViewShape face{ShapeKind::roundedRect, 14, layers.fill, std::nullopt, 0, {}};
        face.material = layers.material;
        card.backgrounds.push_back(face);
    }
    // The border uses the same corner radius of 14 as either face, so that the outline follows its
    // edge.
    card.overlays.push_back(ViewShape{ShapeKind::roundedRect, 14, std::nullopt,
                                      glass ? withOpacity(UX::white, 0.16) : UX::white24, 0.75, {}});
    card.accessibility.label = titleText();

    ViewNode root;
    root.kind = ViewNode::Kind::zstack;
    root.id = "ghost-keys";
    // The root takes the panel's full size, while the card inside keeps the height of its own
    // content.
    root.fixedWidth = panelWidth;
    root.fixedHeight = panelHeight;
    root.children.push_back(std::move(card));
    return root;
}

}  // namespace kestrune
