/*
 * Keeps one client's windows as PanelState records inside the World and runs its dialogs from
 * scripted answers. A PanelId becomes a World window number through numbers_, and find() checks
 * the owner on the way, so a stale id changes no panel. A call is opened as a PlatformCall, acts
 * on the World and is finished with a result text. Frames pass through world_.flipped at the
 * boundary, because the World stores them from the top left. Alerts, save and colour panels and
 * pop-up menus take their script, let the modal time pass, then answer.
 */
#include "Sim/Panels/LocalPanels.hpp"

#include "Platform/Process/HexColor.hpp"

#include "Platform/Workspace/WorkspaceNotifications.hpp"
#include "Sim/World/LineText.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kestrune::sim {

namespace {

// A size of 0 passes; a negative size, an infinity or a NaN anywhere does not. create, setFrame
// and setCursorRects rely on this to keep such frames out of the World.
bool isUsableFrame(const Rect& rect) {
    return std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) && std::isfinite(rect.size.width) &&
           std::isfinite(rect.size.height) && rect.size.width >= 0 && rect.size.height >= 0;
}

// The options a panel is made with, as the journal names them.
std::string panelOptionsText(const PanelOptions& options) {
    const auto flag = [](bool on) { return on ? std::string("true") : std::string("false"); };
    // The options up to styleMask are written each time; the later ones appear only when they
    // differ from the plain case, so a plain panel's journal line carries nothing about them.
    return "alpha=" + numberText(options.alpha) + " nonActivating=" + flag(options.nonActivating) +
           " opaque=" + flag(options.opaque) + " shadow=" + flag(options.hasShadow) +
           " floating=" + flag(options.floating) + " keyOnlyIfNeeded=" + flag(options.becomesKeyOnlyIfNeeded) +
           " hidesOnDeactivate=" + flag(options.hidesOnDeactivate) +
           " movableByBackground=" + flag(options.movableByBackground) +
           " collection=" + std::to_string(options.collection) + " appearance=" + quotedText(options.appearance) +
           " ignoresMouse=" + flag(options.ignoresMouse) + " acceptsMouseMoved=" + flag(options.acceptsMouseMoved) +
           " styleMask=" + std::to_string(styleMaskOf(options)) + (options.titleHidden ? " titleHidden=true" : "") +
           (options.titlebarTransparent ? " titlebarTransparent=true" : "") +
           (options.minContentSize != Size{} ? " minContentSize=" + numberText(options.minContentSize.width) + "x" +
                                                   numberText(options.minContentSize.height)
                                             : "") +
           (options.animationBehavior != 0 ? " animationBehavior=" + std::to_string(options.animationBehavior) : "") +
           (options.releasedWhenClosed ? "" : " releasedWhenClosed=false");
}

// Like isUsableFrame, for a size alone: 0 × 0 passes, a negative or non-finite side does not.
bool isUsableSize(Size size) {
    return std::isfinite(size.width) && std::isfinite(size.height) && size.width >= 0 && size.height >= 0;
}

}  // namespace

LocalPanels::LocalPanels(World& world, const ClientSetup& setup) : world_(world), caller_{setup.pid, setup.bundle} {}

// Goes from the client's id to the window number and from there to the World's record. Null covers
// an id this object does not know, a panel the World has dropped and one with another owner. The
// pointer leads into World state, so look the panel up again after a call that may remove it.
PanelState* LocalPanels::find(PanelId panel) {
    auto found = numbers_.find(panel);
    if (found == numbers_.end()) return nullptr;
    PanelState* state = world_.panel(found->second);
    return state && state->owner == caller_.pid ? state : nullptr;
}

