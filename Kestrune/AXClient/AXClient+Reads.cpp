/*
 * Reads window attributes, the application list and window list fields, mostly into optionals that
 * are empty when a read failed. Batched reads go through copyMultipleValues, which keeps one value
 * per requested name; copyMultipleAttributes turns that into a dictionary without the failed
 * entries. The window-level reads hold a withTimeout bracket just around the request and judge the
 * values after it closes. windowSignals can take an earlier geometryWritability verdict and then
 * skips asking for settability again.
 */
#include "Kestrune/AXClient/AXClient.hpp"
#include "Kestrune/AXClient/WindowListFields.hpp"

#include <array>
#include <cmath>

namespace kestrune {

namespace {

const std::array<std::string, 2> readsRoleNames{"AXRole", "AXSubrole"};
const std::array<std::string, 4> readsSignalNames{"AXMain", "AXModal", "AXMinimizeButton", "AXZoomButton"};
const std::array<std::string, 2> readsFrameNames{"AXPosition", "AXSize"};
const std::array<std::string, 3> readsRoleFrameNames{"AXRole", "AXPosition", "AXSize"};

// CGWindowLevelForKey keys.
constexpr std::int32_t backstopMenuLevelKey = 3;
constexpr std::int32_t modalPanelLevelKey = 10;

// A missing value or an unsupported attribute is a real answer about the element. Any other code
// means the question went unanswered, so the caller can't conclude that the attribute is absent.
bool isHardError(AXErr code) { return code != axError::noValue && code != axError::attributeUnsupported; }

const AXValue* findValue(const AXClient::AttributeDictionary& attributes, std::string_view name) {
    auto found = attributes.find(name);
    return found == attributes.end() ? nullptr : &found->second;
}

// Absent, failed and non-boolean values all come out as false, so a caller that must tell them
// apart has to watch the errors through an observer.
bool booleanIn(const AXClient::AttributeDictionary& attributes, std::string_view name) {
    const AXValue* value = findValue(attributes, name);
    return value && value->boolean().value_or(false);
}

bool elementIn(const AXClient::AttributeDictionary& attributes, std::string_view name) {
    const AXValue* value = findValue(attributes, name);
    return value && value->element();
}

}  // namespace

// An empty dictionary can mean that the whole batch failed or that each attribute did. The
// observer receives the codes in both cases and is the way to learn why a name is missing.
AXClient::AttributeDictionary AXClient::copyMultipleAttributes(const AXElement& element,
                                                               std::span<const std::string> names,
                                                               const ErrorObserver& observer) {
    AttributeDictionary out;
    auto values = copyMultipleValues(element, names, observer);
    if (!values) return out;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!(*values)[i].error()) out.emplace(names[i], std::move((*values)[i]));
    return out;
}

// On success the vector has exactly one value per name, in the order of the names, which lets
// callers index it without a bounds check. Single attributes may still hold an error value; those
// are reported to the observer but kept in place so that the positions don't shift.
std::optional<std::vector<AXValue>> AXClient::copyMultipleValues(const AXElement& element,
                                                                 std::span<const std::string> names,
                                                                 const ErrorObserver& observer) {
    AXBatch batch =
        traced("AXCopyMultiple", [&] { return services_.accessibility.copyMultipleAttributes(element, names); });
    const auto report = [&](AXErr code) {
        if (observer) observer(code);
    };
    if (batch.error != axError::success || !batch.values || batch.values->size() != names.size()) {
        // A batch that claims success without values, or with the wrong number of them, is
        // reported as a general failure, since passing on the success code would hide it from the
        // observer.
        report(batch.error == axError::success ? axError::failure : batch.error);
        return std::nullopt;
    }
    for (const AXValue& value : *batch.values)
        if (auto code = value.error()) report(*code);
    return std::move(batch.values);
}

std::optional<std::string> AXClient::readString(const AXElement& element, std::string_view attribute) {
    AXResult answer = traced("AXString", [&] { return services_.accessibility.copyAttribute(element, attribute); });
    if (answer.error != axError::success || !answer.value || !answer.value->string()) return std::nullopt;
    // The test above has shown that the value holds a string, so the pointer can be dereferenced,
    // and the local answer can give its text away.
    return std::move(*answer.value->as<std::string>());
}

std::optional<bool> AXClient::readBool(const AXElement& element, std::string_view attribute) {
    AXResult answer = traced("AXBool", [&] { return services_.accessibility.copyAttribute(element, attribute); });
    if (answer.error != axError::success || !answer.value) return std::nullopt;
    return answer.value->boolean();
}

std::optional<bool> AXClient::isSettable(const AXElement& element, std::string_view attribute) {
    const AXBool answer =
        traced("AXSettable", [&] { return services_.accessibility.isAttributeSettable(element, attribute); });
    // These codes settle the question with a no: an element that is gone or lacks the attribute
    // can't have it set. Other errors, such as a time-out, leave it open and give nullopt, which
    // callers treat as unreadable.
    switch (answer.error) {
        case axError::success: return answer.value;
        case axError::noValue:
        case axError::notImplemented:
        case axError::attributeUnsupported:
        case axError::invalidUIElement: return false;
        default: return std::nullopt;
    }
}

