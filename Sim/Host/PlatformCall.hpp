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
// journal is off. Calls made often give them to finish(), and their fields
// as a function, asked only while a fault is set.

#include "Sim/Faults/FaultRecord.hpp"
#include "Sim/World/World.hpp"

#include <concepts>
#include <initializer_list>
#include <memory>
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

/// The fields of a call that has none of its own, for the calls made most.
inline constexpr auto noFields = [] { return FaultSubject{}; };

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
    /// The same call, its fields made by `fields()` only while a fault is set.
    template <class Fields>
        requires std::invocable<Fields&> && std::convertible_to<std::invoke_result_t<Fields&>, FaultSubject>
    PlatformCall(World& world, const Caller& caller, std::string_view method, Fields&& fields,
                 FaultLatency latency = FaultLatency::spend)
        : PlatformCall(world, caller, method) {
        if (!world.faults().empty()) [[unlikely]]
            armWith(caller, fields, latency);
    }
    ~PlatformCall() {
        // Most calls hold neither: freeing them is left out of line.
        if (noted_ || effect_) [[unlikely]]
            release();
    }
    PlatformCall(const PlatformCall&) = delete;
    PlatformCall& operator=(const PlatformCall&) = delete;

    /// Whether a call made now would be neither hit by a fault nor journalled:
    /// the calls made most (a clock read, the connection id) then just answer.
    static bool unobserved(World& world) { return !world.journal().enabled() && world.faults().empty(); }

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
    /// The same with arguments made as values, for a call whose number of
    /// arguments varies; made only while journalled().
    void finish(std::span<const JournalValue> arguments, const JournalView& result);
    /// Journals the call with the arguments given when it was made.
    void finish(const JournalValue& result);

private:
    // What only a fault or the journal needs, made when one of them does.
    struct Noted {
        std::optional<std::string> fault;
        std::vector<JournalValue> arguments;
    };

    /// The part every call shares: it reads the clock only when a fault or
    /// the journal can use the time. Inline, as the calls made most need
    /// nothing more.
    PlatformCall(World& world, const Caller& caller, std::string_view method)
        : world_(world), journalled_(world.journal().enabled()), pid_(caller.pid), method_(method) {
        if (journalled_ || !world.faults().empty()) start_ = world.now();
    }
    /// Asks the faults for this call, once some fault is set.
    void arm(const Caller& caller, FaultSubject fields, FaultLatency latency);
    // Apart from the constructor, which stays small enough to be inlined.
    template <class Fields>
    void armWith(const Caller& caller, Fields& fields, FaultLatency latency) {
        arm(caller, fields(), latency);
    }
    Noted& noted();
    void release();
    void record(std::span<const JournalView> arguments, const JournalView& result);

    World& world_;
    bool journalled_;
    Pid pid_;
    std::string_view method_;
    double start_ = 0;
    std::optional<FaultEffect> effect_;
    std::unique_ptr<Noted> noted_;
};

}  // namespace kestrune::sim