// A frame that is not finite, or a negative size, gives the zero frame, so
// the World never holds one (choice).
PanelId LocalPanels::create(const PanelOptions& options) {
    PlatformCall call(world_, caller_, "panel.create", {},
                      {quotedText(options.title), rectText(options.frame), std::to_string(options.level),
                       panelOptionsText(options)});
    PanelState panel;
    panel.owner = caller_.pid;
    // The id is the client's own count; the window number below comes from the World, and numbers_
    // ties the two together.
    panel.id = nextPanel_++;
    // Either the flag or bit 0 of the collection is enough here, while a later set of the
    // collection goes by the bit alone.
    panel.joinsAllSpaces = options.joinsAllSpaces || (options.collection & 1U) != 0;
    panel.ignoresMouse = options.ignoresMouse;
    panel.collection = options.collection;
    panel.nonActivating = options.nonActivating;
    panel.acceptsMouseMoved = options.acceptsMouseMoved;
    panel.closable = options.closable;
    panel.styleMask = styleMaskOf(options);
    panel.titleHidden = options.titleHidden;
    panel.titlebarTransparent = options.titlebarTransparent;
    panel.movableByBackground = options.movableByBackground;
    // An unusable minimum is dropped and the PanelState's own default stays.
    if (isUsableSize(options.minContentSize)) panel.minContentSize = options.minContentSize;
    panel.releasedWhenClosed = options.releasedWhenClosed;
    panel.appearance = options.appearance;
    panel.window.id = world_.newWindowNumber();
    panel.window.title = options.title;
    panel.window.frame = isUsableFrame(options.frame) ? world_.flipped(options.frame) : Rect::zero();
    panel.window.layer = options.level;
    // 1.7 becomes 1 and -0.5 becomes 0; NaN or infinity gives a fully opaque panel.
    panel.window.alpha = std::isfinite(options.alpha) ? std::clamp(options.alpha, 0.0, 1.0) : 1.0;
    // An empty list means the panel has no Space yet; orderIn picks one when the panel is first
    // shown.
    panel.window.spaces.clear();
    numbers_.emplace(panel.id, panel.window.id);
    // Both numbers are copied out now because the panel is moved into the World's map just below.
    const PanelId id = panel.id;
    const WindowNumber number = panel.window.id;
    world_.state().panels.emplace(number, std::move(panel));
    world_.noteDidUpdate(caller_.pid);
    call.finish("panel " + std::to_string(id) + " window " + std::to_string(number));
    return id;
}

WindowNumber LocalPanels::windowNumber(PanelId panel) {
    PlatformCall call(world_, caller_, "panel.windowNumber", noFields);
    const PanelState* state = find(panel);
    // 0 stands for a panel that is gone. The value fault comes after this and replaces the answer
    // even then.
    WindowNumber answer = state ? state->window.id : 0;
    // A panel the window server gave no number (the value fault's number, 0 among them).
    if (call.hit(FaultEffectKind::value))
        if (const std::int64_t* chosen = call.effect()->value->asInteger())
            answer = static_cast<WindowNumber>(*chosen);
    if (call.journalled()) call.finish({std::to_string(panel)}, std::to_string(answer));
    return answer;
}

// An unusable frame leaves the panel where it is, though the call is still journalled as "done".
// `display` goes to the journal and has no other effect.
void LocalPanels::setFrame(PanelId panel, Rect frame, bool display) {
    // The program moves its panels on every frame of a motion: the texts are
    // made only for the journal.
    PlatformCall call(world_, caller_, "panel.setFrame", noFields);
    PanelState* state = find(panel);
    if (state && isUsableFrame(frame)) world_.setPanelFrame(state->window.id, world_.flipped(frame));
    if (call.journalled())
        call.finish({std::to_string(panel), rectText(frame), display ? "true" : "false"}, state ? "done" : "gone");
}

Rect LocalPanels::frame(PanelId panel) {
    PlatformCall call(world_, caller_, "panel.frame", noFields);
    const PanelState* state = find(panel);
    // The World's frame is flipped back, the reverse of what setFrame did on the way in. A panel
    // that is gone answers the zero frame.
    const Rect answer = state ? world_.flipped(state->window.frame) : Rect::zero();
    if (call.journalled()) call.finish({std::to_string(panel)}, rectText(answer));
    return answer;
}

// Takes the title bar off the height of a titled window, unless its content runs under the bar.
// The origin stays, since after the flip it is the bottom edge: with a title bar of 28, a frame
// 300 high gives a content 272 high.
Rect LocalPanels::contentRect(PanelId panel) {
    PlatformCall call(world_, caller_, "panel.contentRect", noFields);
    const PanelState* state = find(panel);
    Rect answer = state ? world_.flipped(state->window.frame) : Rect::zero();
    // A window lower than its title bar gives a height of 0, not a negative one.
    if (state && (state->styleMask & windowStyle::titled) && !(state->styleMask & windowStyle::fullSizeContentView))
        answer.size.height = std::max(0.0, answer.size.height - world_.knobs().titleBar);
    if (call.journalled()) call.finish({std::to_string(panel)}, rectText(answer));
    return answer;
}

