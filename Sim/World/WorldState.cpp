/*
 * Renders a WorldState as indented, line-based text and maps the Space and activation-policy enums
 * to names or raw numbers. describe() walks the state in a fixed order: system, displays,
 * containers, apps with their windows, panels, z-order. For each window it hands the attribute
 * maps to describeDetails() and the element tree to describeChildren(), which calls
 * describeDetails() again for nested elements. The helpers append to one shared output string, so
 * the order of calls is the order of the text. Optional parts are mostly written only when present
 * or different from their usual value.
 */
#include "Sim/World/WorldState.hpp"

#include "KestruneRules/JSON/WireCoder.hpp"
#include "Sim/World/LineText.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace kestrune::sim {

namespace {

std::string sizeText(const Size& size) { return numberText(size.width) + "x" + numberText(size.height); }

// Attribute values as one line of JSON; a value JSON cannot write (none a
// scenario can hold) shows as "?".
std::string jsonText(const JSONValue& value) {
    auto text = WireCoder::encode(value);
    if (!text) return "?";
    // The encoder leaves U+2028 and U+2029 as they are; they must not break a line here.
    std::string out;
    // Works on UTF-8 bytes. The bytes C2 and E2 only start a character, so a match cannot begin
    // inside another one. Near the end compare() shortens its range to what is left, so a cut-off
    // tail simply fails to match.
    for (std::size_t i = 0; i < text->size(); ++i) {
        if (text->compare(i, 3, "\xe2\x80\xa8") == 0 || text->compare(i, 3, "\xe2\x80\xa9") == 0 ||
            text->compare(i, 2, "\xc2\x85") == 0) {
            // The first byte tells the two-byte U+0085 from the three-byte separators. Reading
            // byte i + 2 is therefore done only after a three-byte match.
            const bool nel = (*text)[i] == '\xc2';
            out += nel ? "\\u0085" : ((*text)[i + 2] == '\xa8' ? "\\u2028" : "\\u2029");
            // The loop's own ++i skips the last byte of the sequence: a three-byte match at i = 5
            // sets i to 7 here, and the next pass starts at 8.
            i += nel ? 1 : 2;
        } else {
            out.push_back((*text)[i]);
        }
    }
    return out;
}

// Both maps iterate in key order, so the lines do not depend on the order in which entries were
// inserted.
void describeDetails(std::string& out, const std::string& indent, const std::map<std::string, JSONValue>& attributes,
                     const std::map<std::string, bool>& settable) {
    for (const auto& [name, value] : attributes) out += indent + "attribute " + quotedText(name) + " " + jsonText(value) + "\n";
    for (const auto& [name, flag] : settable)
        out += indent + "settable " + quotedText(name) + " " + (flag ? "true" : "false") + "\n";
}

// Levels of children a picture shows below a window; deeper ones are summed up
// in one line, so a deep tree neither recurses nor gives a picture as large as
// its depth squared.
constexpr std::size_t shownLevels = 32;

// How many levels of children lie below `element`, counted without recursion.
std::size_t levelsBelow(const ElementState& element) {
    // The element itself counts as depth 0, so a leaf gives 0 and an element with a child and a
    // grandchild gives 2.
    std::size_t deepest = 0;
    std::vector<std::pair<const ElementState*, std::size_t>> pending{{&element, 0}};
    while (!pending.empty()) {
        // Copies the pair: a reference into the vector would dangle after pop_back().
        const auto [at, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        for (const auto& child : at->children) pending.emplace_back(&child, depth + 1);
    }
    return deepest;
}

// A window's children, each followed by its own, two more spaces in a level.
void describeChildren(std::string& out, const std::vector<ElementState>& children) {
    std::vector<std::pair<const ElementState*, std::size_t>> pending;  // a stack, the next one last
    // Pushed in reverse so that the first child is popped first. With children A (holding a1) and
    // B, the stack takes B, then A; popping A pushes a1 above B, which gives the order A, a1, B.
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.emplace_back(&*it, 0);
    while (!pending.empty()) {
        const auto [element, level] = pending.back();
        pending.pop_back();
        // Level 0 is a window's direct child and gets four spaces, two more than the window's own
        // line; level 1 gets six.
        const std::string indent(4 + 2 * level, ' ');
        // Appended piece by piece: GCC 12 warns falsely on " " + quotedText() here.
        out += indent;
        // A repeated element is printed as its index path and not followed, so a cycle in the
        // modelled tree cannot make this loop endless. An empty path prints as "child again []".
        if (element->reference) {
            out += "child again [";
            for (std::size_t i = 0; i < element->reference->size(); ++i) {
                if (i) out += ", ";
                out += std::to_string((*element->reference)[i]);
            }
            out += "]\n";
            continue;
        }
        out += "child ";
        out += quotedText(element->role);
        if (!element->subrole.empty()) {
            out += ' ';
            out += quotedText(element->subrole);
        }
        if (element->title) {
            out += " title ";
            out += quotedText(*element->title);
        }
        out += '\n';
        // An absent list writes nothing, while a list that is present but empty still writes a
        // bare "actions" line; the two states stay distinguishable.
        if (element->actions) {
            out += indent + "  actions";
            for (const auto& action : *element->actions) {
                out += ' ';
                out += quotedText(action);
            }
            out += '\n';
        }
        describeDetails(out, indent + "  ", element->attributes, element->settable);
        if (element->children.empty()) continue;
        // Levels 0 to 31 are the 32 shown. Testing for equality is enough because children are
        // pushed only when this test fails, so no entry gets past level 31. The element has
        // children here, so the count is at least 1.
        if (level + 1 == shownLevels) {
            out += indent + "  \u2026 " + std::to_string(levelsBelow(*element)) + " more levels\n";
            continue;
        }
        for (auto it = element->children.rbegin(); it != element->children.rend(); ++it)
            pending.emplace_back(&*it, level + 1);
    }
}

}  // namespace

std::string_view toString(SpaceType type) {
    switch (type) {
        case SpaceType::user: return "user";
        case SpaceType::fullScreen: return "fullScreen";
        case SpaceType::system: return "system";
        case SpaceType::unknown: return "unknown";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

// `unknownType` matters only when the type is `unknown`: a full-screen Space gives 4 whatever that
// field holds.
std::int32_t rawSpaceType(const DesktopState& desktop) {
    switch (desktop.type) {
        case SpaceType::user: return 0;
        case SpaceType::fullScreen: return 4;
        case SpaceType::system: return 2;
        case SpaceType::unknown: return desktop.unknownType;
    }
    return desktop.unknownType;
}

std::string_view toString(ActivationPolicy policy) {
    switch (policy) {
        case ActivationPolicy::regular: return "regular";
        case ActivationPolicy::accessory: return "accessory";
        case ActivationPolicy::prohibited: return "prohibited";
    }
    return "?";
}

// The text covers part of the state: clock, keyboard and preferences, for example, are left out,
// so equal texts do not prove equal states.
std::string describe(const WorldState& state) {
    std::string out = "os " + std::to_string(state.os.major) + "." + std::to_string(state.os.minor) + "\n";
    for (const auto& display : state.displays) {
        out += "display " + std::to_string(display.id) + " " + quotedText(display.name) + " uuid " + quotedText(display.uuid) +
               " frame " + rectText(display.frame) + " menuBar " + numberText(display.menuBar);
        if (display.dock) {
            out += " dock " + display.dock->edge + " " + numberText(display.dock->size);
            // The setting belongs to the whole state, so the word appears on every display that
            // has a Dock. Unset and false both print nothing.
            if (state.dockAutohide.value_or(false)) out += " autohide";
        }
        out += " scale " + numberText(display.scale) + " fps " + numberText(display.fps);
        if (display.polarityQuirk) out += " polarityQuirk";
        out += "\n  desktops";
        if (display.desktops.empty()) out += " shared";
        for (const auto& desktop : display.desktops) {
            out += ' ';  // appended apart, as below: GCC 12 warns falsely on " " + to_string
            out += std::to_string(desktop.id);
            if (desktop.type != SpaceType::user) {
                out += '(';
                // The two branches meet as a string_view, which for an unknown type points into a
                // temporary string. That string lives until the end of this statement, long enough
                // for += to copy it; keeping the result in a variable first would leave it
                // dangling.
                out += desktop.type == SpaceType::unknown ? std::to_string(desktop.unknownType) : toString(desktop.type);
                out += ')';
            }
            if (desktop.id == display.current) out += "*";
        }
        out += "\n";
    }
    for (const auto& [id, container] : state.containers) {
        const AffineTransform& t = container.transform;
        out += "container " + std::to_string(id) + " " + quotedText(container.name) + " level " +
               std::to_string(container.level) + (container.shown ? " shown" : " hidden") + " transform " +
               numberText(t.a) + "," + numberText(t.b) + "," + numberText(t.c) + "," + numberText(t.d) + "," +
               numberText(t.tx) + "," + numberText(t.ty);
        if (container.shape) out += " shape " + rectText(*container.shape);
        if (container.alpha != 1) out += " alpha " + numberText(container.alpha);
        if (container.destroying) out += " destroying";
        out += "\n";
    }
    for (const auto& app : state.apps) {
        // A missing bundle id prints as a bare "-", which differs from the quoted form of an id
        // that is present.
        out += "app " + std::to_string(app.pid) + " " + (app.bundle ? quotedText(*app.bundle) : "-") + " " +
               quotedText(app.name) + " " + std::string(toString(app.policy));
        if (app.hidden) out += " hidden";
        if (app.hung) out += " hung";
        if (app.asksToSave) out += " asks-to-save";
        if (app.latency != 0) out += " latency " + numberText(app.latency);
        if (app.terminated) out += " terminated";
        // An empty optional compares unequal to every pid, so no app is marked when nothing is
        // frontmost.
        if (state.frontmost == app.pid) out += " frontmost";
        if (app.focusedWindow) out += " focused " + std::to_string(*app.focusedWindow);
        if (app.mainWindow) out += " main " + std::to_string(*app.mainWindow);
        out += "\n";
        for (const auto& window : app.windows) {
            out += "  window " + std::to_string(window.id) + " " + quotedText(window.title) + " " + quotedText(window.role) +
                   " " + quotedText(window.subrole) + " frame " + rectText(window.frame);
            if (window.min) out += " min " + sizeText(*window.min);
            if (window.max) out += " max " + sizeText(*window.max);
            out += " spaces";
            if (window.spaces.empty()) out += " none";
            for (auto space : window.spaces) {
                out += ' ';  // appended apart: GCC 12 warns falsely on " " + to_string here
                out += std::to_string(space);
            }
            if (window.layer != 0) out += " layer " + std::to_string(window.layer);
            if (window.alpha != 1) out += " alpha " + numberText(window.alpha);
            if (window.minimized) out += " minimized";
            if (window.modal) out += " modal";
            if (!window.vended) out += " unvended";
            out += "\n";
            // Four spaces line the window's attributes up with its first level of children.
            describeDetails(out, "    ", window.attributes, window.settable);
            describeChildren(out, window.children);
        }
    }
    for (const auto& [number, panel] : state.panels) {
        out += "panel " + std::to_string(number) + " owner " + std::to_string(panel.owner) + " " +
               quotedText(panel.window.title) + " frame " + rectText(panel.window.frame) + " level " +
               std::to_string(panel.window.layer);
        if (panel.window.alpha != 1) out += " alpha " + numberText(panel.window.alpha);
        out += panel.visible ? " visible" : " hidden";
        if (panel.joinsAllSpaces) out += " all-spaces";
        if (panel.content)
            out += " content " + std::to_string(panel.content->generation) + " " +
                   std::to_string(panel.content->pixelWidth) + "x" + std::to_string(panel.content->pixelHeight) + "@" +
                   numberText(panel.content->scale);
        out += "\n";
    }
    if (!state.zOrder.empty()) {
        out += "z-order";
        for (auto number : state.zOrder) out += " " + std::to_string(number);
        out += "\n";
    }
    // Covers a frontmost pid that no entry in `apps` has, such as a client's; otherwise the mark
    // on the app's line already shows it. The optional is tested first because the lambda
    // dereferences it.
    if (state.frontmost && std::none_of(state.apps.begin(), state.apps.end(),
                                        [&](const AppState& app) { return app.pid == *state.frontmost; }))
        out += "frontmost " + std::to_string(*state.frontmost) + "\n";
    return out;
}

}  // namespace kestrune::sim
