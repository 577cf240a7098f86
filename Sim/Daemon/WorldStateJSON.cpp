/*
 * Turns a World into one JSON object by reading its state, its knobs and the faults standing at
 * its present time. Small helpers each write one kind of value: an icon, a rectangle, a Desktop,
 * the knobs or a fault. worldStateJSON puts the pieces together and has to write displays and
 * containers before applications, because it gathers their Space ids on the way and filters each
 * window's memberships against them. Many optional or empty parts are left out, so a missing key
 * means a default or that nothing was given.
 */
#include "Sim/Daemon/WorldStateJSON.hpp"

#include "Sim/Scenario/PlistJSON.hpp"
#include "Sim/World/World.hpp"

#include <algorithm>
#include <cstdio>
#include <set>

namespace kestrune::sim {

namespace {

using Json = nlohmann::json;

// A scenario icon is of one colour: its first pixel, unpremultiplied, as "#RRGGBBAA".
Json stateIcon(const std::optional<Image>& icon) {
    // No icon becomes JSON null, which the caller keeps apart from an icon never given: that one
    // has no key at all.
    if (!icon) return nullptr;
    std::uint8_t rgba[4] = {0, 0, 0, 0};
    // An image that can't be drawn keeps the zeros and gives "#00000000", though its size is still
    // written.
    if (icon->drawable())
        for (int c = 0; c < 4; ++c) rgba[c] = (*icon->pixels)[static_cast<std::size_t>(c)];
    // Undoes the premultiplied alpha in whole numbers: a channel of 64 under alpha 128 gives 64 *
    // 255 / 128 = 127. The cap at 255 handles a channel above its alpha, such as 200 under 128,
    // which would come to 398 and wrap in a byte. Alpha 0 is skipped because it would divide by
    // zero.
    if (rgba[3] != 0)
        for (int c = 0; c < 3; ++c) rgba[c] = static_cast<std::uint8_t>(std::min(255, rgba[c] * 255 / rgba[3]));
    // Room for '#', eight hex digits and the terminating zero.
    char color[10];
    std::snprintf(color, sizeof color, "#%02X%02X%02X%02X", rgba[0], rgba[1], rgba[2], rgba[3]);
    return {{"size", {icon->pixelWidth, icon->pixelHeight}}, {"color", color}};
}

// A flat array in the order x, y, width, height, shared by display frames, window frames and
// container shapes.
Json stateRect(const Rect& rect) {
    return Json::array({rect.origin.x, rect.origin.y, rect.size.width, rect.size.height});
}

Json desktopJSON(const DesktopState& desktop) {
    Json entry = {{"id", desktop.id}};
    // A known type is written as a word; an unknown one keeps its raw value, so that it is not
    // lost in the document.
    switch (desktop.type) {
    case SpaceType::user: entry["type"] = "user"; break;
    case SpaceType::fullScreen: entry["type"] = "fullScreen"; break;
    case SpaceType::system: entry["type"] = "system"; break;
    case SpaceType::unknown: entry["type"] = desktop.unknownType; break;
    }
    // Written even when empty: a Desktop read without one is given a uuid.
    entry["uuid"] = desktop.uuid;
    return entry;
}

Json knobsJSON(const Knobs& knobs) {
    Json levels = Json::object();
    // JSON object keys must be strings, so level key 3 is written as "3".
    for (const auto& [key, level] : knobs.levels) levels[std::to_string(key)] = level;
    // Every entry here is written whatever its value, unlike the optional parts elsewhere. Enums
    // go out as their text, and the flag currentChangesAtStart becomes "start" or "end".
    return {{"axWindowsScope", std::string(toString(knobs.axWindowsScope))},
            {"untrustedCode", knobs.untrustedCode},
            {"hotKeyClash", knobs.hotKeyClash},
            {"keyRepeat", {{"delay", knobs.keyRepeat.delay}, {"interval", knobs.keyRepeat.interval}}},
            {"messagingTimeout", knobs.messagingTimeout},
            {"holdTimeout", knobs.holdTimeout},
            {"destroyDelay", knobs.destroyDelay},
            {"orphanTo", std::string(toString(knobs.orphanTo))},
            {"levels", levels},
            {"modalSeconds", knobs.modalSeconds},
            {"mediaOffset", knobs.mediaOffset},
            {"durability", std::string(toString(knobs.durability))},
            {"containerSpaceType", knobs.containerSpaceType},
            {"modalRunsMain", knobs.modalRunsMain},
            {"switchSeconds", knobs.switchSeconds},
            {"shieldDelay", knobs.shieldDelay},
            {"treeDelay", knobs.treeDelay},
            {"readyDelay", knobs.readyDelay},
            {"shieldLingerSeconds", knobs.shieldLingerSeconds},
            {"mcTileFraction", knobs.mcTileFraction},
            {"mcTileGap", knobs.mcTileGap},
            {"currentChangesAt", knobs.currentChangesAtStart ? "start" : "end"},
            {"cap", knobs.desktopCap},
            {"switchOnActivate", knobs.switchOnActivate},
            {"postedCountsAsInput", knobs.postedCountsAsInput},
            {"uptimeInSleep", std::string(toString(knobs.uptimeInSleep))},
            {"alphaCurve", std::string(toString(knobs.alphaCurve))}};
}

// Only "on" and "effect" are always there. The tests for "times" and "during" ask whether a value
// is present, so a count of 0 is still written, while an "after" of 0 is left out.
Json faultJSON(const FaultRecord& record) {
    Json entry = {{"on", record.on}, {"effect", record.effect.text()}};
    if (!record.match.empty()) {
        Json match = Json::object();
        for (const auto& [key, value] : record.match) match[key] = value;
        entry["match"] = match;
    }
    if (record.times) entry["times"] = *record.times;
    if (record.after > 0) entry["after"] = record.after;
    if (record.during) entry["during"] = *record.during;
    return entry;
}

}  // namespace

Json appearanceJSON(const Appearance& appearance) {
    return {{"dark", appearance.dark},
            {"reduceMotion", appearance.reduceMotion},
            {"reduceTransparency", appearance.reduceTransparency},
            {"increaseContrast", appearance.increaseContrast},
            {"accent", Json::array({appearance.accent.red, appearance.accent.green, appearance.accent.blue})}};
}

Json worldStateJSON(World& world) {
    const WorldState& state = world.state();
    Json document = {{"format", 1}, {"os", {{"major", state.os.major}, {"minor", state.os.minor}}}};
    // Compared with a default Appearance as a whole: one differing field writes all five.
    if (!(state.appearance == Appearance{})) document["appearance"] = appearanceJSON(state.appearance);
    // Ids of the Desktops written below, kept for filtering the windows' Spaces.
    std::set<SpaceId> desktops;
    Json displays = Json::array();
    for (const auto& display : state.displays) {
        Json entry = {{"id", display.id}, {"uuid", display.uuid}, {"frame", stateRect(display.frame)},
                      {"menuBar", display.menuBar}, {"scale", display.scale}, {"fps", display.fps}};
        if (!display.name.empty()) entry["name"] = display.name;
        if (display.dock) {
            entry["dock"] = {{"edge", display.dock->edge}, {"size", display.dock->size}};
            // Autohide is one setting of the state, not of a display, so it is repeated in each
            // dock entry.
            if (state.dockAutohide) entry["dock"]["autohide"] = *state.dockAutohide;
        }
        // "current" goes with the list: a display without Desktops gets neither key.
        if (!display.desktops.empty()) {
            Json list = Json::array();
            for (const auto& desktop : display.desktops) {
                list.push_back(desktopJSON(desktop));
                desktops.insert(desktop.id);
            }
            entry["desktops"] = list;
            entry["current"] = display.current;
        }
        displays.push_back(std::move(entry));
    }
    document["displays"] = displays;
    // The key states the opposite of the field, and separate Spaces, the usual case, are not
    // mentioned.
    if (!state.separateSpaces) document["spaces"] = {{"spansDisplays", true}};
    if (!state.openedURLs.empty()) document["openedURLs"] = state.openedURLs;
    // The containers processes made outlive them, as their Spaces do.
    std::set<SpaceId> containers;
    Json containerList = Json::array();
    for (const auto& [id, container] : state.containers) {
        // A container on its way out is skipped before its id is recorded, so windows lose their
        // membership of it too.
        if (container.destroying) continue;
        containers.insert(id);
        Json entry = {{"id", id}, {"name", container.name}, {"level", container.level}, {"shown", container.shown},
                      {"alpha", container.alpha},
                      {"transform", {container.transform.a, container.transform.b, container.transform.c,
                                     container.transform.d, container.transform.tx, container.transform.ty}}};
        if (container.shape) entry["shape"] = stateRect(*container.shape);
        containerList.push_back(std::move(entry));
    }
    if (!containerList.empty()) document["containers"] = containerList;
    Json apps = Json::array();
    for (const auto& app : state.apps) {
        // Terminated applications may still be in the state; they are skipped along with their
        // windows.
        if (app.terminated) continue;
        Json entry = {{"pid", app.pid}, {"name", app.name}, {"policy", std::string(toString(app.policy))},
                      {"hidden", app.hidden}, {"latency", app.latency}, {"hung", app.hung}};
        if (app.bundle) entry["bundle"] = *app.bundle;
        // Three cases stay distinct: no key when no URL was given, null when it was given as none,
        // and otherwise the URL.
        if (app.bundleURLGiven) entry["bundleURL"] = app.bundleURL ? Json(*app.bundleURL) : Json(nullptr);
        if (app.iconGiven) entry["icon"] = stateIcon(app.icon);
        Json windows = Json::array();
        for (const auto& window : app.windows) {
            Json w = {{"id", window.id}, {"title", window.title}, {"frame", stateRect(window.frame)},
                      {"role", window.role}, {"subrole", window.subrole}, {"layer", window.layer},
                      {"alpha", window.alpha}, {"minimized", window.minimized}};
            if (window.min) w["min"] = {window.min->width, window.min->height};
            if (window.max) w["max"] = {window.max->width, window.max->height};
            Json spaces = Json::array();
            // Keeps only Spaces this document also describes. With Desktops 1 and 2 and container
            // 9, a window on 1, 7 and 9 is written with [1, 9]; if none is left, the key is
            // omitted.
            for (SpaceId space : window.spaces)
                if (desktops.count(space) || containers.count(space)) spaces.push_back(space);
            if (!spaces.empty()) w["spaces"] = spaces;
            windows.push_back(std::move(w));
        }
        entry["windows"] = windows;
        apps.push_back(std::move(entry));
    }
    document["apps"] = apps;
    document["trust"] = {{"accessibility", state.trust.accessibility},
                         {"screenCapture", state.trust.screenCapture},
                         {"inputMonitoring", state.trust.inputMonitoring}};
    Json preferences = Json::object();
    for (const auto& [domain, values] : state.preferences) {
        Json keys = Json::object();
        // The value is turned into JSON text and parsed again, so it nests as real JSON rather
        // than as a quoted string. Text that is not valid JSON would make parse throw.
        for (const auto& [key, value] : values) keys[key] = Json::parse(plistText(value));
        preferences[domain] = keys;
    }
    if (!preferences.empty()) document["preferences"] = preferences;
    document["knobs"] = knobsJSON(world.knobs());
    Json faults = Json::array();
    for (const auto& record : world.faults().standing(world.now())) faults.push_back(faultJSON(record));
    if (!faults.empty()) document["faults"] = faults;
    return document;
}

}  // namespace kestrune::sim