// Shows the panel and gives it a Space if it lacks one. It neither journals nor touches the
// z-order; order() does both around it.
void LocalPanels::orderIn(PanelState& panel) {
    // A transient panel (collection bit 8) ordered in again floats to the
    // active Space rather than the one it was on; one the program moved into
    // a container of its own stays there.
    const auto& containers = world_.state().containers;
    const bool contained = std::any_of(panel.window.spaces.begin(), panel.window.spaces.end(),
                                       [&](SpaceId space) { return containers.count(space) != 0; });
    // Tested before visible is set, so ordering a panel that is already shown leaves it on its
    // Space.
    if (!panel.visible && !panel.joinsAllSpaces && (panel.collection & 8U) != 0 && !contained)
        panel.window.spaces.clear();
    panel.visible = true;
    // A panel on all Spaces needs no entry, one with a Space keeps it, and without displays there
    // is none to choose.
    if (panel.joinsAllSpaces || !panel.window.spaces.empty() || world_.state().displays.empty()) return;
    const Point centre{panel.window.frame.midX(), panel.window.frame.midY()};
    // The first display serves when the panel's centre lies on none. If several contain the
    // centre, the last one in the list is taken.
    DisplayState* holder = &world_.state().displays.front();
    for (auto& display : world_.state().displays)
        if (display.frame.contains(centre)) holder = &display;
    // The Space comes from the display that spacesOwner names, which may be another than the
    // holder.
    panel.window.spaces.push_back(world_.spacesOwner(*holder)->current);
}

// A relativeTo of 0 means no neighbour, so the panel goes to the front of the z-order.
// orderFrontRegardless does the same, and both are journalled as "panel.order".
void LocalPanels::orderFront(PanelId panel) { order(panel, PanelOrder::above, 0); }

void LocalPanels::orderFrontRegardless(PanelId panel) { order(panel, PanelOrder::above, 0); }

bool LocalPanels::darkAppearance(PanelId panel) {
    PlatformCall call(world_, caller_, "panel.darkAppearance", {}, {std::to_string(panel)});
    const PanelState* state = find(panel);
    // The World's appearance is the default; a panel with a named appearance of its own goes by
    // that name instead. A name ending in "DarkAqua" is dark, one such as "NSAppearanceNameAqua"
    // is light.
    bool answer = world_.state().appearance.dark;
    // The length test keeps size() - 8 from wrapping round on a short name such as "Aqua", for
    // which compare would throw.
    if (state && !state->appearance.empty())
        answer = state->appearance.size() >= 8 &&
                 state->appearance.compare(state->appearance.size() - 8, 8, "DarkAqua") == 0;
    call.finish(answer ? "dark" : "light");
    return answer;
}

void LocalPanels::setAlpha(PanelId panel, double alpha) {
    PlatformCall call(world_, caller_, "panel.setAlpha", {}, {std::to_string(panel), numberText(alpha)});
    PanelState* state = find(panel);
    if (state && std::isfinite(alpha)) {
        // A duration of 0 also makes the animation's posted step return without effect.
        // stopAlphaAnimation then brings its completion forward.
        state->alphaSeconds = 0;  // stops an animation where it stands
        stopAlphaAnimation(panel);
        const double clamped = std::clamp(alpha, 0.0, 1.0);
        // Setting the alpha the panel already has notes no change, so nothing is told to the World
        // for it.
        if (clamped != state->window.alpha) {
            state->window.alpha = clamped;
            if (state->visible) world_.noteVisibleChange();
            world_.noteDidUpdate(caller_.pid);
        }
    }
    call.finish(state ? "done" : "gone");
}

void LocalPanels::orderOut(PanelId panel) {
    PlatformCall call(world_, caller_, "panel.orderOut", {}, {std::to_string(panel)});
    PanelState* state = find(panel);
    // Key status is given up even when the panel is already hidden. Its Spaces and its place in
    // the z-order are left as they are.
    if (state) world_.resignPanelKey(state->window.id);
    if (state && state->visible) {
        state->visible = false;
        world_.noteVisibleChange();
        world_.noteDidUpdate(caller_.pid);
    }
    call.finish(state ? "done" : "gone");
}

// The z-order is one list; lists sort by layer first, so a place next to a
// window of another level only counts within the panel's own.
void LocalPanels::order(PanelId panel, PanelOrder place, WindowNumber relativeTo) {
    PlatformCall call(world_, caller_, "panel.order", {},
                      {std::to_string(panel), place == PanelOrder::above ? "above" : "below",
                       std::to_string(relativeTo)});
    PanelState* state = find(panel);
    // Ordering in a miniaturised window brings it back from the Dock first.
    if (state && state->miniaturized) world_.deminiaturizePanel(state->window.id);
    if (state) {
        // Read before orderIn, which sets visible.
        const bool wasVisible = state->visible;
        orderIn(*state);
        auto& order = world_.state().zOrder;
        // A copy, to tell at the end whether the panel really moved.
        const auto before = order;
        const WindowNumber number = state->window.id;
        // The panel is taken out before the neighbour is looked up, so one asked to stand next to
        // itself finds no neighbour and goes to the front or the back.
        std::erase(order, number);
        auto anchor = relativeTo == 0 ? order.end() : std::find(order.begin(), order.end(), relativeTo);
        if (anchor == order.end()) {
            // No window to stand next to: the front, or the back.
            order.insert(place == PanelOrder::above ? order.begin() : order.end(), number);
        } else {
            // The list runs from front to back, so above means before the anchor. With 7, 9, 4,
            // placing 4 below 7 gives 7, 4, 9.
            order.insert(place == PanelOrder::above ? anchor : anchor + 1, number);
        }
        // Noted even when the order stays the same; the update below is noted only for a real
        // change.
        world_.noteVisibleChange();
        // Ordering a shown panel where it already stands changes nothing.
        if (!wasVisible || order != before) world_.noteDidUpdate(caller_.pid);
    }
    call.finish(state ? "done" : "gone");
}