std::optional<WindowAdmission::WindowKind> AXClient::windowKind(const AttributeDictionary& attributes) {
    return windowKind(findValue(attributes, "AXRole"), findValue(attributes, "AXSubrole"));
}

// The role is judged first, so a readable role other than AXWindow gives other even when the
// subrole is missing. For an AXWindow the subrole is required, and without it the kind is unknown,
// not other.
std::optional<WindowAdmission::WindowKind> AXClient::windowKind(const AXValue* role, const AXValue* subrole) {
    if (!role || !role->string()) return std::nullopt;
    if (*role->string() != "AXWindow") return WindowAdmission::WindowKind::other;
    if (!subrole || !subrole->string()) return std::nullopt;
    return WindowAdmission::windowKind(*role->string(), *subrole->string());
}

std::optional<bool> AXClient::isStandardWindow(const AXElement& element) {
    AttributeDictionary attributes;
    {
        auto bracket = withTimeout(element);
        attributes = copyMultipleAttributes(element, readsRoleNames);
    }
    auto kind = windowKind(attributes);
    if (!kind) return std::nullopt;
    return *kind == WindowAdmission::WindowKind::standard;
}

// Position decides before size. An unmovable window is notTileable even if the size query failed,
// while a movable one with a failed size query is unreadable.
AXClient::GeometryWritability AXClient::geometryWritability(const AXElement& element,
                                                            std::span<const SpaceId> spaces) {
    // A window on more than one space is settled without a single request to its application.
    if (spaces.size() > 1) return GeometryWritability::notTileable;
    std::optional<bool> position;
    std::optional<bool> size;
    {
        // Each query gets a bracket of its own, so the time-out is set anew for the second one.
        auto bracket = withTimeout(element);
        position = isSettable(element, "AXPosition");
    }
    {
        auto bracket = withTimeout(element);
        size = isSettable(element, "AXSize");
    }
    if (!position) return GeometryWritability::unreadable;
    if (!*position) return GeometryWritability::notTileable;
    if (!size) return GeometryWritability::unreadable;
    return *size ? GeometryWritability::movableAndResizable : GeometryWritability::movableOnly;
}

// Gives either a full set of signals or nullopt; a question that went unanswered doesn't turn into
// a false signal. The frame, layer and alpha come from the caller and are not read again here.
std::optional<WindowAdmission::WindowSignals> AXClient::windowSignals(const AXElement& element,
                                                                      std::span<const SpaceId> spaces,
                                                                      std::optional<std::int64_t> layer,
                                                                      std::optional<double> alpha,
                                                                      std::optional<GeometryWritability> known,
                                                                      const Rect& frame) {
    WindowAdmission::WindowSignals signals;
    if (known) {
        switch (*known) {
            case GeometryWritability::movableAndResizable:
                signals.positionSettable = true;
                signals.sizeSettable = true;
                break;
            // The size flag keeps its default here, as only the position is known to be settable.
            case GeometryWritability::movableOnly: signals.positionSettable = true; break;
            case GeometryWritability::notTileable:
            case GeometryWritability::unreadable: return std::nullopt;
        }
    } else {
        // Unlike geometryWritability, this path also accepts a window whose position can't be set:
        // a clear no is a usable signal, and only an unanswered query ends the read.
        std::optional<bool> position;
        std::optional<bool> size;
        {
            auto bracket = withTimeout(element);
            position = isSettable(element, "AXPosition");
        }
        {
            auto bracket = withTimeout(element);
            size = isSettable(element, "AXSize");
        }
        if (!position || !size) return std::nullopt;
        signals.positionSettable = *position;
        signals.sizeSettable = *size;
    }

    bool hardError = false;
    AttributeDictionary attributes;
    {
        auto bracket = withTimeout(element);
        attributes = copyMultipleAttributes(element, readsSignalNames, [&](AXErr code) {
            if (isHardError(code)) hardError = true;
        });
    }
    // Past this point a name missing from the dictionary means that the window lacks the
    // attribute, which is what lets the false defaults below stand as answers.
    if (hardError) return std::nullopt;

    if (const AXValue* zoom = findValue(attributes, "AXZoomButton"); zoom && zoom->element()) {
        const AXElement button = *zoom->element();
        std::optional<bool> enabled;
        {
            // The button is an element of its own, so the bracket on the window doesn't cover it.
            // A window without the button skips this request and keeps the default flag.
            auto bracket = withTimeout(button);
            enabled = readBool(button, "AXEnabled");
        }
        if (!enabled) return std::nullopt;
        signals.hasEnabledZoomButton = *enabled;
    }
    signals.isMain = booleanIn(attributes, "AXMain");
    signals.isModal = booleanIn(attributes, "AXModal");
    signals.isSticky = spaces.size() > 1;
    // An unknown layer counts as normal, so a failed layer lookup alone doesn't rule a window out.
    signals.isNormalLevel = !layer || WindowAdmission::isManageableLevel(*layer, windowLevels());
    signals.hasMinimizeButton = elementIn(attributes, "AXMinimizeButton");
    signals.width = frame.size.width;
    signals.height = frame.size.height;
    signals.alpha = alpha;
    // Set, not read: the role and subrole are not among the names requested here, so the caller
    // has to have established the kind.
    signals.kind = WindowAdmission::WindowKind::standard;
    return signals;
}

