/*
 * Keeps two user-defaults records, a list of host names and a dictionary of homes by name, and
 * reads live Spaces and windows back against them. Outside a hold, each change goes straight to
 * the store. Inside one, the methods share a Held copy that is loaded once, where removals wait
 * and additions are flushed together with whatever is pending. The last Hold to end settles owed
 * names, writes what changed and empties the copy. Only the two record methods synchronise the
 * store, so their answer alone speaks of durability.
 */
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

// Gives nothing for a missing field or a number outside Number's range, so a value is never
// wrapped. For a 32-bit signed Number, 2147483648 is refused because it exceeds 2147483647; for an
// unsigned one, -1 fails the lower bound.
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
    // The upper bound is tested only for narrower types. The maximum of std::uint64_t cast to
    // std::int64_t would be -1, and the test would then refuse 0 and everything above it.
    if constexpr (sizeof(Number) < sizeof(std::int64_t))
        if (*whole > static_cast<std::int64_t>(std::numeric_limits<Number>::max())) return std::nullopt;
    return static_cast<Number>(*whole);
}

PlistArray nameArray(const std::vector<std::string>& names) {
    PlistArray list;
    list.reserve(names.size());
    for (const std::string& each : names) list.emplace_back(each);
    return list;
}

/// The held names without those forgotten since they were last read.
std::vector<std::string>& settledNames(OwnedTileHostLedger::Held& held) {
    if (!held.dropped.empty()) {
        std::erase_if(held.names, [&](const std::string& name) { return held.dropped.count(name) != 0; });
        // Without this, a name forgotten and later recorded again would be erased at the next
        // reading.
        held.dropped.clear();
    }
    return held.names;
}

/// Replaces the held names; true when that adds one the held list lacked
/// (and so perhaps the stored one too).
bool replaceHeldNames(OwnedTileHostLedger::Held& held, std::vector<std::string> names) {
    // Pending removals go first, so that a forgotten name in the new list counts as added. With
    // names {a, b}, b dropped and {a, b} given, `before` is {a} and the answer is true.
    settledNames(held);
    const std::set<std::string> before(held.names.begin(), held.names.end());
    const bool adds = std::any_of(names.begin(), names.end(), [&](const auto& name) { return !before.count(name); });
    held.names = std::move(names);
    held.namesChanged = true;
    return adds;
}

}  // namespace

// Holds nest by count: the copy is shared by all that are open on the same Held.
OwnedTileHostLedger::Hold::Hold(ProcessContext& context, Held& held) : context_(context), held_(held) {
    ++held_.depth;
}

OwnedTileHostLedger::Hold::~Hold() {
    if (--held_.depth > 0) return;
    // If nothing was loaded and nothing is owed, the hold has changed nothing and the store is not
    // touched. Otherwise the depth is raised again for the settling, so that holding() is true for
    // a ledger on this copy and an owed callable sees the held removals rather than the stored
    // list.
    if (held_.loaded || held_.owedNames) {
        OwnedTileHostLedger ledger(context_, &held_);
        // Depth 0 again: settle what is owed through the held copy, then write it.
        ++held_.depth;
        (void)ledger.held();
        flush(context_, held_);
        --held_.depth;
    }
    // Clears `loaded` too, so the next hold reads the store afresh.
    held_ = Held{};
}

OwnedTileHostLedger::Held& OwnedTileHostLedger::held() {
    Held& held = *held_;
    // Read once per hold; later calls work on this copy and do not see what others write to the
    // store meanwhile.
    if (!held.loaded) {
        held.names = storedNames();
        held.homes = storedHomes();
        held.loaded = true;
    }
    if (held.owedNames) {
        // Cleared first: working the names out reads the ledger again.
        const auto owed = std::move(held.owedNames);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly;
        // otherwise a nested call could find it set and run it again.
        held.owedNames = nullptr;
        // Only a list that adds a name is written now. One that merely shrinks stays flagged and
        // waits for the next flush.
        if (replaceHeldNames(held, owed())) flush(context_, held);
    }
    return held;
}