bool LocalPanels::isVisible(PanelId panel) {
    PlatformCall call(world_, caller_, "panel.isVisible", noFields);
    const PanelState* state = find(panel);
    const bool answer = state && state->visible;
    if (call.journalled()) call.finish({std::to_string(panel)}, answer ? "true" : "false");
    return answer;
}

void LocalPanels::close(PanelId panel) {
    PlatformCall call(world_, caller_, "panel.close", {}, {std::to_string(panel)});
    // Closing may take the record out of the World, so `state` must not be used afterwards and the
    // next step looks the panel up again.
    if (PanelState* state = find(panel)) world_.closePanel(state->window.id);
    // A window not released when closed stays this process's, ordered out.
    if (!find(panel)) numbers_.erase(panel);
    call.finish("done");
}

// The World presents each change as it is made, so there is nothing left to flush.
void LocalPanels::flush() {
    // The call is opened and finished for its trace alone.
    PlatformCall call(world_, caller_, "panel.flush", {});
    call.finish("done");
}

namespace {

// Button `index`'s key equivalent: its role's, else Return for the first alone.
std::string alertKeyEquivalent(const AlertDescription& alert, std::size_t index) {
    // A role decides for its button even when its key is empty: a first button with such a role
    // does not get Return.
    if (index < alert.buttonRoles.size()) return alert.buttonRoles[index].keyEquivalent;
    return index == 0 ? "\r" : "";
}

// The button Return chooses, which an alert no one answers ends with; the first when none does.
std::size_t alertDefaultButton(const AlertDescription& alert) {
    // The first button with Return wins. The fallback of 0 also serves an alert without buttons.
    for (std::size_t i = 0; i < alert.buttons.size(); ++i)
        if (alertKeyEquivalent(alert, i) == "\r") return i;
    return 0;
}

// Gives text such as roles=[return, escape destructive], with the names in place of the control
// characters. Buttons beyond the roles are listed too, by the key they get by default.
std::string alertRolesText(const AlertDescription& alert) {
    std::string text = "roles=[";
    for (std::size_t i = 0; i < alert.buttons.size(); ++i) {
        const std::string key = alertKeyEquivalent(alert, i);
        if (i) text += ", ";
        text += key == "\r" ? "return" : key == "\x1b" ? "escape" : key.empty() ? "none" : quotedText(key);
        if (i < alert.buttonRoles.size() && alert.buttonRoles[i].destructive) text += " destructive";
    }
    return text + "]";
}

}  // namespace

// Plays one key press against the alert: the process's local keyDown monitors see it first, then
// it is matched with the buttons' keys. No value means the alert stays open.
std::optional<std::size_t> LocalPanels::alertKey(const AlertDescription& alert, std::uint16_t keyCode,
                                                 std::uint64_t flags) {
    constexpr std::uint16_t returnKey = 36, enterKey = 76, escapeKey = 53;
    MonitorEvent event{eventType::keyDown, flags, world_.now(), 0, keyCode, std::nullopt, world_.state().pointer};
    // The alert has the keyboard: the key is this process's, heard by its local monitors.
    for (MonitorId monitor : world_.monitors().localWatching(caller_.pid, eventType::keyDown)) {
        const auto passed = world_.monitors().callLocal(monitor, event);
        // A monitor can call clickAlertButton while it handles the key. That click ends the alert,
        // whatever the monitor returned for the event.
        if (alertClicked_) return alertClicked_;
        // A monitor that returns nothing swallows the key, and neither later monitors nor the
        // buttons see it.
        if (!passed) return std::nullopt;
        // The next monitor, and the match below, see the event as this one left it, so a monitor
        // can turn one key into another.
        event = *passed;
    }
    const std::string key = event.keyCode == returnKey || event.keyCode == enterKey ? "\r"
                            : event.keyCode == escapeKey                            ? "\x1b"
                                                                                    : "";
    // Needed before the search: an empty key would match the first button that has no key
    // equivalent.
    if (key.empty()) return std::nullopt;
    for (std::size_t i = 0; i < alert.buttons.size(); ++i)
        if (alertKeyEquivalent(alert, i) == key) return i;
    return std::nullopt;
}

