#include "Sim/Faults/FaultCatalogue.hpp"

namespace kestrune::sim {

std::vector<FaultOperation> processInfoFaultOperations() {
    using enum FaultEffectKind;
    const std::vector<std::string> process{"pid", "bundle"};
    return {
        {"process.uptime", process, {latency, value}, FaultValueKind::number},
        {"process.wallClock", process, {latency, value}, FaultValueKind::date},
        {"process.osVersion", process, {latency, value}, FaultValueKind::integer},
        {"process.ownPid", process, {latency, value}, FaultValueKind::integer},
        {"process.environment", {"pid", "bundle", "name"}, {latency, missing, value}, FaultValueKind::string},
        {"process.homeDirectory", process, {latency, value}, FaultValueKind::string},
        {"process.arguments", process, {latency}},
        {"process.bootSessionUUID", process, {latency, missing, value}, FaultValueKind::string},
        {"process.processStamp", {"pid", "bundle", "target"}, {latency, missing, shortValue}},
        {"process.newUUID", process, {latency}},
    };
}

std::vector<FaultOperation> defaultsFaultOperations() {
    using enum FaultEffectKind;
    const std::vector<std::string> domain{"pid", "bundle", "domain"};
    return {
        {"defaults.value", {"pid", "bundle", "domain", "key"}, {latency, missing, wrongType, value}},
        {"defaults.keys", domain, {latency, missing}},
        {"defaults.synchronize", domain, {latency, error}},
        {"defaults.save", domain, {latency, error}},
    };
}

std::vector<FaultOperation> accessibilityFaultOperations() {
    using enum FaultEffectKind;
    const std::vector<std::string> element{"pid", "bundle", "app", "window", "element"};
    const auto with = [&](std::string key) {
        auto keys = element;
        keys.push_back(std::move(key));
        return keys;
    };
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
    };
}

std::vector<FaultOperation> workspaceFaultOperations() {
    using enum FaultEffectKind;
    const std::vector<std::string> process{"pid", "bundle"};
    const std::vector<std::string> target{"pid", "bundle", "app"};
    return {
        {"workspace.runningApplications", process, {latency}},
        {"workspace.frontmostApplication", process, {latency}},
        {"workspace.application", target, {latency}},
        {"workspace.currentApplication", process, {latency}},
        {"workspace.activate", target, {latency, error}},
        {"workspace.hide", target, {latency, error}},
        {"workspace.unhide", target, {latency, error}},
        {"workspace.observe", process, {latency}},
        {"workspace.screens", process, {latency}},
        {"workspace.screenNumber", {"pid", "bundle", "display"}, {missing}},
        {"workspace.mainScreen", process, {latency, null}},
        {"workspace.screensHaveSeparateSpaces", process, {latency}},
    };
}

std::vector<FaultOperation> graphicsFaultOperations() {
    using enum FaultEffectKind;
    const std::vector<std::string> process{"pid", "bundle"};
    const std::vector<std::string> display{"pid", "bundle", "display"};
    return {
        {"graphics.windowList", {"pid", "bundle", "options"}, {latency, null, notArray}},
        {"graphics.sessionDictionary", process, {latency, missing}},
        {"graphics.describeWindows", process, {latency, null, notArray}},
        {"graphics.windowListEntry", {"pid", "bundle", "window", "key"}, {missing}},
        {"graphics.windowLevelForKey", {"pid", "bundle", "key"}, {latency}},
        {"graphics.activeDisplayList", process, {latency, error}},
        {"graphics.displayBounds", display, {latency}},
        {"graphics.displayUUID", display, {latency, null}},
        {"graphics.displayIsMain", display, {latency}},
        {"graphics.cursorLocation", process, {latency}},
        {"graphics.mouseLocation", process, {latency}},
        {"graphics.warpCursor", process, {latency, error}},
    };
}

std::vector<FaultOperation> allFaultOperations() {
    auto all = processInfoFaultOperations();
    for (auto& operation : defaultsFaultOperations()) all.push_back(std::move(operation));
    for (auto& operation : accessibilityFaultOperations()) all.push_back(std::move(operation));
    for (auto& operation : workspaceFaultOperations()) all.push_back(std::move(operation));
    for (auto& operation : graphicsFaultOperations()) all.push_back(std::move(operation));
    return all;
}

}  // namespace kestrune::sim