// Only finite coordinates pass, since a NaN or infinity would spread into later frame arithmetic.
// Negative coordinates are accepted.
template <>
std::optional<Point> AXClient::unpackValue<Point>(const AXValue& value) {
    const Point* point = value.as<Point>();
    if (!point || !std::isfinite(point->x) || !std::isfinite(point->y)) return std::nullopt;
    return *point;
}

// A negative extent is refused as well as a non-finite one; zero is allowed.
template <>
std::optional<Size> AXClient::unpackValue<Size>(const AXValue& value) {
    const Size* size = value.as<Size>();
    if (!size || !std::isfinite(size->width) || !std::isfinite(size->height) || size->width < 0 ||
        size->height < 0)
        return std::nullopt;
    return *size;
}

std::optional<Rect> AXClient::readFrame(const AXElement& element) {
    auto both = readRoleAndFrame(element, false);
    if (!both) return std::nullopt;
    return both->frame;
}

// The frame is required and the role is not: a failed position or size gives nullopt, while a
// failed role only leaves the role empty in the result.
std::optional<AXClient::RoleAndFrame> AXClient::readRoleAndFrame(const AXElement& element, bool withRole) {
    // Read by position: a dictionary would take a node a name.
    std::optional<std::vector<AXValue>> values;
    {
        auto bracket = withTimeout(element);
        values = withRole ? copyMultipleValues(element, readsRoleFrameNames)
                          : copyMultipleValues(element, readsFrameNames);
    }
    if (!values) return std::nullopt;
    const auto read = [&](std::size_t index) -> const AXValue* {
        const AXValue& value = (*values)[index];
        return value.error() ? nullptr : &value;
    };
    // The role, when requested, takes index 0 and moves the frame up by one: position and size are
    // at 1 and 2 with it, at 0 and 1 without it.
    const std::size_t first = withRole ? 1 : 0;
    const AXValue* position = read(first);
    const AXValue* size = read(first + 1);
    if (!position || !size) return std::nullopt;
    auto origin = unpackValue<Point>(*position);
    auto extent = unpackValue<Size>(*size);
    if (!origin || !extent) return std::nullopt;
    RoleAndFrame out{std::nullopt, Rect(*origin, *extent)};
    if (withRole)
        if (const AXValue* role = read(0); role && role->string()) out.role = *role->string();
    return out;
}

std::optional<Pid> AXClient::focusedApplicationPID() {
    Accessibility& ax = services_.accessibility;
    const AXResult answer = ax.copyAttribute(ax.systemWide(), "AXFocusedApplication");
    if (answer.error != axError::success || !answer.value || !answer.value->element()) return std::nullopt;
    const AXPid pid = ax.pidOf(*answer.value->element());
    if (pid.error != axError::success) return std::nullopt;
    return pid.pid;
}

std::vector<RunningApp> AXClient::regularApplications() {
    const Pid own = services_.processInfo.ownPid();
    std::vector<RunningApp> out;
    // Bound by non-const reference so that the accepted entries can be moved out of the temporary
    // list, which lives until the loop ends.
    for (RunningApp& app : services_.workspace.runningApplications())
        if (app.policy == ActivationPolicy::regular && !app.terminated && app.pid != own) out.push_back(std::move(app));
    return out;
}

AXClient::LayerAndAlpha AXClient::windowLayerAndAlpha(WindowNumber window) {
    LayerAndAlpha out;
    const auto list = services_.graphics.windowList(windowListOption::includingWindow, window);
    const PlistArray* entries = list ? list->asArray() : nullptr;
    if (!entries) return out;
    for (const PlistValue& entry : *entries) {
        const PlistDictionary* fields = entry.asDictionary();
        // The list is searched for the exact number instead of taking its first entry. If no entry
        // matches, both fields of the result keep their defaults.
        if (!fields || windowListFields::windowNumber(windowListFields::field(*fields, "kCGWindowNumber")) != window)
            continue;
        out.layer = windowListFields::wholeNumber(windowListFields::field(*fields, "kCGWindowLayer"));
        out.alpha = windowListFields::realNumber(windowListFields::field(*fields, "kCGWindowAlpha"));
        break;
    }
    return out;
}

const WindowLevels& AXClient::windowLevels() {
    // Looked up on first use and kept in the client, so later calls return a reference to the same
    // stored pair.
    if (!windowLevels_)
        windowLevels_ = WindowLevels{services_.graphics.windowLevelForKey(backstopMenuLevelKey),
                                     services_.graphics.windowLevelForKey(modalPanelLevelKey)};
    return *windowLevels_;
}

}  // namespace kestrune