// Meant for code that runs while an alert is up, such as a key monitor. The first click is kept
// and later ones do not replace it; without a running alert nothing is recorded.
void LocalPanels::clickAlertButton(std::size_t index) {
    PlatformCall call(world_, caller_, "panel.clickAlertButton", {}, {std::to_string(index)});
    if (alertRunning_ && !alertClicked_) alertClicked_ = index;
    call.finish(alertRunning_ ? "done" : "no alert");
}

AlertAnswer LocalPanels::runAlert(const AlertDescription& alert) {
    std::string buttons = "[";
    for (const auto& button : alert.buttons) buttons += (buttons.size() > 1 ? ", " : "") + quotedText(button);
    buttons += "]";
    // The optional parts are added after the three fixed texts only when the alert has them, so a
    // simple alert is journalled with three arguments.
    std::vector<JournalValue> arguments{quotedText(alert.message), quotedText(alert.informativeText), buttons};
    if (alert.textField) arguments.emplace_back("field=" + quotedText(alert.textField->text));
    if (alert.accessory)
        arguments.emplace_back("accessory=" + numberText(alert.accessory->width) + "x" +
                               numberText(alert.accessory->height));
    // Landed alerts that name their buttons alone read as they always did.
    if (!alert.buttonRoles.empty()) arguments.emplace_back(alertRolesText(alert));
    PlatformCall call(world_, caller_, "panel.runAlert", {}, std::move(arguments));
    auto script = world_.takeAlertAnswer();
    // The answer when the script runs out or holds nothing.
    std::size_t button = alertDefaultButton(alert);
    // An alert run from inside another's loop ends before it; the outer one's state comes back then.
    const bool outerRunning = std::exchange(alertRunning_, true);
    const std::optional<std::size_t> outerClicked = std::exchange(alertClicked_, std::nullopt);
    // Keys go through the routing; one no button claims leaves the alert for the next answer.
    while (script && script->key) {
        if (const auto chosen = alertKey(alert, script->key->first, script->key->second)) {
            button = *chosen;
            break;
        }
        script = world_.takeAlertAnswer();
    }
    // Skipped when a key chose the button or no script is left; `button` then keeps the value it
    // has.
    if (script && !script->key) {
        // The script names a button by place or by title; of several equal titles the first is
        // meant.
        if (const auto* place = std::get_if<std::size_t>(&script->button)) {
            button = *place;
        } else {
            const auto& title = std::get<std::string>(script->button);
            const auto found = std::find(alert.buttons.begin(), alert.buttons.end(), title);
            // A title the alert lacks ends it without a button, as a place past them does.
            button = found == alert.buttons.end() ? std::max<std::size_t>(alert.buttons.size(), 1000)
                                                  : static_cast<std::size_t>(found - alert.buttons.begin());
        }
    }
    // The alert still counts as running while the modal time passes, so its state is restored only
    // after this.
    if (world_.knobs().modalRunsMain) world_.scheduler().runNested(world_.knobs().modalSeconds);
    else world_.scheduler().spend(world_.knobs().modalSeconds);
    // Hands the state back to the alert around this one, or back to no alert.
    alertRunning_ = outerRunning;
    alertClicked_ = outerClicked;
    AlertAnswer answer;
    // The second button gives alertFirstButtonReturn + 1. The cap at 1000 keeps a large scripted
    // place within int and gives a missing title that same offset.
    answer.response = alertFirstButtonReturn + static_cast<int>(std::min<std::size_t>(button, 1000));
    // Without scripted text the field's starting text comes back, as if the user had typed
    // nothing. An alert without a field leaves the text unset.
    if (alert.textField) answer.text = script && script->text ? *script->text : alert.textField->text;
    // Clicks land only on an alert that shows an accessory; where they land is the program's to judge.
    if (alert.accessory && script) answer.clicks = script->clicks;
    std::string result = answer.text ? std::to_string(answer.response) + " " + quotedText(*answer.text)
                                     : std::to_string(answer.response);
    for (const Point& click : answer.clicks) result += " click=" + numberText(click.x) + "," + numberText(click.y);
    call.finish(result);
    const char* style = alert.style == AlertStyle::warning         ? "warning"
                        : alert.style == AlertStyle::informational ? "informational"
                                                                   : "critical";
    std::optional<Size> accessory;
    if (alert.accessory) accessory = Size{alert.accessory->width, alert.accessory->height};
    // Noted at the end, since the record includes the response.
    world_.noteAlertShown({style, alert.message, alert.informativeText, alert.buttons, answer.response, accessory});
    return answer;
}

