/*
 * Answers one client's Accessibility calls from the simulated World, with latency, timeouts and
 * injected faults. A typical call resolves its element to an application, node and window, checks
 * trust, waits out the application's latency, resolves again because other lanes may have run, and
 * then acts and journals the outcome. Reads branch by node kind in read(). Writes pass
 * checkWrite(), are timed by setAttribute() and land(), and change the World in apply(), possibly
 * after the caller has its answer. Elements are plain values of pid, id and instance, so each call
 * has to find the live state behind them anew.
 */
#include "Sim/Accessibility/LocalAccessibility.hpp"

#include "Sim/Accessibility/AXValues.hpp"
#include "Sim/Accessibility/WorldFocus.hpp"
#include "Sim/World/LineText.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>

namespace kestrune::sim {

namespace {

// Infinity reaches any finite timeout, so a hung application times out, and the isfinite() tests
// in setAttribute() and performAction() keep its work from being scheduled.
constexpr double endlessLatency = std::numeric_limits<double>::infinity();

// The same words serve as window attributes and as button subroles: readWindow() answers one with
// the child whose subrole equals the name.
constexpr std::array<std::string_view, 4> buttonAttributes{"AXCloseButton", "AXMinimizeButton", "AXZoomButton",
                                                           "AXFullScreenButton"};

// A window's close button that is not disabled: "AXPress" on it closes the window.
bool isEnabledCloseButton(const AXNode* node, const WindowState* window) {
    // A missing AXEnabled, or one that is not a boolean, counts as enabled.
    if (!node || !window || node->kind != AXNode::Kind::child || node->subrole != "AXCloseButton") return false;
    const auto enabled = node->attributes.find("AXEnabled");
    return enabled == node->attributes.end() || enabled->second.boolValue().value_or(true);
}

// Attributes every window has; the settable ones first.
constexpr std::array<std::string_view, 4> windowSettable{"AXPosition", "AXSize", "AXMinimized", "AXMain"};
// readWindow() answers these itself, ahead of the scenario's attributes. attributeNames() lists
// them even when one has no value at the moment, such as an empty subrole.
constexpr std::array<std::string_view, 12> windowComputed{"AXRole",      "AXSubrole",   "AXTitle",  "AXPosition",
                                                          "AXSize",      "AXMinimized", "AXFullScreen", "AXMain",
                                                          "AXFocused",   "AXModal",     "AXChildren", "AXParent"};
// readApplication() has a branch for each of these, and attributeNames() reports the list as it
// stands.
constexpr std::array<std::string_view, 8> appComputed{"AXRole",   "AXTitle",  "AXWindows", "AXFocusedWindow",
                                                      "AXFrontmost", "AXHidden", "AXEnhancedUserInterface",
                                                      "AXManualAccessibility"};
// These all hold booleans, and apply() unpacks them as such without a test. A setting of another
// kind needs its own handling there.
constexpr std::array<std::string_view, 4> appSettable{"AXFrontmost", "AXHidden", "AXEnhancedUserInterface",
                                                      "AXManualAccessibility"};

template <std::size_t N>
bool among(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Reads match a name against many attributes. A literal's length is known
// here, so each match compiles to a length check and a few word compares.
template <std::size_t N>
bool named(std::string_view name, const char (&literal)[N]) {
    // N counts the literal's closing zero: "AXRole" has N = 7 and matches names of length 6. The
    // length test comes first, so memcmp does not read past a shorter name.
    return name.size() == N - 1 && std::memcmp(name.data(), literal, N - 1) == 0;
}

bool isGeometry(std::string_view name) { return name == "AXPosition" || name == "AXSize"; }

// Journals a read with what it answered: the value, "no value" or "error <code>".
// Callers check call.journalled() first, so no arguments are made while it is off.
void finishRead(PlatformCall& call, std::initializer_list<JournalView> arguments, const AXResult& result) {
    if (result.error != axError::success) call.finish(arguments, "error " + std::to_string(result.error));
    else if (!result.value) call.finish(arguments, "no value");
    else call.finish(arguments, *result.value);
}

// The value is made in place: a batched read moves each one only into its list.
template <class T>
AXResult answered(T&& value) {
    AXResult result;
    result.value.emplace(std::forward<T>(value));
    return result;
}
AXResult unsupportedAttribute() { return {axError::attributeUnsupported, std::nullopt}; }
// Means that the attribute exists but is empty. checkWrite() and isAttributeSettable() go on after
// this answer, while they stop at an unsupported one.
AXResult noAttributeValue() { return {axError::noValue, std::nullopt}; }

// A value of another kind than the one the attribute holds.
AXValue wrongTypeOf(const std::optional<AXValue>& value) {
    // A string is swapped for a number; anything else, an absent value included, becomes a string.
    if (value && value->string()) return AXValue(std::int64_t{1});
    return AXValue(std::string("wrong type"));
}

}  // namespace

// The World is held by reference and must outlive this client. The lane is looked up once and
// later compared with that of an observer.
LocalAccessibility::LocalAccessibility(World& world, const ClientSetup& setup)
    : world_(world), caller_{setup.pid, setup.bundle}, lane_(world.client(setup.pid).lane) {}

bool LocalAccessibility::journalling() const { return world_.journal().enabled(); }

// Asked at every call of a handful of trusted bundles: compared by length first, not ordered.
bool LocalAccessibility::trusted() const {
    const auto& trusted = world_.state().trust.accessibility;
    return std::find(trusted.begin(), trusted.end(), caller_.bundle) != trusted.end();
}

// The answer does not depend on `prompt`, which only shows in the journal.
bool LocalAccessibility::isProcessTrusted(bool prompt) {
    PlatformCall call(world_, caller_, "ax.isProcessTrusted", {});
    const bool answer = trusted();
    call.finish({prompt ? "prompt" : "no prompt"}, answer ? "true" : "false");
    return answer;
}

// Each call draws a new instance number, so two reads of one element agree in pid and id but not
// in instance.
AXElement LocalAccessibility::handOut(Pid pid, std::uint64_t id) {
    return AXElement{pid, id, world_.elements().nextInstance()};
}

AXElement LocalAccessibility::systemWide() { return handOut(0, 0); }

AXElement LocalAccessibility::application(Pid pid) { return handOut(pid, 0); }

// Takes the World as an argument so that apply() can resolve an element for a delayed write
// without needing the client that asked for it.
LocalAccessibility::Target LocalAccessibility::resolveIn(World& world, const AXElement& element) {
    Target target;
    if (element.pid == 0) {
        // Pid 0 with id 0 is the system-wide element: no error, but no application, node or window
        // either. Callers therefore test target.app before they follow target.node.
        if (element.id != 0) target.error = axError::invalidUIElement;
        return target;
    }
    ElementTable& elements = world.elements();
    target.app = elements.app(world.state(), element.pid);
    if (!target.app || !isRunning(world, *target.app)) {
        target.error = axError::invalidUIElement;
        // Cleared so that an application that is no longer running is not used by mistake.
        target.app = nullptr;
        return target;
    }
    const auto found = elements.find(world.state(), *target.app, element.id);
    if (!found.node) {
        // Here the application stays set while the node is null, so a caller must look at the
        // error first and not at target.app alone.
        target.error = axError::invalidUIElement;
        return target;
    }
    target.node = found.node;
    target.window = found.window;
    return target;
}

FaultSubject LocalAccessibility::subject(const AXElement& element, const Target& target) const {
    FaultSubject fields;
    // An empty subject tells callers that no faults are set. They test for it before they add keys
    // of their own, which saves building strings that nothing would match.
    if (world_.faults().empty()) return fields;
    fields["app"] = std::to_string(element.pid);
    fields["element"] = std::to_string(element.id);
    if (target.window) fields["window"] = std::to_string(target.window->id);
    return fields;
}

FaultSubject LocalAccessibility::subject(const AXElement& element, const Target& target, std::string_view key,
                                         std::string_view value) const {
    FaultSubject fields = subject(element, target);
    if (!fields.empty()) fields[std::string(key)] = std::string(value);
    return fields;
}

double LocalAccessibility::timeoutFor(const AXElement& element) const {
    // The element's own timeout wins, then the one this process set on the system-wide element,
    // then the World's setting.
    if (const auto it = elementTimeouts_.find(element); it != elementTimeouts_.end()) return it->second;
    return processTimeout_.value_or(world_.knobs().messagingTimeout);
}

double LocalAccessibility::latencyOf(const AppState& app, std::span<const std::string> names) const {
    if (app.hung) return endlessLatency;
    // Gives what the loop below would give when no attribute has a latency of its own, without
    // walking the names.
    if (app.attributeLatency.empty()) return names.empty() ? app.latency : std::max(0.0, app.latency);
    // A batch costs as much as its slowest attribute, not the sum. With an application latency of
    // 0.1 and names A (0.5) and B (no entry), it is max(0, 0.5, 0.1) = 0.5. Starting from 0 also
    // keeps negative entries out.
    double latency = names.empty() ? app.latency : 0;
    for (const auto& name : names) {
        auto it = app.attributeLatency.find(name);
        latency = std::max(latency, it == app.attributeLatency.end() ? app.latency : it->second);
    }
    return latency;
}

// Equals a batch of one name, but makes a string for the look-up only when the application has
// latencies by attribute.
double LocalAccessibility::latencyOf(const AppState& app, std::string_view name) const {
    if (app.hung) return endlessLatency;
    if (app.attributeLatency.empty()) return std::max(0.0, app.latency);
    auto it = app.attributeLatency.find(std::string(name));
    return std::max(0.0, it == app.attributeLatency.end() ? app.latency : it->second);
}

LocalAccessibility::Answer LocalAccessibility::wait(const PlatformCall& call, const AXElement& element,
                                                    const Target& target, std::span<const std::string> names) {
    // Without an application there is no latency to wait for, though a fault can still add some in
    // waitFor().
    return waitFor(call, element, target.app ? latencyOf(*target.app, names) : 0);
}

LocalAccessibility::Answer LocalAccessibility::waitAttribute(const PlatformCall& call, const AXElement& element,
                                                             const Target& target, std::string_view name) {
    return waitFor(call, element, target.app ? latencyOf(*target.app, name) : 0);
}

LocalAccessibility::Answer LocalAccessibility::waitFor(const PlatformCall& call, const AXElement& element,
                                                       double latency) {
    Answer answer;
    answer.latency = latency;
    // A latency fault adds to the application's own time, while a hung fault replaces it
    // altogether.
    if (call.hit(FaultEffectKind::latency)) answer.latency += call.effect()->seconds;
    if (call.hit(FaultEffectKind::hung)) answer.latency = endlessLatency;
    // Nothing is spent, so no other lane runs; copyAttribute(), copyMultipleAttributes() and
    // windowNumber() rely on this when they skip the second resolve.
    if (answer.latency == 0) return answer;  // keeps the baton
    const double timeout = timeoutFor(element);
    // A latency equal to the timeout already counts as timed out.
    answer.timedOut = answer.latency >= timeout;
    // The caller waits no longer than its timeout, but answer.latency keeps the full time. With
    // latency 10 and timeout 6, 6 seconds are spent, and the caller of waitFor() can work out that
    // the application is due 4 seconds later.
    world_.scheduler().spend(answer.timedOut ? timeout : answer.latency);
    return answer;
}

AXErr LocalAccessibility::setMessagingTimeout(const AXElement& element, double seconds) {
    PlatformCall call(world_, caller_, "ax.setMessagingTimeout", [&] { return subject(element, {}); });
    AXErr code = axError::success;
    if (!trusted()) {
        code = world_.knobs().untrustedCode;
    } else if (!std::isfinite(seconds) || seconds < 0) {
        // Refuses NaN, infinities and negative numbers before a fault or a stored timeout comes
        // into play.
        code = axError::illegalArgument;
    } else if (call.hit(FaultEffectKind::error)) {
        code = call.effect()->code;
    } else if (element.isSystemWide()) {
        // Zero takes the setting back: here the process returns to the World's timeout, and in the
        // next branch the element returns to that of the process.
        processTimeout_ = seconds == 0 ? std::nullopt : std::optional(seconds);
    } else if (seconds == 0) {
        elementTimeouts_.erase(element);
    } else {
        elementTimeouts_.insert_or_assign(element, seconds);
    }
    if (call.journalled()) call.finish({AXValue(element), AXValue(seconds)}, std::to_string(code));
    return code;
}

// Expects a target that resolved without an error: with an application set, the node must exist,
// and a window or child node must have its window.
AXResult LocalAccessibility::read(const Target& target, std::string_view name) {
    if (!target.app) return readSystemWide(name);
    switch (target.node->kind) {
        case AXNode::Kind::application: return readApplication(*target.app, name);
        case AXNode::Kind::window: return readWindow(*target.app, *target.node, *target.window, name);
        case AXNode::Kind::child: return readChild(*target.app, *target.node, *target.window, name);
    }
    return unsupportedAttribute();
}

AXResult LocalAccessibility::readSystemWide(std::string_view name) {
    if (named(name, "AXRole")) return answered("AXSystemWide");
    if (named(name, "AXFocusedApplication")) {
        // The frontmost application can be absent, which is an empty value and not an unsupported
        // attribute.
        auto front = frontmostPid(world_);
        return front ? answered(handOut(*front, 0)) : noAttributeValue();
    }
    return unsupportedAttribute();
}

AXResult LocalAccessibility::readApplication(AppState& app, std::string_view name) {
    // Called only by the branches that need it, so that reading a title or a role does not look up
    // the table.
    const auto table = [&]() -> AXAppTable& { return world_.elements().table(world_.state(), app); };
    if (named(name, "AXRole")) return answered("AXApplication");
    if (named(name, "AXTitle")) return answered(app.name);
    if (named(name, "AXWindows")) {
        AXAppTable& windowTable = table();
        const std::vector<const WindowState*> listed = axWindows(world_, app);
        AXArray windows;
        windows.reserve(listed.size());
        // axWindows() decides which windows are listed and in what order. elementOf() gives a
        // window that the table has not met an id here, so a new window gets its element on this
        // read.
        for (const WindowState* window : listed)
            windows.push_back(handOut(app.pid, world_.elements().elementOf(windowTable, *window)));
        return answered(std::move(windows));
    }
    if (named(name, "AXFocusedWindow")) {
        const WindowState* focused = focusedWindow(world_, app);
        // Having no focused window is an empty value; the attribute itself is still supported.
        if (!focused) return noAttributeValue();
        return answered(handOut(app.pid, world_.elements().elementOf(table(), *focused)));
    }
    if (named(name, "AXFrontmost")) return answered(frontmostPid(world_) == app.pid);
    if (named(name, "AXHidden")) return answered(app.hidden);
    if (named(name, "AXEnhancedUserInterface")) return answered(table().enhancedUserInterface);
    if (named(name, "AXManualAccessibility")) return answered(table().manualAccessibility);
    return unsupportedAttribute();
}

AXResult LocalAccessibility::readWindow(AppState& app, const AXNode& node, const WindowState& window,
                                        std::string_view name) {
    if (named(name, "AXRole")) return answered(window.role);
    // An empty subrole is "no value" on a window, but readChild() calls it unsupported.
    if (named(name, "AXSubrole")) return window.subrole.empty() ? noAttributeValue() : answered(window.subrole);
    if (named(name, "AXTitle")) return answered(window.title);
    if (named(name, "AXPosition")) return answered(window.frame.origin);
    if (named(name, "AXSize")) return answered(window.frame.size);
    if (named(name, "AXMinimized")) return answered(window.minimized);
    if (named(name, "AXFullScreen")) return answered(isFullScreen(world_.state(), window));
    if (named(name, "AXMain")) {
        const WindowState* main = mainWindow(world_, app);
        // Compared by number, and false when the application has no main window at all.
        return answered(main && main->id == window.id);
    }
    if (named(name, "AXFocused")) {
        const WindowState* focused = focusedWindow(world_, app);
        return answered(focused && focused->id == window.id);
    }
    if (named(name, "AXModal")) return answered(window.modal);
    if (named(name, "AXChildren")) return children(app, node);
    if (named(name, "AXParent")) return answered(handOut(app.pid, 0));
    // A button attribute without a matching child is "no value", not unsupported. at() relies on
    // the table: addWindow() leaves no child id without a node, and retireWindow() drops a
    // window's nodes together.
    if (among(buttonAttributes, name)) {
        const AXAppTable& table = world_.elements().table(world_.state(), app);
        for (std::uint64_t child : node.children) {
            const AXNode& button = table.nodes.at(child);
            if (button.subrole == name) return answered(handOut(app.pid, child));
        }
        return noAttributeValue();
    }
    // Comes last, so a scenario attribute that bears a computed name, such as AXTitle, does not
    // replace the live one.
    return scenarioAttribute(app, node, window.attributes, name);
}

AXResult LocalAccessibility::readChild(AppState& app, const AXNode& node, const WindowState& window,
                                       std::string_view name) {
    if (named(name, "AXRole")) return answered(node.role);
    if (named(name, "AXSubrole")) return node.subrole.empty() ? unsupportedAttribute() : answered(node.subrole);
    // Without a title of its own the child falls through, and an AXTitle among its scenario
    // attributes can still answer.
    if (named(name, "AXTitle") && node.title) return answered(*node.title);
    // Looks the window's id up by its number, at whatever depth the child sits, since nodes do not
    // record their parent.
    if (named(name, "AXWindow")) {
        AXAppTable& table = world_.elements().table(world_.state(), app);
        return answered(handOut(app.pid, world_.elements().elementOf(table, window)));
    }
    if (named(name, "AXChildren")) return children(app, node);
    return scenarioAttribute(app, node, node.attributes, name);
}

// An attribute the scenario gives an element: another element, or a value.
AXResult LocalAccessibility::scenarioAttribute(const AppState& app, const AXNode& node,
                                               const std::map<std::string, JSONValue>& attributes,
                                               std::string_view name) {
    // The element form goes first because the path's JSON is also among `attributes` and would
    // otherwise be converted as a plain value.
    const std::string key(name);
    if (auto element = node.elementAttributes.find(key); element != node.elementAttributes.end())
        return answered(handOut(app.pid, element->second));
    auto it = attributes.find(key);
    if (it == attributes.end()) return unsupportedAttribute();
    // JSON that has no Accessibility form reads as "no value": the scenario does name the
    // attribute, so it is not unsupported.
    auto converted = axValueFromJSON(it->second);
    return converted ? answered(std::move(*converted)) : noAttributeValue();
}

AXResult LocalAccessibility::children(const AppState& app, const AXNode& node) {
    // An element listed twice, as a reference allows, comes back twice with the same id and
    // different instances. Only one level is read, so a cycle does no harm here.
    AXArray out;
    for (std::uint64_t child : node.children) out.push_back(handOut(app.pid, child));
    return answered(std::move(out));
}

// Keeps in step with the read methods, which give no answer for a name unless it is computed or
// held by the node or its window. Needs a resolved target, as read() does.
std::vector<std::string> LocalAccessibility::attributeNames(const Target& target) {
    std::vector<std::string> names;
    if (!target.app) return {"AXRole", "AXFocusedApplication"};
    const AXNode& node = *target.node;
    const auto add = [&](const auto& list) {
        for (auto name : list) names.emplace_back(name);
    };
    if (node.kind == AXNode::Kind::application) {
        add(appComputed);
        return names;
    }
    AXAppTable& table = world_.elements().table(world_.state(), *target.app);
    if (node.kind == AXNode::Kind::window) {
        add(windowComputed);
        // Lists only the buttons the window has among its direct children, though readWindow()
        // knows all four names.
        for (std::uint64_t child : node.children)
            if (among(buttonAttributes, table.nodes.at(child).subrole)) names.push_back(table.nodes.at(child).subrole);
        // A scenario attribute that repeats a computed name, or a button already listed, is left
        // out.
        for (const auto& [name, value] : target.window->attributes)
            if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
        return names;
    }
    names = {"AXRole", "AXWindow", "AXChildren"};
    // Subrole and title are listed only when the child has them, since readChild() has no answer
    // of its own for an empty one.
    if (!node.subrole.empty()) names.emplace_back("AXSubrole");
    if (node.title) names.emplace_back("AXTitle");
    for (const auto& [name, value] : node.attributes)
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    return names;
}

std::vector<std::string> LocalAccessibility::actionNames(const Target& target) const {
    // The system-wide element has no node and the application element no actions; both give an
    // empty list.
    if (!target.node || target.node->kind == AXNode::Kind::application) return {};
    if (target.node->kind == AXNode::Kind::window) return {"AXRaise"};
    // A list from the scenario replaces the default, even when it is empty: a button given no
    // actions cannot be pressed.
    if (target.node->actions) return *target.node->actions;
    if (target.node->role == "AXButton") return {"AXPress"};
    return {};
}

bool LocalAccessibility::settable(const Target& target, std::string_view name) {
    if (!target.app) return false;
    const AXNode& node = *target.node;
    if (node.kind == AXNode::Kind::application) return among(appSettable, name);
    // A flag in the scenario decides both ways. "AXSize": false makes a window's size unsettable,
    // and "AXTitle": true opens its title to writes. Without a flag, a window falls back to the
    // names below and a child refuses.
    const auto& flags = node.kind == AXNode::Kind::window ? target.window->settable : node.settable;
    if (auto it = flags.find(std::string(name)); it != flags.end()) return it->second;
    return node.kind == AXNode::Kind::window &&
           (among(windowSettable, name) || name == "AXFocused" || name == "AXFullScreen");
}

AXResult LocalAccessibility::copyAttribute(const AXElement& element, std::string_view name) {
    Target target = resolve(element);
    PlatformCall call(
        world_, caller_, "ax.copyAttribute", [&] { return subject(element, target, "attribute", name); },
        FaultLatency::toFacade);
    AXResult result = [&]() -> AXResult {
        if (!trusted()) return {world_.knobs().untrustedCode, std::nullopt};
        // Mission Control's elements are the World's, not the application's table.
        std::optional<AXResult> missionControl = world_.missionControlRead(element, name);
        // Its elements need not resolve in the table, so a resolve error counts only when Mission
        // Control has no answer. They also cost none of an application's latency.
        if (!missionControl) {
            if (target.error) return {target.error, std::nullopt};
            const Answer waited = waitAttribute(call, element, target, name);
            if (waited.timedOut) return {axError::cannotComplete, std::nullopt};
            if (waited.latency > 0) target = resolve(element);  // the application may have quit meanwhile
            if (target.error) return {target.error, std::nullopt};
        }
        // The true answer is read first and the faults are laid over it, so that a wrong-type
        // fault can pick a kind that differs from the real one.
        AXResult answer = missionControl ? *missionControl : read(target, name);
        if (call.hit(FaultEffectKind::error)) return {call.effect()->code, std::nullopt};
        if (call.hit(FaultEffectKind::missing)) return {axError::noValue, std::nullopt};
        if (call.hit(FaultEffectKind::wrongType) && answer.error == axError::success)
            answer.value = wrongTypeOf(answer.value);
        // Turns even a failed read into a success that carries the fault's own value.
        if (call.hit(FaultEffectKind::value)) answer = {axError::success, axValueFromPlist(*call.effect()->value)};
        return answer;
    }();
    if (call.journalled()) finishRead(call, {AXValue(element), AXValue(std::string(name))}, result);
    return result;
}

AXBatch LocalAccessibility::copyMultipleAttributes(const AXElement& element, std::span<const std::string> names) {
    Target target = resolve(element);
    PlatformCall call(world_, caller_, "ax.copyMultipleAttributes", subject(element, target), FaultLatency::toFacade);
    AXBatch batch = [&]() -> AXBatch {
        if (!trusted()) return {world_.knobs().untrustedCode, std::nullopt};
        if (target.error) return {target.error, std::nullopt};
        // The whole batch waits once, so all its values are read at the same moment after the
        // wait.
        const Answer waited = wait(call, element, target, names);
        if (waited.timedOut) return {axError::cannotComplete, std::nullopt};
        if (waited.latency > 0) target = resolve(element);
        if (target.error) return {target.error, std::nullopt};
        if (call.hit(FaultEffectKind::error)) return {call.effect()->code, std::nullopt};
        // Success without a list stands for an answer that is not an array; callers must test
        // batch.values even when there is no error.
        if (call.hit(FaultEffectKind::notArray)) return {axError::success, std::nullopt};
        std::vector<AXValue> values;
        values.reserve(names.size());
        // Each entry answers as the attribute's own read would, faults on it included.
        FaultSubject fields = subject(element, target);
        // The per-attribute faults below are asked for directly and not through a PlatformCall, so
        // the caller's pid and bundle are added by hand.
        if (!fields.empty()) {
            fields["pid"] = std::to_string(caller_.pid);
            fields["bundle"] = caller_.bundle;
        }
        for (const auto& name : names) {
            AXResult answer = read(target, name);
            if (!fields.empty()) {
                fields["attribute"] = name;
                // Asked under the single read's name, so a fault set on "ax.copyAttribute" also
                // reaches that attribute inside a batch. It changes one entry and leaves the
                // others as read.
                if (auto effect = world_.faults().hit("ax.copyAttribute", fields, world_.now())) {
                    call.noteFault(quotedText(name) + " " + effect->text());
                    if (effect->kind == FaultEffectKind::error) answer = {effect->code, std::nullopt};
                    if (effect->kind == FaultEffectKind::missing) answer = {axError::noValue, std::nullopt};
                    if (effect->kind == FaultEffectKind::wrongType && answer.error == axError::success)
                        answer.value = wrongTypeOf(answer.value);
                    if (effect->kind == FaultEffectKind::value)
                        answer = {axError::success, axValueFromPlist(*effect->value)};
                }
            }
            // A failure takes its place in the list as an error value, so that entry i still
            // belongs to names[i]. For AXRole and an unknown name, the list holds the role and
            // then attributeUnsupported.
            if (answer.error != axError::success || !answer.value) {
                values.emplace_back(AXErrorValue{answer.error == axError::success ? axError::noValue : answer.error});
            } else {
                values.push_back(std::move(*answer.value));
            }
        }
        // The one case where a returned list is shorter than the names: three names give two
        // values.
        if (call.hit(FaultEffectKind::shortValue) && !values.empty()) values.pop_back();
        return {axError::success, std::move(values)};
    }();
    if (call.journalled()) {
        const AXValue journalled(element);
        if (batch.error != axError::success) call.finish({journalled, names}, "error " + std::to_string(batch.error));
        else if (!batch.values) call.finish({journalled, names}, "not a list");
        else call.finish({journalled, names}, std::span<const AXValue>(*batch.values));
    }
    return batch;
}

AXBool LocalAccessibility::isAttributeSettable(const AXElement& element, std::string_view name) {
    Target target = resolve(element);
    PlatformCall call(
        world_, caller_, "ax.isAttributeSettable", [&] { return subject(element, target, "attribute", name); },
        FaultLatency::toFacade);
    AXBool result = [&]() -> AXBool {
        if (!trusted()) return {world_.knobs().untrustedCode, false};
        if (target.error) return {target.error, false};
        // Waits before it looks at the attribute, so even an unsupported name costs its latency.
        // The target is then resolved again in case the element went meanwhile.
        if (waitAttribute(call, element, target, name).timedOut) return {axError::cannotComplete, false};
        target = resolve(element);
        if (target.error) return {target.error, false};
        if (call.hit(FaultEffectKind::error)) return {call.effect()->code, false};
        // An attribute with no value passes this test and gets a yes or no; only an unsupported
        // one is an error.
        if (read(target, name).error == axError::attributeUnsupported)
            return {axError::attributeUnsupported, false};
        return {axError::success, settable(target, name)};
    }();
    if (call.journalled())
        call.finish({AXValue(element), AXValue(std::string(name))},
                    result.error ? "error " + std::to_string(result.error) : (result.value ? "true" : "false"));
    return result;
}

// Decides whether a write may go ahead and of which kind its value must be. apply() unpacks
// points, sizes and booleans without testing them, so a new typed write there needs its check
// here.
AXErr LocalAccessibility::checkWrite(const Target& target, std::string_view name, const AXValue& value) {
    if (!target.app) return axError::attributeUnsupported;
    // The present value shows what kind the attribute holds. An unsupported attribute is refused
    // even if a scenario flag calls it settable.
    const AXResult current = read(target, name);
    if (current.error == axError::attributeUnsupported || !settable(target, name)) return axError::attributeUnsupported;
    // Our choice: a value of the wrong kind, or a frame that is not finite, is refused as a failure.
    if (name == "AXPosition") {
        // Goes by name for a child as well, whose AXPosition is kept as JSON.
        const Point* p = value.as<Point>();
        return p && std::isfinite(p->x) && std::isfinite(p->y) ? axError::success : axError::failure;
    }
    if (name == "AXSize") {
        const Size* s = value.as<Size>();
        return s && std::isfinite(s->width) && std::isfinite(s->height) && s->width >= 0 && s->height >= 0
                   ? axError::success
                   : axError::failure;
    }
    // A boolean attribute takes a boolean only, and so on for numbers and strings. The booleans of
    // apply() depend on this line.
    if (current.value && current.value->boolean()) return value.boolean() ? axError::success : axError::failure;
    if (current.value && current.value->number())
        return value.number() && std::isfinite(*value.number()) ? axError::success : axError::failure;
    if (current.value && current.value->string()) return value.string() ? axError::success : axError::failure;
    // Reached when the attribute has no value or one of another kind. The value must then at least
    // have a JSON form, because that is how apply() stores it.
    return jsonFromAXValue(value) ? axError::success : axError::failure;
}

AXErr LocalAccessibility::setAttribute(const AXElement& element, std::string_view name, const AXValue& value) {
    Target target = resolve(element);
    PlatformCall call(
        world_, caller_, "ax.setAttribute", [&] { return subject(element, target, "attribute", name); },
        FaultLatency::toFacade);
    // Taken before the wait, so the landing time counts from the request and not from the moment
    // the caller got its answer.
    const double start = world_.now();
    const AXErr code = [&]() -> AXErr {
        if (!trusted()) return world_.knobs().untrustedCode;
        if (target.error) return target.error;
        // Checked before the wait: a refused write costs the caller no latency and changes
        // nothing.
        if (AXErr refused = checkWrite(target, name, value)) return refused;
        const Answer answer = waitAttribute(call, element, target, name);
        const bool takesEffect = !call.hit(FaultEffectKind::error) && !call.hit(FaultEffectKind::refuse);
        // The application applies the write when it gets to it, even after the caller gave up.
        if (takesEffect && std::isfinite(answer.latency)) {
            // What remains of the latency once the wait is over. With latency 10 and timeout 6 the
            // clock stands at start + 6, so the write lands 4 seconds later. When the answer came
            // in time, nothing remains and only the lags below can delay it.
            double lands = start + answer.latency - world_.now();
            const AppBehaviour behaviour = AppBehaviour::of(*target.app);
            // This lag applies to position and size only, and only while the application's
            // enhanced user interface is on.
            if (isGeometry(name) && world_.elements().table(world_.state(), *target.app).enhancedUserInterface)
                lands += behaviour.euiLag;
            lands += landingDelay(behaviour, name, target.node->kind == AXNode::Kind::application);
            land(element, std::string(name), value, std::max(0.0, lands));
        }
        // Reported after the write was scheduled, so cannotComplete does not mean that the value
        // stays as it was.
        if (answer.timedOut) return axError::cannotComplete;
        if (call.hit(FaultEffectKind::error)) return call.effect()->code;
        // An unreported refusal answers success although nothing was written; a client finds out
        // only by reading the value back.
        if (call.hit(FaultEffectKind::refuse)) return call.effect()->reported ? axError::failure : axError::success;
        // A last look, so an element that went during the wait gives an error and not success.
        target = resolve(element);
        return target.error;
    }();
    if (call.journalled()) call.finish({AXValue(element), AXValue(std::string(name)), value}, std::to_string(code));
    return code;
}

void LocalAccessibility::land(const AXElement& element, std::string name, AXValue value, double delay) {
    // Without a delay the write is done before setAttribute() returns, so the caller's next read
    // can see it.
    if (delay <= 0) {
        apply(world_, element, name, value);
        return;
    }
    // The posted work holds the World and copies of its arguments, not this client, which may be
    // gone when the write lands.
    World& world = world_;
    world.scheduler().post(world.worldLane(), delay, [&world, element, name = std::move(name), value = std::move(value)] {
        apply(world, element, name, value);
    });
}

void LocalAccessibility::apply(World& world, const AXElement& element, const std::string& name, const AXValue& value) {
    // The element may have gone while the write was on its way.
    const Target target = resolveIn(world, element);
    // Dropped without a report, since the caller may have had its answer long ago. The system-wide
    // element has nothing to write to.
    if (target.error || !target.app) return;
    AppState& app = *target.app;
    AXAppTable& table = world.elements().table(world.state(), app);
    if (target.node->kind == AXNode::Kind::application) {
        // The two accessibility flags live in the element table, not in the application's state,
        // so they go when its table does.
        if (name == "AXEnhancedUserInterface") table.enhancedUserInterface = *value.boolean();
        if (name == "AXManualAccessibility") table.manualAccessibility = *value.boolean();
        if (name == "AXHidden") {
            setHidden(world, app, *value.boolean());
            // Only showing the application again sets this time; hiding leaves it as it was.
            if (!*value.boolean()) app.listedAgainAt = world.now() + AppBehaviour::of(app).unhideLag;
        }
        // Writing false does nothing here: an application leaves the front when another is
        // activated.
        if (name == "AXFrontmost" && *value.boolean()) activate(world, app);
        return;
    }
    WindowState& window = *target.window;
    if (target.node->kind == AXNode::Kind::window) {
        if (name == "AXPosition" || name == "AXSize") {
            // Kept because an application may take less than was asked, or nothing. The calls
            // below depend on what really changed, and a write that leaves the frame as it was
            // sends none of them.
            const Rect before = window.frame;
            const AppBehaviour behaviour = AppBehaviour::of(app);
            if (name == "AXPosition") {
                // takenOrigin() has the last word on where the window goes, so the stored origin
                // can differ from the one requested.
                window.frame.origin = takenOrigin(behaviour, world.state(), *value.as<Point>());
            } else {
                window.frame.size = takenSize(behaviour, window, *value.as<Size>());
                // Scheduled after the new size is in place, and only for an application whose
                // behaviour sets a snap-back time.
                if (behaviour.snapBack) world.snapToMinimumAfter(window.id, *behaviour.snapBack);
            }
            if (!(window.frame == before)) world.windowMoved(window.id);
            // Origin and size are compared one by one: a resize that keeps the origin sends
            // AXWindowResized alone. The move to another display is considered last, when the new
            // frame has been announced.
            if (window.frame.origin != before.origin) world.notifyWindow(app.pid, window.id, "AXWindowMoved");
            if (window.frame.size != before.size) world.notifyWindow(app.pid, window.id, "AXWindowResized");
            if (!(window.frame == before)) world.followToDisplayUnder(window.id);
            return;
        }
        if (name == "AXMinimized") {
            // An application may refuse to minimize or to restore; the window then stays as it is
            // and no error is given.
            if (AppBehaviour::of(app).takesMinimize(*value.boolean())) world.setMinimized(window.id, *value.boolean());
            return;
        }
        if (name == "AXMain" || name == "AXFocused") {
            // Writing false is ignored, since focus goes only when something else takes it. The
            // last argument tells a write of AXMain from one of AXFocused.
            if (*value.boolean()) focusWindow(world, app, window, name == "AXMain");
            return;
        }
        if (name == "AXFullScreen") {
            world.setFullScreen(window.id, *value.boolean());
            return;
        }
        // Stored in the World's window state, where readWindow() looks, so it outlasts a
        // retireWindow() that drops the window's nodes.
        if (auto json = jsonFromAXValue(value)) window.attributes[name] = std::move(*json);
        return;
    }
    // Goes by id to the table's node because target.node is read-only. The copy is lost when the
    // window's nodes are retired.
    if (auto json = jsonFromAXValue(value)) {
        // Children are copied into the table; a write changes the copy.
        auto it = table.nodes.find(element.id);
        if (it != table.nodes.end()) it->second.attributes[name] = std::move(*json);
    }
}

AXErr LocalAccessibility::performAction(const AXElement& element, std::string_view action) {
    Target target = resolve(element);
    FaultSubject fields = subject(element, target);
    if (!fields.empty()) fields["action"] = std::string(action);
    PlatformCall call(world_, caller_, "ax.performAction", std::move(fields), FaultLatency::toFacade);
    const AXErr code = [&]() -> AXErr {
        if (!trusted()) return world_.knobs().untrustedCode;
        // Comes before the resolve error, as in copyAttribute(), because these elements need not
        // be in an application's table. They are performed at once, without a wait.
        if (world_.missionControlActions(element)) {
            if (call.hit(FaultEffectKind::error)) return call.effect()->code;
            return *world_.missionControlPerform(element, action);
        }
        if (target.error) return target.error;
        const auto actions = actionNames(target);
        // An action that is not offered is refused before the wait, so it costs no latency and has
        // no effect.
        if (std::find(actions.begin(), actions.end(), action) == actions.end()) return axError::actionUnsupported;
        const Answer answer = wait(call, element, target, {});
        // Either fault stops all three effects below; what the caller is told follows after them.
        const bool takesEffect = !call.hit(FaultEffectKind::error) && !call.hit(FaultEffectKind::refuse);
        if (takesEffect && std::isfinite(answer.latency) && action == "AXPress" &&
            isEnabledCloseButton(target.node, target.window)) {
            // The posted work carries numbers and looks the application up again, because a
            // pointer to the window could be stale by the time it runs.
            const Pid pid = element.pid;
            const WindowNumber number = target.window->id;
            World& world = world_;
            // An application with unsaved work asks to save instead, and the window stays.
            const auto close = [&world, pid, number] {
                const AppState* app = world.app(pid);
                if (app && !app->asksToSave) world.closeWindow(number);
            };
            // The application closes it once the press has been answered.
            world_.scheduler().post(world_.worldLane(), answer.timedOut ? answer.latency - timeoutFor(element) : 0,
                                    close);
        }
        if (takesEffect && std::isfinite(answer.latency) && action == "AXPress" && target.window &&
            target.node->kind == AXNode::Kind::child && target.node->subrole == "AXFullScreenButton") {
            // Whether the window is in full screen is asked when the toggle runs, not now, so two
            // presses in a row cancel out.
            const WindowNumber number = target.window->id;
            World& world = world_;
            // The button enters full screen, or leaves it when the window is in it.
            const auto toggle = [&world, number] { world.setFullScreen(number, !world.fullScreenSpaceOf(number)); };
            // After a timeout the caller has spent its timeout already, so only the rest is left:
            // latency 10 and timeout 6 post the toggle 4 seconds from now. An answer in time posts
            // it with no delay.
            world_.scheduler().post(world_.worldLane(), answer.timedOut ? answer.latency - timeoutFor(element) : 0,
                                    toggle);
        }
        if (takesEffect && std::isfinite(answer.latency) && action == "AXRaise") {
            const Pid pid = element.pid;
            const WindowNumber number = target.window->id;
            World& world = world_;
            // Looks the window up again when it runs, and does nothing if it has closed by then.
            const auto raise = [&world, pid, number] {
                if (WindowState* window = world.elements().window(world.state(), pid, number)) raiseWindow(world, *window);
            };
            // Unlike the close and the toggle, a raise that was answered in time runs at once, so
            // the new order is there when the call returns.
            if (answer.timedOut) world_.scheduler().post(world_.worldLane(), answer.latency - timeoutFor(element), raise);
            else raise();
        }
        if (answer.timedOut) return axError::cannotComplete;
        if (call.hit(FaultEffectKind::error)) return call.effect()->code;
        if (call.hit(FaultEffectKind::refuse)) return call.effect()->reported ? axError::failure : axError::success;
        // The close was only posted, so the pressed button still resolves here and the press
        // answers success.
        return resolve(element).error;
    }();
    call.finish({AXValue(element), AXValue(std::string(action))}, std::to_string(code));
    return code;
}

AXNames LocalAccessibility::copyActionNames(const AXElement& element) {
    return copyNames(element, "ax.copyActionNames", [this](const Target& target) { return actionNames(target); });
}

AXNames LocalAccessibility::copyAttributeNames(const AXElement& element) {
    return copyNames(element, "ax.copyAttributeNames", [this](const Target& target) { return attributeNames(target); });
}

// Shared path of the two name lists: `names` makes the list, and it gets the target as resolved
// after the wait, so the list describes the element as it is then.
AXNames LocalAccessibility::copyNames(const AXElement& element, const char* method,
                                      const std::function<std::vector<std::string>(const Target&)>& names) {
    Target target = resolve(element);
    PlatformCall call(world_, caller_, method, subject(element, target), FaultLatency::toFacade);
    AXNames result = [&]() -> AXNames {
        if (!trusted()) return {world_.knobs().untrustedCode, std::nullopt};
        // Mission Control is asked for actions only. Its elements answer ahead of a resolve error
        // and without a wait.
        if (std::string_view(method) == "ax.copyActionNames")
            if (auto missionControl = world_.missionControlActions(element))
                return {axError::success, std::move(*missionControl)};
        if (target.error) return {target.error, std::nullopt};
        if (wait(call, element, target, {}).timedOut) return {axError::cannotComplete, std::nullopt};
        // The pointers in the old target may be stale once the application has been waited for.
        target = resolve(element);
        if (target.error) return {target.error, std::nullopt};
        if (call.hit(FaultEffectKind::error)) return {call.effect()->code, std::nullopt};
        return {axError::success, names(target)};
    }();
    if (result.names) call.finish({AXValue(element)}, std::span<const std::string>(*result.names));
    else call.finish({AXValue(element)}, "error " + std::to_string(result.error));
    return result;
}

AXPid LocalAccessibility::pidOf(const AXElement& element) {
    PlatformCall call(world_, caller_, "ax.pidOf", [&] { return subject(element, {}); });
    // The pid comes from the element itself: nothing is resolved or waited for, so an element
    // whose application has quit still answers. Failures replace it with 0.
    AXPid result{axError::success, element.pid};
    if (!trusted()) result = {world_.knobs().untrustedCode, 0};
    else if (call.hit(FaultEffectKind::error)) result = {call.effect()->code, 0};
    if (call.journalled())
        call.finish({AXValue(element)},
                    result.error ? "error " + std::to_string(result.error) : std::to_string(result.pid));
    return result;
}

AXResult LocalAccessibility::elementAtPosition(Point point) {
    // The application under the point answers, with its latency.
    const WindowState* hit = windowAt(world_, point);
    AppState* owner = hit ? ownerOf(world_, *hit) : nullptr;
    // Made by hand with instance 0, as it only serves to find the application and to match faults
    // and is not given to the caller.
    AXElement element{owner ? owner->pid : 0, 0, 0};
    Target target = owner ? resolve(element) : Target{};
    FaultSubject fields = owner ? subject(element, target) : FaultSubject{};
    if (hit) fields["window"] = std::to_string(hit->id);
    PlatformCall call(world_, caller_, "ax.elementAtPosition", std::move(fields), FaultLatency::toFacade);
    AXResult result = [&]() -> AXResult {
        if (!trusted()) return {world_.knobs().untrustedCode, std::nullopt};
        if (!std::isfinite(point.x) || !std::isfinite(point.y)) return {axError::illegalArgument, std::nullopt};
        // A point over no window, or over one whose application does not resolve, is "no value"
        // and costs no latency.
        if (!hit || target.error) return {axError::noValue, std::nullopt};
        // Waits on the system-wide element, so the timeout of the process applies and not one set
        // on an application's element.
        if (wait(call, systemWide(), target, {}).timedOut) return {axError::cannotComplete, std::nullopt};
        if (call.hit(FaultEffectKind::error)) return {call.effect()->code, std::nullopt};
        // Looked up again because windows may have moved during the wait. If another window is now
        // under the point, the answer is "no value", since the application that was asked is not
        // the one to answer for it.
        const WindowState* window = windowAt(world_, point);
        if (!window || window != hit) return {axError::noValue, std::nullopt};
        AXAppTable& table = world_.elements().table(world_.state(), *owner);
        // The deepest child whose own frame holds the point, walked without recursion.
        std::uint64_t deepest = world_.elements().elementOf(table, *window);
        std::set<std::uint64_t> visited{deepest};  // a tree may hold a cycle
        // Each round moves one level down, into the first listed child that holds the point, and
        // ends when none does. If a window holds a group around the point and the group a button
        // around it, the rounds go window, group, button. An earlier sibling wins over a later one
        // that overlaps it, and the walk does not go back up.
        for (bool deeper = true; deeper;) {
            deeper = false;
            for (std::uint64_t child : table.nodes.at(deepest).children) {
                if (visited.count(child)) continue;
                const AXNode& node = table.nodes.at(child);
                auto position = node.attributes.find("AXPosition");
                auto size = node.attributes.find("AXSize");
                // A child without a usable position and size is passed over together with what
                // lies below it. Its frame is compared with the point as it stands, so it must use
                // the same coordinates.
                if (position == node.attributes.end() || size == node.attributes.end()) continue;
                auto p = axValueFromJSON(position->second);
                auto s = axValueFromJSON(size->second);
                if (!p || !s || !p->as<Point>() || !s->as<Size>()) continue;
                if (!Rect(*p->as<Point>(), *s->as<Size>()).contains(point)) continue;
                deepest = child;
                visited.insert(child);
                deeper = true;
                break;
            }
        }
        // When no child matched, `deepest` is still the window's own element, so a window without
        // framed children answers for itself.
        return {axError::success, AXValue(handOut(owner->pid, deepest))};
    }();
    if (call.journalled()) finishRead(call, {AXValue(point)}, result);
    return result;
}

AXWindow LocalAccessibility::windowNumber(const AXElement& element) {
    Target target = resolve(element);
    PlatformCall call(world_, caller_, "ax.windowNumber", [&] { return subject(element, target); },
                      FaultLatency::toFacade);
    AXWindow result = [&]() -> AXWindow {
        if (!trusted()) return {world_.knobs().untrustedCode, 0};
        if (target.error) return {target.error, 0};
        const Answer waited = wait(call, element, target, {});
        if (waited.timedOut) return {axError::cannotComplete, 0};
        if (waited.latency > 0) target = resolve(element);  // the window may have closed meanwhile
        if (target.error) return {target.error, 0};
        if (call.hit(FaultEffectKind::error)) return {call.effect()->code, 0};
        if (call.hit(FaultEffectKind::value)) {
            auto number = call.effect()->value->integerReading().value_or(0);
            // Clamped before the cast so that the number cannot wrap: -5 becomes 0, and 4294967296
            // becomes 4294967295. A value with no integer reading has already become 0.
            return {axError::success, static_cast<WindowNumber>(std::clamp<std::int64_t>(number, 0, UINT32_MAX))};
        }
        // A child answers with the number of its window. The application and system-wide elements
        // have none and give 0 with success, so 0 by itself is not an error.
        return {axError::success, target.window ? target.window->id : 0};
    }();
    if (call.journalled())
        call.finish({AXValue(element)},
                    result.error ? "error " + std::to_string(result.error) : std::to_string(result.number));
    return result;
}

}  // namespace kestrune::sim
