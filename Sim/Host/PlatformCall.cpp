/*
 * Carries one simulated platform call from its constructor to its journal entry. A constructor
 * asks the World's faults through arm(), which either spends a latency at once or keeps the effect
 * for the facade to apply. The facade then works out its answer and calls a finish() overload, and
 * these all end in record(). Fault text and stored arguments live in a Noted block allocated on
 * first use, so a call without either allocates none.
 */
#include "Sim/Host/PlatformCall.hpp"

#include "Sim/Scheduler/SchedulerCore.hpp"

namespace kestrune::sim {

PlatformCall::PlatformCall(World& world, const Caller& caller, std::string_view method, FaultSubject fields,
                           FaultLatency latency)
    : PlatformCall(world, caller, method) {
    if (!world.faults().empty()) arm(caller, std::move(fields), latency);
}

PlatformCall::PlatformCall(World& world, const Caller& caller, std::string_view method, FaultSubject fields,
                           std::vector<JournalValue> arguments, FaultLatency latency)
    : PlatformCall(world, caller, method, std::move(fields), latency) {
    if (journalled_) noted().arguments = std::move(arguments);
}

void PlatformCall::arm(const Caller& caller, FaultSubject fields, FaultLatency latency) {
    fields["pid"] = std::to_string(caller.pid);
    fields["bundle"] = caller.bundle;
    // Matching uses the start time taken by the constructor, before a latency is spent.
    auto effect = world_.faults().hit(method_, fields, start_);
    if (!effect) return;
    noted().fault = effect->text();
    // A latency spent here leaves effect_ empty, so hit() is false and the facade answers as if no
    // fault had struck, though the journal still names it.
    if (effect->kind == FaultEffectKind::latency && latency == FaultLatency::spend) {
        world_.scheduler().spend(effect->seconds);
    } else {
        effect_ = std::move(effect);
    }
}

void PlatformCall::release() {
    noted_.reset();
    effect_.reset();
}

PlatformCall::Noted& PlatformCall::noted() {
    if (!noted_) noted_ = std::make_unique<Noted>();
    return *noted_;
}

void PlatformCall::noteFault(const std::string& text) {
    std::optional<std::string>& fault = noted().fault;
    // Later notes are appended: "a" and then "b" give "a, b".
    fault = fault ? *fault + ", " + text : text;
}

void PlatformCall::finish(std::initializer_list<JournalView> arguments, const JournalView& result) {
    if (journalled_) record(std::span<const JournalView>(arguments.begin(), arguments.size()), result);
}

void PlatformCall::finish(std::span<const JournalValue> arguments, const JournalView& result) {
    if (!journalled_) return;
    // The views refer to the caller's values, which must live until record() returns.
    const std::vector<JournalView> views(arguments.begin(), arguments.end());
    record(views, result);
}

void PlatformCall::finish(const JournalValue& result) {
    if (!journalled_) return;
    if (!noted_) {
        record({}, result);
        return;
    }
    const std::vector<JournalView> arguments(noted_->arguments.begin(), noted_->arguments.end());
    record(arguments, result);
}

void PlatformCall::record(std::span<const JournalView> arguments, const JournalView& result) {
    JournalRecord record;
    record.time = start_;
    record.pid = pid_;
    record.lane = SchedulerCore::currentLaneName();
    record.method = method_;
    record.arguments = arguments;
    record.result = result;
    // The duration includes any latency spent in arm().
    record.seconds = world_.now() - start_;
    if (noted_ && noted_->fault) record.fault = *noted_->fault;
    world_.journal().record(record);
}

}  // namespace kestrune::sim