std::optional<std::string> LocalPanels::runSavePanel(const SavePanelRequest& request) {
    std::string types = "[";
    for (const auto& type : request.allowedContentTypes) types += (types.size() > 1 ? ", " : "") + quotedText(type);
    types += "]";
    PlatformCall call(world_, caller_, "panel.runSavePanel", {},
                      {quotedText(request.title), quotedText(request.message), quotedText(request.prompt),
                       quotedText(request.nameFieldStringValue), types,
                       request.directory ? quotedText(*request.directory) : std::string("none")});
    // Taken before the modal time passes, so a save panel opened by work inside it takes the next
    // scripted answer and not this one.
    std::optional<std::string> answer = world_.takeSavePanelAnswer();
    if (world_.knobs().modalRunsMain) world_.scheduler().runNested(world_.knobs().modalSeconds);
    else world_.scheduler().spend(world_.knobs().modalSeconds);
    // No scripted answer is a cancelled panel.
    call.finish(answer ? quotedText(*answer) : std::string("cancelled"));
    return answer;
}

// `initial` and `showsAlpha` are journalled and do not shape the answer: a scripted colour comes
// back as it is, and no script means the panel was closed without one.
std::optional<SRGBColor> LocalPanels::runColorPanel(SRGBColor initial, bool showsAlpha) {
    PlatformCall call(world_, caller_, "panel.runColorPanel", {},
                      {quotedText(HexColor::text(initial)), showsAlpha ? "alpha" : "opaque"});
    const std::optional<SRGBColor> answer = world_.takeColorPanelAnswer();
    if (world_.knobs().modalRunsMain) world_.scheduler().runNested(world_.knobs().modalSeconds);
    else world_.scheduler().spend(world_.knobs().modalSeconds);
    call.finish(answer ? quotedText(HexColor::text(*answer)) : std::string("closed"));
    return answer;
}

void LocalPanels::makeKey(PanelId panel) {
    PlatformCall call(world_, caller_, "panel.makeKey", {}, {std::to_string(panel)});
    PanelState* state = find(panel);
    // The World makes the change, and isKey reads the flag it keeps on the panel.
    if (state) world_.makePanelKey(state->window.id);
    call.finish(state ? "done" : "gone");
}

bool LocalPanels::isKey(PanelId panel) {
    PlatformCall call(world_, caller_, "panel.isKey", {}, {std::to_string(panel)});
    const PanelState* state = find(panel);
    const bool answer = state && state->key;
    call.finish(answer ? "true" : "false");
    return answer;
}

void LocalPanels::setCanBecomeKey(PanelId panel, bool canBecomeKey) {
    PlatformCall call(world_, caller_, "panel.setCanBecomeKey", {},
                      {std::to_string(panel), canBecomeKey ? "true" : "false"});
    PanelState* state = find(panel);
    // Just records the permission; a panel that is key at this moment is not made to resign here.
    if (state) state->canBecomeKey = canBecomeKey;
    call.finish(state ? "done" : "gone");
}

PanelContentStatus LocalPanels::setContent(PanelId panel, const PanelContent& content) {
    // Summed in 64 bits, because one patch of 70000 × 70000 is already 4.9 billion pixels. This
    // runs before the content is checked, so patches without a positive size are left out of the
    // sum.
    std::int64_t pixels = 0;
    for (const auto& patch : content.patches)
        if (patch.width > 0 && patch.height > 0) pixels += std::int64_t{patch.width} * patch.height;
    PlatformCall call(world_, caller_, "panel.setContent", {},
                      {std::to_string(panel), std::to_string(content.generation),
                       std::to_string(content.pixelWidth) + "x" + std::to_string(content.pixelHeight),
                       numberText(content.scale), std::to_string(content.patches.size()) + " patches",
                       std::to_string(pixels) + " px"});
    PanelState* state = find(panel);
    PanelContentStatus status = PanelContentStatus::gone;
    if (state) {
        auto refused = checkPanelContent(content);
        // Compares with the content the panel holds now, so contents must be judged in the order
        // they arrive. Only an accepted one replaces it.
        if (!refused) refused = checkPanelContentAgainst(content, state->content);
        status = refused.value_or(PanelContentStatus::accepted);
        if (status == PanelContentStatus::accepted) world_.keepPanelContent(state->window.id, content);
    }
    call.finish(std::string(toString(status)));
    return status;
}

double LocalPanels::backingScale(PanelId panel) {
    PlatformCall call(world_, caller_, "panel.backingScale", noFields);
    const PanelState* state = find(panel);
    // Takes the World's own frame, unflipped. A panel that is gone answers 1.
    const double answer = state ? world_.backingScaleOf(state->window.frame) : 1.0;
    if (call.journalled()) call.finish({std::to_string(panel)}, numberText(answer));
    return answer;
}

