/*
 * Keeps the fault records that are set and decides, call by call, which one applies. A record is
 * checked against the declared operations, then stored with its relative times turned into
 * absolute ones; each call then asks for a hit, which takes the first matching record and spends
 * one of its times. The mutex guards the list of set records, and an atomic copy of its size lets
 * callers see without locking that nothing is set. The operations do not change after
 * construction, so they are read without the lock.
 */
#include "Sim/Faults/Faults.hpp"

#include "Platform/Process/ProcessProbe.hpp"
#include "Sim/World/LineText.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrune::sim {

namespace {

// A number may be an integer or a real, while an integer leaves reals out. For a process probe the
// string is tested first, because parsing dereferences it.
bool valueFits(FaultValueKind kind, const PlistValue& value) {
    switch (kind) {
        case FaultValueKind::any: return true;
        case FaultValueKind::number: return value.asInteger() || value.asUnsigned() || value.asReal();
        case FaultValueKind::integer: return value.asInteger() || value.asUnsigned();
        case FaultValueKind::string: return value.asString() != nullptr;
        case FaultValueKind::date: return value.asDate() != nullptr;
        case FaultValueKind::processProbe: return value.asString() && parseProcessProbe(*value.asString());
    }
    return false;
}

std::string_view describe(FaultValueKind kind) {
    switch (kind) {
        case FaultValueKind::any: return "any value";
        case FaultValueKind::number: return "a number";
        case FaultValueKind::integer: return "an integer";
        case FaultValueKind::string: return "a string";
        case FaultValueKind::date: return "a date";
        case FaultValueKind::processProbe: return "exists, noSuchProcess or otherError";
    }
    return "?";
}

}  // namespace

Faults::Faults(std::vector<FaultOperation> operations) : operations_(std::move(operations)) {}

// The pointer goes into operations_ and stays good for the life of this object.
const FaultOperation* Faults::find(std::string_view name) const {
    for (const auto& operation : operations_)
        if (operation.name == name) return &operation;
    return nullptr;
}

// Reports only the first problem. The operation comes first because the later tests read its keys,
// effects and value kind.
std::optional<std::string> Faults::check(const FaultRecord& record) const {
    const FaultOperation* operation = find(record.on);
    if (!operation) return "unknown operation " + quotedText(record.on);
    for (const auto& [key, value] : record.match) {
        if (std::find(operation->matchKeys.begin(), operation->matchKeys.end(), key) == operation->matchKeys.end())
            return "operation " + record.on + " cannot match " + quotedText(key);
    }
    const auto& effects = operation->effects;
    if (std::find(effects.begin(), effects.end(), record.effect.kind) == effects.end())
        return "operation " + record.on + " has no effect " + std::string(toString(record.effect.kind));
    if (record.effect.kind == FaultEffectKind::value &&
        (!record.effect.value || !valueFits(operation->valueKind, *record.effect.value)))
        return "operation " + record.on + " answers " + std::string(describe(operation->valueKind));
    // A record can be built in code without going through FaultEffect::parse, so the ranges are
    // tested again here. The bounds on copies must stay in step with that parser's.
    if ((record.effect.kind == FaultEffectKind::latency || record.effect.kind == FaultEffectKind::delay) &&
        !(std::isfinite(record.effect.seconds) && record.effect.seconds >= 0))
        return std::string(toString(record.effect.kind)) + " must be a finite number of seconds, not negative";
    if (record.effect.kind == FaultEffectKind::duplicate && (record.effect.count < 2 || record.effect.count > 1000))
        return "duplicate takes a count of copies from 2 to 1000";
    if (record.times && *record.times == 0) return "times must be at least 1";
    if (!std::isfinite(record.after) || record.after < 0) return "after must be a finite number of seconds, not negative";
    // Zero is refused because the end of the window is exclusive, so such a record could never
    // hit.
    if (record.during && (!std::isfinite(*record.during) || *record.during <= 0))
        return "during must be a finite number of seconds above 0";
    return std::nullopt;
}

Result<void, std::string> Faults::add(FaultRecord record, double now) {
    if (auto problem = check(record)) return *problem;
    Armed armed;
    // Set at 10 with after 5 and during 20, a record runs from 15 up to but not including 35.
    // Without a duration it ends at infinity, which keeps the comparison in hit the same for both.
    armed.from = now + record.after;
    armed.until = record.during ? armed.from + *record.during : std::numeric_limits<double>::infinity();
    armed.remaining = record.times;
    armed.record = std::move(record);
    std::lock_guard lock(mutex_);
    armed_.push_back(std::move(armed));
    armedCount_ = armed_.size();
    return {};
}

// Searching and counting happen under one lock, so two threads cannot both take a record's last
// time. With an error set once and then a latency on the same operation, the first call gets the
// error and the second the latency.
std::optional<FaultEffect> Faults::hit(std::string_view operation, const FaultSubject& call, double now) {
    std::lock_guard lock(mutex_);
    for (auto it = armed_.begin(); it != armed_.end(); ++it) {
        if (it->record.on != operation || now < it->from || now >= it->until) continue;
        // An empty match fits every call to the operation; a field the call does not have is a
        // mismatch. Records passed over lose none of their times.
        const bool matches = std::all_of(it->record.match.begin(), it->record.match.end(), [&](const auto& field) {
            auto found = call.find(field.first);
            return found != call.end() && found->second == field.second;
        });
        if (!matches) continue;
        // Copied before the erase below destroys the record.
        FaultEffect effect = it->record.effect;
        if (it->remaining && --*it->remaining == 0) {
            armed_.erase(it);
            armedCount_ = armed_.size();
        }
        return effect;
    }
    return std::nullopt;
}

// Expired records stay in the list until cleared, so they still count here.
bool Faults::empty() const { return armedCount_ == 0; }

// True does not promise a hit: the record may be waiting, expired or meant for other fields.
bool Faults::armedFor(std::string_view operation) const {
    if (empty()) return false;
    std::lock_guard lock(mutex_);
    return std::any_of(armed_.begin(), armed_.end(), [&](const Armed& armed) { return armed.record.on == operation; });
}

std::vector<FaultRecord> Faults::standing(double now) const {
    std::lock_guard lock(mutex_);
    std::vector<FaultRecord> out;
    for (const auto& armed : armed_) {
        if (now >= armed.until || (armed.remaining && *armed.remaining == 0)) continue;
        FaultRecord record = armed.record;
        record.times = armed.remaining;
        // With a window from 15 to 35, asking at 12 gives after 3 and during 20; asking at 20
        // gives after 0 and during 15.
        record.after = std::max(0.0, armed.from - now);
        if (std::isfinite(armed.until)) record.during = armed.until - std::max(now, armed.from);
        out.push_back(std::move(record));
    }
    return out;
}

void Faults::clear() {
    std::lock_guard lock(mutex_);
    armed_.clear();
    armedCount_ = 0;
}

void Faults::clear(std::string_view operation) {
    std::lock_guard lock(mutex_);
    std::erase_if(armed_, [&](const Armed& armed) { return armed.record.on == operation; });
    armedCount_ = armed_.size();
}

}  // namespace kestrune::sim
