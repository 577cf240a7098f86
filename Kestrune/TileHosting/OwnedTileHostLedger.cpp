#include "Kestrune/TileHosting/OwnedTileHostLedger.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/AXClient/WindowListFields.hpp"
#include "Kestrune/TileHosting/WindowServerWindowQueries.hpp"

#include <algorithm>
#include <limits>
#include <map>
#include <set>

namespace kestrune {

namespace {

std::shared_ptr<UserDefaults> ledgerStore(ProcessContext& context) {
    return context.host().defaults().userDefaults().standard();
}

template <class Number>
std::optional<Number> ledgerNumber(const PlistDictionary& record, std::string_view key) {
    const auto whole = windowListFields::wholeNumber(windowListFields::field(record, key));
    if (const PlistValue* value = windowListFields::field(record, key); value && value->asUnsigned() && !whole) {
        // An unsigned value beyond the signed range: only a 64-bit field takes it.
        if constexpr (std::is_same_v<Number, std::uint64_t>) return *value->asUnsigned();
        return std::nullopt;
    }
    if (!whole) return std::nullopt;
    if (*whole < static_cast<std::int64_t>(std::numeric_limits<Number>::min())) return std::nullopt;
    if constexpr (sizeof(Number) < sizeof(std::int64_t))
        if (*whole > static_cast<std::int64_t>(std::numeric_limits<Number>::max())) return std::nullopt;
    return static_cast<Number>(*whole);
}

}  // namespace

bool OwnedTileHostLedger::recordOwnedTileHost(const std::string& name, const std::optional<std::string>& displayUUID,
                                              SpaceId space, WindowNumber window, Pid pid) {
    const auto store = ledgerStore(context_);
    PlistDictionary records = homes();
    PlistDictionary home{{"window", PlistValue(std::uint64_t{window})}, {"pid", PlistValue(std::int64_t{pid})}};
    if (displayUUID) {
        home.emplace("display", PlistValue(*displayUUID));
        home.emplace("space", PlistValue(std::uint64_t{space}));
    }
    records.insert_or_assign(name, PlistValue(std::move(home)));
    store->setObject(homesKey, PlistValue(std::move(records)));

    std::vector<std::string> recorded = names();
    if (std::find(recorded.begin(), recorded.end(), name) == recorded.end()) recorded.push_back(name);
    PlistArray list;
    for (const std::string& each : recorded) list.emplace_back(each);
    store->setObject(namesKey, PlistValue(std::move(list)));

    if (context_.tileLedgerFailureInjected() || !store->synchronize()) {
        forgetOwnedTileHost(name);
        return false;
    }
    return true;
}

void OwnedTileHostLedger::forgetOwnedTileHost(const std::string& name) {
    const auto store = ledgerStore(context_);
    PlistArray list;
    for (const std::string& each : names())
        if (each != name) list.emplace_back(each);
    store->setObject(namesKey, PlistValue(std::move(list)));
    PlistDictionary records = homes();
    records.erase(name);
    store->setObject(homesKey, PlistValue(std::move(records)));
}

std::vector<std::string> OwnedTileHostLedger::names() {
    std::vector<std::string> out;
    const auto value = ledgerStore(context_)->object(namesKey);
    const PlistArray* list = value ? value->asArray() : nullptr;
    if (!list) return out;
    for (const PlistValue& entry : *list)
        if (const std::string* name = entry.asString()) out.push_back(*name);
    return out;
}

void OwnedTileHostLedger::writeNames(const std::vector<std::string>& recorded) {
    PlistArray list;
    for (const std::string& each : recorded) list.emplace_back(each);
    ledgerStore(context_)->setObject(namesKey, PlistValue(std::move(list)));
}

PlistDictionary OwnedTileHostLedger::homes() {
    const auto value = ledgerStore(context_)->object(homesKey);
    const PlistDictionary* records = value ? value->asDictionary() : nullptr;
    return records ? *records : PlistDictionary{};
}

std::optional<OwnedTileHostLedger::Home> OwnedTileHostLedger::home(const std::string& name) {
    const auto store = ledgerStore(context_);
    const PlistValue* value = store->find(homesKey);
    const PlistDictionary* records = value ? value->asDictionary() : nullptr;
    if (!records) return std::nullopt;
    const auto found = records->find(name);
    if (found == records->end() || !found->second.asDictionary()) return std::nullopt;
    return readHome(found->second);
}

OwnedTileHostLedger::Home OwnedTileHostLedger::readHome(const PlistValue& value) {
    Home home;
    const PlistDictionary* record = value.asDictionary();
    if (!record) return home;
    home.window = ledgerNumber<WindowNumber>(*record, "window");
    home.pid = ledgerNumber<Pid>(*record, "pid");
    if (const PlistValue* display = windowListFields::field(*record, "display"); display && display->asString())
        home.display = *display->asString();
    home.space = ledgerNumber<std::uint64_t>(*record, "space");
    if (const PlistValue* flag = windowListFields::field(*record, "nativeCleanup"); flag && flag->asBool())
        home.nativeCleanup = *flag->asBool();
    home.container = ledgerNumber<std::uint64_t>(*record, "container");
    return home;
}

std::optional<SpaceId> OwnedTileHostLedger::lookUp(const std::string& name) {
    SpaceMover& mover = context_.spaceMover();
    if (!mover.queryGate()) return std::nullopt;
    return mover.performWithName(bridgedClass::withName, name);
}

ExitHandBackWarning::HostRead OwnedTileHostLedger::readOwnedTileHost(const std::string& name, Pid ownPid) {
    using Warning = ExitHandBackWarning;
    const auto space = lookUp(name);
    if (!space) return Warning::Failed{};
    if (*space == 0) return Warning::Absent{};
    const auto members = context_.skyLight().windowsOnSpace(*space, true);
    if (!members) return Warning::Found{std::nullopt};

    struct Kept {
        WindowNumber window = 0;
        Pid pid = 0;
        std::string ownerName;
    };
    std::vector<Kept> kept;
    bool incomplete = false;
    WindowServerWindowQueries queries(context_);
    for (WindowNumber window : *members) {
        const auto entry = queries.oneWindowEntry(window);
        if (!entry) {
            incomplete = true;
            break;
        }
        if (!*entry) continue;
        const auto owner = windowListFields::pid(windowListFields::field(**entry, "kCGWindowOwnerPID"));
        if (!owner || *owner == ownPid) continue;
        const PlistValue* ownerName = windowListFields::field(**entry, "kCGWindowOwnerName");
        kept.push_back({window, *owner, ownerName && ownerName->asString() ? *ownerName->asString() : "An app"});
    }
    if (kept.empty()) {
        if (incomplete) return Warning::Found{std::nullopt};
        return Warning::Found{std::vector<Warning::Window>{}};
    }

    // Titles, bounded per application and in all.
    ProcessInfo& info = context_.host().processInfo();
    const double start = info.uptime();
    std::map<Pid, std::set<WindowNumber>> byOwner;
    for (const Kept& each : kept) byOwner[each.pid].insert(each.window);
    std::map<WindowNumber, std::string> titles;
    Accessibility& accessibility = context_.host().accessibility();
    for (const auto& [pid, windows] : byOwner) {
        const double deadline = std::min(info.uptime() + titleSecondsPerApp, start + titleSecondsInAll);
        const auto probe = context_.axPrivate().windowElementsByRemoteToken(pid, windows, 0, lastElementIndex, deadline);
        for (const auto& [window, element] : probe.windows) {
            if (info.uptime() >= start + titleSecondsInAll) break;
            AXClient::TimeoutBracket bracket(accessibility, element, titleSecondsPerApp);
            if (auto title = context_.axClient().readString(element, "AXTitle")) titles[window] = *title;
        }
    }
    std::vector<Warning::Window> windows;
    for (const Kept& each : kept) {
        const auto app = context_.host().workspace().application(each.pid);
        Warning::Window out;
        out.app = app && !app->terminated && app->localizedName ? *app->localizedName : each.ownerName;
        if (auto title = titles.find(each.window); title != titles.end()) out.title = title->second;
        windows.push_back(std::move(out));
    }
    return Warning::Found{std::move(windows)};
}

std::optional<WindowNumber> OwnedTileHostLedger::nativeCleanupWindow(const std::string& name,
                                                                     const PlistDictionary& records) {
    const auto found = records.find(name);
    if (found == records.end() || !found->second.asDictionary()) return std::nullopt;
    const Home home = readHome(found->second);
    if (!home.nativeCleanup) return std::nullopt;
    if (lookUp(name) == SpaceId{0}) return std::nullopt;
    return home.window;
}

}  // namespace kestrune
