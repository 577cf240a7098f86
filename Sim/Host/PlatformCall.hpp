#pragma once

// One platform call a client makes: the fault that hits it (a latency is
// spent here, giving the baton back), then its entry in the World's journal.
//
//   PlatformCall call(world, client, "process.uptime", {});
//   double answer = ...;            // apply call.effect() when it has one
//   call.finish({}, numberText(answer));
//
// The arguments may instead be given up front as values, with finish(result)
// then: the same entry, at the cost of building the values even while the
// journal is off. Calls made often give them to finish().

#include "Sim/Faults/FaultRecord.hpp"
#include "Sim/World/World.hpp"

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune::sim {

/// Who makes a call: the fields every fault record may match.
struct Caller {
    Pid pid = 0;
    std::string bundle;
};

/// What becomes of a latency fault: spent before the call answers, or left to
/// the facade (which weighs it against a timeout).
enum class FaultLatency { spend, toFacade };

class PlatformCall {
public:
    /// `method` is a static name, kept as it is; `fields` are the call's own
    /// matchable fields besides "pid" and "bundle".
    /// While no fault is set and the journal is off, a call builds nothing.
    PlatformCall(World& world, const Caller& caller, std::string_view method, FaultSubject fields,
                 FaultLatency latency = FaultLatency::spend);
    /// The same call, its `arguments` given now and journalled by finish(result).
    PlatformCall(World& world, const Caller& caller, std::string_view method, FaultSubject fields,
                 std::vector<JournalValue> arguments, FaultLatency latency = FaultLatency::spend);

    /// The fault effect the facade applies; a latency only when left to the facade.
    const std::optional<FaultEffect>& effect() const { return effect_; }
    bool hit(FaultEffectKind kind) const { return effect_ && effect_->kind == kind; }
    /// Whether finish() records anything (the journal may be off).
    bool journalled() const { return journalled_; }
    /// Names in the journal a fault that hit part of the answer (one entry of a list).
    void noteFault(const std::string& text);
    /// Journals the call with the arguments it was made with and its result
    /// (texts, or values written when the journal is read). They are only
    /// viewed, and packed before this returns.
    void finish(std::initializer_list<JournalView> arguments, const JournalView& result);
    /// Journals the call with the arguments given when it was made.
    void finish(const JournalValue& result);

private:
    void record(std::span<const JournalView> arguments, const JournalView& result);

    World& world_;
    bool journalled_;
    Pid pid_;
    std::string_view method_;
    double start_;
    std::optional<std::string> fault_;
    std::optional<FaultEffect> effect_;
    std::vector<JournalValue> arguments_;
};

}  // namespace kestrune::sim
