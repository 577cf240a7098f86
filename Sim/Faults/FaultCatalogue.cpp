/*
 * Builds the tables of operations that faults can be set on, one function for each group of
 * platform calls, and joins them into one list. A row holds the operation's name, the keys a fault
 * can match on, the effects it takes and, for some `value` effects, the kind of value. The
 * functions share no state and build their vectors anew on each call. allFaultOperations starts
 * from the process table and appends the others, including those defined in sources of their own.
 * Names must be spelled as the callers pass them to PlatformCall, as LocalDock does with
 * "dock.sendNotification".
 */
#include "Sim/Faults/FaultCatalogue.hpp"

namespace kestrune::sim {

// Covers the process itself, its clocks and tools, and the login item calls. The clocks differ in
// what they take: uptime and wallClock can be given a value, while mediaTime can only be delayed.
std::vector<FaultOperation> processInfoFaultOperations() {
    using enum FaultEffectKind;
    // The keys common to most rows here; each row gets its own copy. Rows about something more
    // specific spell out their list with one or two keys added, such as "name" for an environment
    // variable.
    const std::vector<std::string> process{"pid", "bundle"};
    // A row may take `value` without naming a kind, as "process.runTool" and "login.register" do;
    // the field then keeps its default.
    return {
        {"process.uptime", process, {latency, value}, FaultValueKind::number},
        {"process.wallClock", process, {latency, value}, FaultValueKind::date},
        {"process.mediaTime", process, {latency}},
        {"process.osVersion", process, {latency, value}, FaultValueKind::integer},
        {"process.ownPid", process, {latency, value}, FaultValueKind::integer},
        {"process.environment", {"pid", "bundle", "name"}, {latency, missing, value}, FaultValueKind::string},
        {"process.homeDirectory", process, {latency, value}, FaultValueKind::string},
        {"process.arguments", process, {latency}},
        {"process.bootSessionUUID", process, {latency, missing, value}, FaultValueKind::string},
        {"process.processStamp", {"pid", "bundle", "target"}, {latency, missing, shortValue}},
        {"process.signalZero", {"pid", "bundle", "target"}, {latency, value}, FaultValueKind::processProbe},
        {"process.newUUID", process, {latency}},
        {"process.beginActivity", process, {latency}},
        {"process.endActivity", process, {latency}},
        {"process.launchTool", {"pid", "bundle", "path", "argument"}, {latency, error, value}, FaultValueKind::string},
        {"process.runTool", {"pid", "bundle", "path"}, {latency, error, value}},
        {"login.status", process, {latency, value}, FaultValueKind::integer},
        {"login.register", process, {latency, error, value}},
        {"login.unregister", process, {latency, error, value}, FaultValueKind::string},
    };
}

// Covers reading and writing defaults. Reads can come back missing, and a single value also with
// the wrong type, whereas saving, synchronizing and setting a value can fail with an error.
std::vector<FaultOperation> defaultsFaultOperations() {
    using enum FaultEffectKind;
    // For calls on a whole domain; the rows for a single value add "key".
    const std::vector<std::string> domain{"pid", "bundle", "domain"};
    return {
        {"defaults.value", {"pid", "bundle", "domain", "key"}, {latency, missing, wrongType, value}},
        {"defaults.keys", domain, {latency, missing}},
        {"defaults.synchronize", domain, {latency, error}},
        {"defaults.save", domain, {latency, error}},
        {"defaults.setValue", {"pid", "bundle", "domain", "key"}, {latency, error}},
    };
}

// Covers the accessibility calls. Many of them reach into another application and so can be `hung`
// as well as slow; setting an attribute and performing an action can also be refused.
std::vector<FaultOperation> accessibilityFaultOperations() {
    using enum FaultEffectKind;
    // The full path to an element, from the calling process down. Rows without an element, such as
    // "ax.isProcessTrusted", list fewer keys.
    const std::vector<std::string> element{"pid", "bundle", "app", "window", "element"};
    // Gives the element keys plus one more: with("action") is pid, bundle, app, window, element,
    // action. It works on a copy, so one row's extra key does not turn up in the next. The capture
    // by reference is fine because the lambda is used only inside this function.
    const auto with = [&](std::string key) {
        auto keys = element;
        keys.push_back(std::move(key));
        return keys;
    };
    // "ax.copyMultipleAttributes" answers for several attributes at once, so it has no "attribute"
    // key and is matched on the element alone.
    return {
        {"ax.isProcessTrusted", {"pid", "bundle"}, {latency}},
        {"ax.setMessagingTimeout", element, {error}},
        {"ax.copyAttribute", with("attribute"), {latency, hung, error, missing, wrongType, value}},
        {"ax.copyMultipleAttributes", element, {latency, hung, error, notArray, shortValue}},
        {"ax.isAttributeSettable", with("attribute"), {latency, hung, error}},
        {"ax.setAttribute", with("attribute"), {latency, hung, error, refuse}},
        {"ax.performAction", with("action"), {latency, hung, error, refuse}},
        {"ax.copyActionNames", element, {latency, hung, error}},
        {"ax.copyAttributeNames", element, {latency, hung, error}},
        {"ax.pidOf", element, {error}},
        {"ax.elementAtPosition", {"pid", "bundle", "app", "window", "element"}, {latency, error}},
        {"ax.windowNumber", element, {latency, hung, error, value}, FaultValueKind::integer},
        {"ax.createObserver", {"pid", "bundle", "app"}, {latency, error}},
        {"ax.addNotification", with("notification"), {latency, hung, error}},
        {"ax.removeNotification", with("notification"), {latency, error}},
        {"ax.releaseObserver", {"pid", "bundle"}, {latency}},
        {"ax.remoteTokenCreate", element, {latency, missing, shortValue}},
        {"ax.createWithRemoteToken", {"pid", "bundle", "app", "element"}, {latency, missing}},
    };
}

// Covers running applications, the pasteboard, screens, icons and bundles. Actions on an
// application can fail with an error, while opening a URL and setting the pasteboard string are
// refused instead.
std::vector<FaultOperation> workspaceFaultOperations() {
    using enum FaultEffectKind;
    const std::vector<std::string> process{"pid", "bundle"};
    // The variable is called target but its third key is "app". The key "target" is a different
    // one, used by "workspace.urlForBundleIdentifier", so the two must not be swapped in a match.
    const std::vector<std::string> target{"pid", "bundle", "app"};
    // "workspace.screenNumber" takes only `missing`, and for one display, so a single screen can
    // lose its number while the list of screens stays whole.
    return {
        {"workspace.runningApplications", process, {latency}},
        {"workspace.frontmostApplication", process, {latency}},
        {"workspace.application", target, {latency}},
        {"workspace.currentApplication", process, {latency}},
        {"workspace.activate", target, {latency, error}},
        {"workspace.hide", target, {latency, error}},
        {"workspace.unhide", target, {latency, error}},
        {"workspace.terminate", target, {latency, error}},
        {"workspace.openURL", {"pid", "bundle", "url"}, {latency, refuse}},
        {"workspace.pasteboardString", process, {latency, null}},
        {"workspace.clearPasteboard", process, {latency}},
        {"workspace.setPasteboardString", process, {latency, refuse}},
        {"workspace.pasteboardChangeCount", process, {latency}},
        {"workspace.setActivationPolicy", process, {latency}},
        {"workspace.observe", process, {latency}},
        {"workspace.screens", process, {latency, null}},
        {"workspace.screenNumber", {"pid", "bundle", "display"}, {missing}},
        {"workspace.mainScreen", process, {latency, null}},
        {"workspace.screensHaveSeparateSpaces", process, {latency}},
        {"workspace.icon", target, {latency, null}},
        {"workspace.iconForFile", {"pid", "bundle", "path"}, {latency, null}},
        {"workspace.urlForBundleIdentifier", {"pid", "bundle", "target"}, {latency, null}},
        {"workspace.bundleInfoString", {"pid", "bundle", "path"}, {latency, wrongType}},
    };
}

// Covers windows, displays, the cursor, input events and event taps, and also the Dock's
// operations, which have no table of their own.
std::vector<FaultOperation> graphicsFaultOperations() {
    using enum FaultEffectKind;
    const std::vector<std::string> process{"pid", "bundle"};
    // For questions about one display; the list of active displays is matched on the process only.
    const std::vector<std::string> display{"pid", "bundle", "display"};
    // Some rows act on a whole answer and others on a part of it: "graphics.windowList" can be
    // null or not an array, while "graphics.windowListEntry" removes one key of one window. The
    // last two rows, "dock.missionControl" and "dock.gesture", have no pid or bundle, so a fault
    // on them can't be limited to one client.
    return {
        {"graphics.windowList", {"pid", "bundle", "options"}, {latency, null, notArray, value}},
        {"graphics.sessionDictionary", process, {latency, missing}},
        {"graphics.describeWindows", process, {latency, null, notArray}},
        {"graphics.windowListEntry", {"pid", "bundle", "window", "key"}, {missing}},
        {"graphics.windowOnScreen", {"pid", "bundle", "window"}, {value}},
        {"graphics.windowLevelForKey", {"pid", "bundle", "key"}, {latency}},
        {"graphics.activeDisplayList", process, {latency, error}},
        {"graphics.displayBounds", display, {latency}},
        {"graphics.displayUUID", display, {latency, null}},
        {"graphics.displayIsMain", display, {latency}},
        {"graphics.cursorLocation", process, {latency}},
        {"graphics.mouseLocation", process, {latency}},
        {"graphics.warpCursor", process, {latency, error}},
        {"graphics.associateMouse", process, {latency, error}},
        {"graphics.preflightScreenCapture", process, {latency}},
        {"graphics.requestScreenCapture", process, {latency}},
        {"graphics.preflightListenEventAccess", process, {latency}},
        {"graphics.keyState", process, {latency}},
        {"graphics.modifierFlags", process, {latency}},
        {"graphics.addMonitor", {"pid", "bundle", "scope"}, {latency, null}},
        {"graphics.removeMonitor", process, {latency}},
        {"graphics.createEvent", {"pid", "bundle", "kind"}, {latency, null}},
        {"graphics.eventToData", process, {latency, null, wrongType}},
        {"graphics.eventFromData", process, {latency, null}},
        {"graphics.post", {"pid", "bundle", "location"}, {latency, drop}},
        {"graphics.flagsState", process, {latency}},
        {"graphics.secondsSinceLastEvent", process, {latency}},
        {"graphics.buttonState", process, {latency}},
        {"graphics.createTap", {"pid", "bundle", "location", "options"}, {latency, null, refuse}},
        {"graphics.enableTap", process, {latency}},
        {"graphics.isTapEnabled", process, {latency}},
        {"graphics.releaseTap", process, {latency}},
        {"graphics.tapCallback", {"pid", "bundle", "type"}, {latency}},
        {"graphics.setCursor", process, {latency}},
        {"graphics.currentSystemCursor", process, {latency}},
        {"graphics.windowNumberAtPoint", process, {latency}},
        {"dock.sendNotification", {"pid", "bundle", "name"}, {latency, error}},
        {"dock.missionControl", {"part", "display", "tile"}, {drop, latency, missing, duplicate, shortValue}},
        {"dock.gesture", {"display"}, {drop, latency}},
    };
}

// Covers the hot key calls and the delivery of their events.
std::vector<FaultOperation> hotKeysFaultOperations() {
    using enum FaultEffectKind;
    const std::vector<std::string> process{"pid", "bundle"};
    // Registration matches on the key, modifiers and signature, and "hk.event" on these plus the
    // kind of event. A call can be slow or fail, but only the event can be dropped or duplicated.
    return {
        {"hk.installHandler", process, {latency}},
        {"hk.registerHotKey", {"pid", "bundle", "key", "modifiers", "signature"}, {latency, error, null}},
        {"hk.unregisterHotKey", process, {latency, error}},
        {"hk.currentEventTime", process, {latency}},
        {"hk.isSecureEventInputEnabled", process, {latency}},
        {"hk.event", {"pid", "bundle", "key", "modifiers", "signature", "kind"}, {drop, duplicate, missing, latency}},
    };
}

// Covers the keyboard layout calls.
std::vector<FaultOperation> keyboardLayoutsFaultOperations() {
    using enum FaultEffectKind;
    const std::vector<std::string> process{"pid", "bundle"};
    // The kind of value differs by row: an integer for layoutData and keyboardType, but a string
    // for translate. currentLayout takes no value, only latency or null.
    return {
        {"tis.currentLayout", process, {latency, null}},
        {"tis.layoutData", process, {latency, missing, shortValue, value}, FaultValueKind::integer},
        {"tis.translate", {"pid", "bundle", "key"}, {latency, error, missing, value}, FaultValueKind::string},
        {"tis.keyboardType", process, {latency, value}, FaultValueKind::integer},
    };
}

// Covers the window server calls, the loading of their library and symbols, and the "panel."
// operations, which are grouped with them.
std::vector<FaultOperation> windowServerFaultOperations() {
    using enum FaultEffectKind;
    const std::vector<std::string> process{"pid", "bundle"};
    // For questions about one Space; calls that cover several Spaces use the process keys.
    const std::vector<std::string> space{"pid", "bundle", "space"};
    const std::vector<std::string> window{"pid", "bundle", "window"};
    // Shared by setting and copying a window property, so both can be matched on the same window
    // and key.
    const std::vector<std::string> property{"pid", "bundle", "window", "key"};
    // Three rows narrow step by step: "ws.copyManagedDisplaySpaces" spoils the whole answer,
    // "ws.managedSpace" drops or doubles one Space, and "ws.managedSpaceKey" touches one key of
    // one Space. Setters differ from getters in that several can be refused. As elsewhere, rows
    // whose `value` names no kind keep the default.
    return {
        {"ws.openLibrary", {"pid", "bundle", "path"}, {latency, missing}},
        {"ws.lookup", {"pid", "bundle", "library", "name"}, {latency, missing}},
        {"ws.loadedImages", {"pid", "bundle"}, {latency}},
        {"ws.hiddenPerform", {"pid", "bundle"}, {missing}},
        {"ws.mainConnectionID", process, {latency, value}, FaultValueKind::integer},
        {"ws.copyManagedDisplaySpaces", process, {latency, null, notArray, value}},
        {"ws.managedSpace", {"pid", "bundle", "display", "space"}, {missing, duplicate}},
        {"ws.managedSpaceKey", {"pid", "bundle", "display", "space", "key"}, {missing, wrongType, value}},
        {"ws.managedDisplayGetCurrentSpace", {"pid", "bundle", "display"}, {latency, value}, FaultValueKind::integer},
        {"ws.getSymbolicHotKeyValue", {"pid", "bundle", "hotKey"}, {latency, error}},
        {"ws.setSymbolicHotKeyValue", {"pid", "bundle", "hotKey"}, {latency, error}},
        {"ws.isSymbolicHotKeyEnabled", {"pid", "bundle", "hotKey"}, {latency}},
        {"ws.setSymbolicHotKeyEnabled", {"pid", "bundle", "hotKey"}, {latency, error}},
        {"ws.copySpacesForWindows", process, {latency, null, notArray}},
        {"ws.copyWindowsWithOptionsAndTags", {"pid", "bundle", "options"}, {latency, null, notArray, value}},
        {"ws.spaceGetType", space, {latency, value}, FaultValueKind::integer},
        {"ws.copySpaces", process, {latency, null, notArray}},
        {"ws.spaceCopyName", space, {latency, null, value}, FaultValueKind::string},
        {"ws.getSpaceManagementMode", process, {latency, value}, FaultValueKind::integer},
        {"ws.disableUpdate", process, {latency, error}},
        {"ws.reenableUpdate", process, {latency, error}},
        {"ws.registerNotifyProc", {"pid", "bundle", "code"}, {latency, error}},
        {"ws.registerConnectionNotifyProc", {"pid", "bundle", "code"}, {latency, error}},
        {"ws.requestNotificationsForWindows", process, {latency, error}},
        {"ws.event", {"pid", "bundle", "code", "window"}, {drop, duplicate, shortValue}},
        {"panel.cgEvent", {"pid", "bundle", "window"}, {drop}},
        {"panel.event", {"pid", "bundle", "window"}, {duplicate}},
        {"panel.windowNumber", process, {value}, FaultValueKind::integer},
        {"panel.createStatusItem", process, {latency, null}},
        {"panel.statusItemFrame", {"pid", "bundle", "item"}, {latency, null}},
        {"ws.setConnectionProperty", {"pid", "bundle", "key"}, {latency, error, refuse}},
        {"ws.setWindowProperty", property, {latency, error, refuse}},
        {"ws.copyWindowProperty", property, {latency, error, null, value}},
        {"ws.setMenuBarUseBlurredAppearance", process, {latency, error, refuse}},
        {"ws.getMenuBarUseBlurredAppearance", process, {latency, value}, FaultValueKind::integer},
        {"ws.setWindowListBrightness", {"pid", "bundle", "window"}, {latency, error}},
        {"ws.moveWindow", window, {latency, error, refuse}},
        {"ws.packagesEnableWindowOcclusionNotifications", window, {latency, error}},
    };
}

// Covers the bridge's calls on classes and selectors, and its regions.
std::vector<FaultOperation> bridgeFaultOperations() {
    using enum FaultEffectKind;
    // For rows about one method of one class; classExists has no selector to match, and the region
    // rows have neither key.
    const std::vector<std::string> op{"pid", "bundle", "class", "selector"};
    // Synchronous and asynchronous calls fail in different ways: performSync has an answer that
    // can be refused, null, replaced or of the wrong type, while performAsync can be dropped or
    // delayed. It is the only operation in these tables that takes `delay`.
    return {
        {"bridge.classExists", {"pid", "bundle", "class"}, {latency, missing}},
        {"bridge.instanceMethodEncoding", op, {latency, missing, value}, FaultValueKind::string},
        {"bridge.newRegion", {"pid", "bundle"}, {latency, error, null}},
        {"bridge.releaseRegion", {"pid", "bundle"}, {latency}},
        {"bridge.init", op, {null}},
        {"bridge.performSync", op, {latency, refuse, null, value, wrongType}},
        {"bridge.performAsync", op, {latency, drop, delay}},
    };
}

// Joins the tables in a fixed order, process operations first and language model ones last. A new
// table has to be added here as well, or its operations won't be in the list. Rows are appended as
// they are, with no check for a name that appears twice.
std::vector<FaultOperation> allFaultOperations() {
    auto all = processInfoFaultOperations();
    // Each loop keeps the returned vector alive until it ends, so its rows can be moved out rather
    // than copied.
    for (auto& operation : defaultsFaultOperations()) all.push_back(std::move(operation));
    for (auto& operation : accessibilityFaultOperations()) all.push_back(std::move(operation));
    for (auto& operation : workspaceFaultOperations()) all.push_back(std::move(operation));
    for (auto& operation : graphicsFaultOperations()) all.push_back(std::move(operation));
    for (auto& operation : windowServerFaultOperations()) all.push_back(std::move(operation));
    for (auto& operation : bridgeFaultOperations()) all.push_back(std::move(operation));
    for (auto& operation : hotKeysFaultOperations()) all.push_back(std::move(operation));
    for (auto& operation : keyboardLayoutsFaultOperations()) all.push_back(std::move(operation));
    for (auto& operation : displayLinkFaultOperations()) all.push_back(std::move(operation));
    for (auto& operation : captureFaultOperations()) all.push_back(std::move(operation));
    for (auto& operation : languageModelFaultOperations()) all.push_back(std::move(operation));
    // The list is built again for each call, so a caller may change its copy without affecting
    // others.
    return all;
}

}  // namespace kestrune::sim