namespace {

/// The places a scripted path names in `items`, a level per step; none when
/// a step names no item, a divider or a disabled item, or the path ends on a submenu.
std::optional<std::vector<std::size_t>> resolveMenuPath(const std::vector<MenuItemDescription>& items,
                                                        const std::vector<World::MenuStep>& path) {
    // Walks down one submenu per step. With "Move" in place 2 and a path of "Move" then 1, the
    // result is 2, 1.
    const std::vector<MenuItemDescription>* level = &items;
    std::vector<std::size_t> places;
    for (std::size_t depth = 0; depth < path.size(); ++depth) {
        std::optional<std::size_t> place;
        // A place counts separators and hidden items too, since it indexes the list as given.
        if (const auto* index = std::get_if<std::size_t>(&path[depth])) {
            place = *index;
        } else {
            const auto& title = std::get<std::string>(path[depth]);
            // The first item with the title is taken, even a disabled one, which then ends the
            // search without an answer.
            for (std::size_t i = 0; i < level->size() && !place; ++i)
                if (!(*level)[i].separator && (*level)[i].title == title) place = i;
        }
        // Also catches a step below an item without a submenu, whose list is empty.
        if (!place || *place >= level->size()) return std::nullopt;
        const MenuItemDescription& item = (*level)[*place];
        if (item.separator || !item.enabled) return std::nullopt;
        places.push_back(*place);
        if (depth + 1 == path.size()) {
            // A path must end on an item that can be chosen, not on one that opens a further
            // level.
            if (!item.submenu.empty()) return std::nullopt;
            return places;
        }
        level = &item.submenu;
    }
    // Reached only for an empty path, which chooses nothing.
    return std::nullopt;
}

// Writes every item, hidden ones included, with its symbol in parentheses and its submenu in
// brackets: ["Move" (arrow) ["Left"], -].
std::string menuItemsText(const std::vector<MenuItemDescription>& items) {
    std::string text = "[";
    for (const auto& item : items) {
        text += (text.size() > 1 ? ", " : "") + (item.separator ? std::string("-") : quotedText(item.title));
        if (!item.symbol.empty()) text += " (" + item.symbol + ")";
        if (!item.submenu.empty()) text += " " + menuItemsText(item.submenu);
    }
    return text + "]";
}

}  // namespace

std::optional<std::vector<std::size_t>> LocalPanels::popUpMenuPath(const MenuDescription& menu, Point location) {
    PlatformCall call(world_, caller_, "panel.popUpMenu", {},
                      {menuItemsText(menu.items), numberText(location.x) + "," + numberText(location.y)});
    // The path is taken before the modal time passes and resolved after it, against the menu the
    // caller gave.
    const auto path = world_.takeMenuPath();
    if (world_.knobs().modalRunsMain) world_.scheduler().runNested(world_.knobs().modalSeconds);
    else world_.scheduler().spend(world_.knobs().modalSeconds);
    std::optional<std::vector<std::size_t>> answer;
    if (path) answer = resolveMenuPath(menu.items, *path);
    std::string shown = "none";
    if (answer) {
        shown.clear();
        // The journal shows the places joined by slashes, as 2/1, or "none".
        for (const auto place : *answer) shown += (shown.empty() ? "" : "/") + std::to_string(place);
    }
    call.finish(shown);
    return answer;
}

std::optional<std::size_t> LocalPanels::popUpMenu(const MenuDescription& menu, Point location) {
    // popUpMenuPath does the journalling, so the menu appears in the journal once.
    const auto path = popUpMenuPath(menu, location);
    // A choice inside a submenu is none to a caller that reads the top level only.
    if (!path || path->size() != 1) return std::nullopt;
    return path->front();
}

std::vector<OwnWindow> LocalPanels::ownWindows() {
    PlatformCall call(world_, caller_, "panel.ownWindows", {});
    std::vector<OwnWindow> windows;
    for (const auto& [number, panel] : world_.state().panels) {
        // The World's panels belong to every client, so others' are left out. Hidden panels are
        // listed, with their visibility beside them.
        if (panel.owner != caller_.pid) continue;
        windows.push_back(OwnWindow{number, panel.window.layer, world_.flipped(panel.window.frame), panel.visible,
                                    panel.ignoresMouse, panel.key});
    }
    call.finish(std::to_string(windows.size()) + " windows");
    return windows;
}