// Writes just the records whose flag is set, then clears the flags so that the end of the hold
// does not write them again. It does not synchronise; a caller that needs durability does that
// itself.
void OwnedTileHostLedger::flush(ProcessContext& context, Held& held) {
    const auto store = ledgerStore(context);
    if (held.homesChanged) store->setObject(homesKey, PlistValue(held.homes));
    if (held.namesChanged) store->setObject(namesKey, PlistValue(nameArray(settledNames(held))));
    held.homesChanged = false;
    held.namesChanged = false;
}

// A second deferral replaces the first, which is then never worked out. The callable may run as
// late as the end of the last hold, so whatever it captures must live until then.
bool OwnedTileHostLedger::deferNames(std::function<std::vector<std::string>()> names) {
    if (!holding()) return false;
    held_->owedNames = std::move(names);
    return true;
}

bool OwnedTileHostLedger::recordOwnedTileHost(const std::string& name, const std::optional<std::string>& displayUUID,
                                              SpaceId space, WindowNumber window, Pid pid) {
    const auto store = ledgerStore(context_);
    PlistDictionary home{{"window", PlistValue(std::uint64_t{window})}, {"pid", PlistValue(std::int64_t{pid})}};
    // The Space is stored only along with a display; a home recorded without one reads back with
    // both missing.
    if (displayUUID) {
        home.emplace("display", PlistValue(*displayUUID));
        home.emplace("space", PlistValue(std::uint64_t{space}));
    }
    if (holding()) {
        // A new name is never held back: everything held is written with it.
        Held& ledger = held();
        ledger.homes.insert_or_assign(name, PlistValue(std::move(home)));
        // settledNames must run before the search. A name that was dropped but still listed would
        // otherwise be found, not added, and then erased by the flush below. Recorded again, it
        // goes to the end of the list.
        if (auto& names = settledNames(ledger); std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
        ledger.homesChanged = ledger.namesChanged = true;
        flush(context_, ledger);
    } else {
        PlistDictionary records = homes();
        records.insert_or_assign(name, PlistValue(std::move(home)));
        store->setObject(homesKey, PlistValue(std::move(records)));

        std::vector<std::string> recorded = names();
        // A name already listed keeps its place, which preserves the order of first recording.
        if (std::find(recorded.begin(), recorded.end(), name) == recorded.end()) recorded.push_back(name);
        store->setObject(namesKey, PlistValue(nameArray(recorded)));
    }

    if (context_.tileLedgerFailureInjected() || !store->synchronize()) {
        // Under a hold, forgetting only marks the removal in memory, so the flush that follows is
        // what takes the name back out of the store. Outside a hold, forgetting has already
        // written both records.
        forgetOwnedTileHost(name);
        if (holding()) flush(context_, *held_);
        return false;
    }
    return true;
}

void OwnedTileHostLedger::forgetOwnedTileHost(const std::string& name) {
    if (holding()) {
        // Owed names are settled here before the name is dropped. In the other order, the owed
        // list could bring the name back.
        Held& ledger = held();
        ledger.dropped.insert(name);
        ledger.homes.erase(name);
        ledger.namesChanged = ledger.homesChanged = true;
        return;
    }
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
    if (holding()) return settledNames(held());
    return storedNames();
}

// A missing key or a value that is not an array gives an empty list, and entries that are not
// strings are skipped.
std::vector<std::string> OwnedTileHostLedger::storedNames() {
    std::vector<std::string> out;
    const PlistValue* value = ledgerStore(context_)->find(namesKey);
    const PlistArray* list = value ? value->asArray() : nullptr;
    if (!list) return out;
    for (const PlistValue& entry : *list)
        if (const std::string* name = entry.asString()) out.push_back(*name);
    return out;
}

void OwnedTileHostLedger::writeNames(const std::vector<std::string>& recorded) {
    if (holding()) {
        // Names deferred earlier are worked out first and then replaced, so an explicit write wins
        // over them.
        Held& ledger = held();
        if (replaceHeldNames(ledger, recorded)) flush(context_, ledger);
        return;
    }
    ledgerStore(context_)->setObject(namesKey, PlistValue(nameArray(recorded)));
}

// Returns a copy in either case; a caller that edits it must write it back.
PlistDictionary OwnedTileHostLedger::homes() {
    if (holding()) return held().homes;
    return storedHomes();
}

PlistDictionary OwnedTileHostLedger::storedHomes() {
    const PlistValue* value = ledgerStore(context_)->find(homesKey);
    const PlistDictionary* records = value ? value->asDictionary() : nullptr;
    return records ? *records : PlistDictionary{};
}

std::optional<OwnedTileHostLedger::Home> OwnedTileHostLedger::home(const std::string& name) {
    const PlistDictionary* records = nullptr;
    if (holding()) {
        records = &held().homes;
    } else {
        const PlistValue* value = ledgerStore(context_)->find(homesKey);
        records = value ? value->asDictionary() : nullptr;
    }
    if (!records) return std::nullopt;
    const auto found = records->find(name);
    // A record of the wrong kind counts as no home at all, whereas a dictionary with unusable
    // fields gives a Home with those fields empty.
    if (found == records->end() || !found->second.asDictionary()) return std::nullopt;
    return readHome(found->second);
}

// Each field is judged alone: a `display` that is not a string is left empty while the window is
// still read.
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
    // A closed gate gives the same answer as a failed lookup, so none means unknown and must not
    // be taken as gone.
    if (!mover.queryGate()) return std::nullopt;
    return mover.performWithName(bridgedClass::withName, name);
}

