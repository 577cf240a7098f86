#include "Kestrune/Diagnostics/BenchSwitches.hpp"

namespace kestrune {

namespace {

struct SwitchRow {
    std::string_view name;
    std::optional<bool> atLaunch;
};

// In the order of the enumeration.
constexpr std::array<SwitchRow, BenchSwitches::count> switchTable{{
    {"snapshot", true},         {"refresh", true},         {"snapanim", true},        {"fastreveal", true},
    {"progreveal", true},       {"nativekeys", {}},        {"captures", true},        {"hostall", {}},
    {"nativerelease", true},    {"sizeinplace", {}},       {"prehome", {}},           {"dragsettle", {}},
    {"mcfast", false},          {"focusdesktop", true},    {"coalesce", {}},          {"atomic", {}},
    {"navhold", false},         {"navreads", true},        {"navpublish", true},      {"minimapdefer", true},
    {"navrefreshdefer", true},  {"navmovedefer", true},    {"navfocusdefer", false},  {"idlenoscan", true},
    {"idlepolls", true},        {"floatquiet", true},      {"sweepoff", true},        {"glidevsync", true},
    {"glidepersist", true},     {"glidehold", false},      {"glidestackhold", false}, {"glidestackgroup", true},
    {"glidelink", true},        {"glidesnap", true},       {"glidecull", true},       {"dtdefer", true},
    {"dtcache", true},          {"transformread", false},  {"holdnest", true},        {"zoomchromemask", true},
    {"zoomkeep", true},         {"zoombadgecache", true},  {"chrometransient", true}, {"chromeaudit", true},
    {"borderride", true},       {"mcpollidle", true},      {"watchdogidle", true},    {"watchdogslow", true},
    {"hotkeyreserve", true},    {"axenumfast", true},      {"axregfast", true},       {"benchlog", false},
    {"navtrace", false},        {"resizepace", true},      {"prefetch", true},        {"zoomchrome", true},      {"zoomchromeprebar", true},
    {"zoomjumpchunk", true},    {"zoompassthrough", false},
}};

}  // namespace

BenchSwitches::BenchSwitches() {
    for (std::size_t i = 0; i < count; ++i) {
        const auto& launch = switchTable[i].atLaunch;
        flags_[i].store(launch ? (*launch ? 1 : 0) : -1, std::memory_order_relaxed);
    }
}

std::string_view BenchSwitches::name(BenchSwitch which) { return switchTable[index(which)].name; }

std::optional<BenchSwitch> BenchSwitches::named(std::string_view name) {
    for (std::size_t i = 0; i < count; ++i)
        if (switchTable[i].name == name) return static_cast<BenchSwitch>(i);
    return std::nullopt;
}

std::optional<bool> BenchSwitches::launchValue(BenchSwitch which) { return switchTable[index(which)].atLaunch; }

bool BenchSwitches::set(std::string_view name, bool on) {
    auto which = named(name);
    if (!which) return false;
    set(*which, on);
    return true;
}

}  // namespace kestrune