void LocalPanels::setContentSize(PanelId panel, Size size) {
    PlatformCall call(world_, caller_, "panel.setContentSize", {},
                      {std::to_string(panel), numberText(size.width) + "x" + numberText(size.height)});
    PanelState* state = find(panel);
    // A size that is not finite is refused as a bad content is: nothing changes.
    const bool usable = isUsableSize(size);
    if (state && usable) {
        // This is the World's frame and goes back to the World, so it is not flipped.
        const Rect frame = state->window.frame;  // top-left: its top edge stays
        // Each side is raised to the panel's minimum by itself: 100 × 50 with a minimum of 200 ×
        // 40 gives 200 × 50.
        world_.setPanelFrame(state->window.id,
                             Rect{frame.origin, Size{std::max(size.width, state->minContentSize.width),
                                                     std::max(size.height, state->minContentSize.height)}});
    }
    call.finish(!state ? "gone" : usable ? "done" : "badContent");
}

bool LocalPanels::isMiniaturized(PanelId panel) {
    PlatformCall call(world_, caller_, "panel.isMiniaturized", {}, {std::to_string(panel)});
    const PanelState* state = find(panel);
    const bool answer = state && state->miniaturized;
    call.finish(answer ? "true" : "false");
    return answer;
}

void LocalPanels::announce(PanelId panel, const std::string& text, AnnouncementPriority priority) {
    PlatformCall call(world_, caller_, "panel.announce", {},
                      {std::to_string(panel), quotedText(text), std::string(toString(priority))});
    const PanelState* state = find(panel);
    // A hidden panel announces nothing, but the attempt is still noted in the World with delivered
    // false; a panel that is gone is noted as window 0.
    const bool delivered = state && state->visible;
    world_.noteAnnouncement(World::Announcement{caller_.pid, state ? state->window.id : 0, text, priority, world_.now(),
                                                delivered});
    call.finish(delivered ? "done" : "gone");
}

void LocalPanels::release(PanelId panel) {
    PlatformCall call(world_, caller_, "panel.release", {}, {std::to_string(panel)});
    PanelState* state = find(panel);
    if (state) world_.releasePanel(state->window.id);
    // Forgets the id even when the panel was already gone. Later calls with it find nothing and
    // answer "gone".
    numbers_.erase(panel);
    call.finish(state ? "done" : "gone");
}

void LocalPanels::setEventHandler(PanelId panel, PanelEventHandler handler) {
    PlatformCall call(world_, caller_, "panel.setEventHandler", {}, {std::to_string(panel), handler ? "true" : "false"});
    PanelState* state = find(panel);
    // The World gets a wrapper that passes events through deliverPanelEvent and returns its
    // result.
    if (state && handler)
        world_.setPanelEventHandler(state->window.id, [handler = std::move(handler)](const PanelEvent& event) {
            return deliverPanelEvent(handler, event);
        });
    else if (state)
        world_.setPanelEventHandler(state->window.id, {});
    call.finish(state ? "done" : "gone");
}

void LocalPanels::setTracking(PanelId panel, std::uint32_t options) {
    PlatformCall call(world_, caller_, "panel.setTracking", {}, {std::to_string(panel), std::to_string(options)});
    PanelState* state = find(panel);
    if (state) state->tracking = options;
    call.finish(state ? "done" : "gone");
}

void LocalPanels::setCursorRects(PanelId panel, std::vector<CursorRect> rects) {
    // Journals the count as the caller gave it, before unusable rectangles are dropped.
    PlatformCall call(world_, caller_, "panel.setCursorRects", {}, {std::to_string(panel), std::to_string(rects.size())});
    PanelState* state = find(panel);
    // A rectangle that is not finite, or of negative size, is never the pointer's.
    std::erase_if(rects, [](const CursorRect& rect) { return !isUsableFrame(rect.rect); });
    // Compared after the dropping, so a list that differs only by unusable rectangles counts as
    // the same and notes no update.
    if (state && state->cursorRects != rects) {
        state->cursorRects = std::move(rects);
        world_.noteDidUpdate(caller_.pid);
    }
    call.finish(state ? "done" : "gone");
}

void LocalPanels::setMainMenu(const MenuDescription& menu) {
    std::string titles = "[";
    for (const auto& top : menu.items) {
        titles += (titles.size() > 1 ? ", " : "") + quotedText(top.title);
        // A top-level item without a submenu is written as its title alone, with no empty
        // brackets. Below that one level is listed, and deeper submenus do not show in the
        // journal.
        if (top.submenu.empty()) continue;
        std::string inner;
        for (const auto& item : top.submenu)
            inner += (inner.empty() ? "" : ", ") + (item.separator ? std::string("-") : quotedText(item.title));
        titles += " [" + inner + "]";
    }
    titles += "]";
    PlatformCall call(world_, caller_, "panel.setMainMenu", {}, {titles});
    // Named with its class because a plain setMainMenu would call this override again without end.
    Panels::setMainMenu(menu);
    call.finish("done");
}

}  // namespace kestrune::sim