ExitHandBackWarning::HostRead OwnedTileHostLedger::readOwnedTileHost(const std::string& name, Pid ownPid) {
    using Warning = ExitHandBackWarning;
    const auto space = lookUp(name);
    if (!space) return Warning::Failed{};
    if (*space == 0) return Warning::Absent{};
    // From here the Space is known to exist; a Found holding no list says that its members could
    // not be read.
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
            // The first failed query ends the pass, while a query that answers with no entry only
            // skips that window.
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
        // An empty list states that no window was kept, so it is given only when the pass reached
        // the last member. Windows kept before a break are still reported.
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
        // Each application gets its own share, capped by the common end. With a start at 100.0,
        // one begun at 100.9 has until 101.2, and one begun at 101.9 has until 102.0 rather than
        // 102.2.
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
        // The running application's localised name is preferred; the window's owner name stands in
        // when the application is not found, has terminated or has no name. A title that was not
        // read in time stays unset.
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
    // An empty optional does not equal 0, so a failed lookup passes this test and the window is
    // still returned; only a confirmed absence stops it. The lookup comes after the mark is
    // checked, so unmarked homes cost no query.
    if (lookUp(name) == SpaceId{0}) return std::nullopt;
    return home.window;
}

bool OwnedTileHostLedger::recordNativeHandoff(const std::string& name, SpaceId container) {
    const auto store = ledgerStore(context_);
    // Starts from the existing entry so that window, process and display survive the marking. With
    // no usable entry, a new one holding just these two fields is made.
    const auto mark = [&](PlistDictionary& records) {
        PlistDictionary entry;
        if (const auto found = records.find(name); found != records.end())
            if (const PlistDictionary* existing = found->second.asDictionary()) entry = *existing;
        entry.insert_or_assign("nativeCleanup", PlistValue(true));
        entry.insert_or_assign("container", PlistValue(std::uint64_t{container}));
        records.insert_or_assign(name, PlistValue(std::move(entry)));
    };
    if (holding()) {
        // A home that grows is written through, with everything held.
        Held& ledger = held();
        mark(ledger.homes);
        ledger.homesChanged = true;
        flush(context_, ledger);
    } else {
        PlistDictionary records = homes();
        mark(records);
        store->setObject(homesKey, PlistValue(std::move(records)));
    }
    // Unlike recordOwnedTileHost, a failure here undoes nothing: the mark stays in the record.
    return !context_.tileLedgerFailureInjected() && store->synchronize();
}

}  // namespace kestrune
