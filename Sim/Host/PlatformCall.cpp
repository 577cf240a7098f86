#include "Sim/Host/PlatformCall.hpp"

#include "Sim/Scheduler/SchedulerCore.hpp"

namespace kestrune::sim {

PlatformCall::PlatformCall(World& world, const Caller& caller, std::string_view method, FaultSubject fields,
                           FaultLatency latency)
    : world_(world), journalled_(world.journal().enabled()), pid_(caller.pid), method_(method), start_(world.now()) {
    if (world.faults().empty()) return;
    fields["pid"] = std::to_string(caller.pid);
    fields["bundle"] = caller.bundle;
    auto effect = world.faults().hit(method, fields, start_);
    if (!effect) return;
    fault_ = effect->text();
    if (effect->kind == FaultEffectKind::latency && latency == FaultLatency::spend) {
        world.scheduler().spend(effect->seconds);
    } else {
        effect_ = std::move(effect);
    }
}

PlatformCall::PlatformCall(World& world, const Caller& caller, std::string_view method, FaultSubject fields,
                           std::vector<JournalValue> arguments, FaultLatency latency)
    : PlatformCall(world, caller, method, std::move(fields), latency) {
    if (journalled_) arguments_ = std::move(arguments);
}

void PlatformCall::noteFault(const std::string& text) {
    fault_ = fault_ ? *fault_ + ", " + text : text;
}

void PlatformCall::finish(std::initializer_list<JournalView> arguments, const JournalView& result) {
    if (journalled_) record(std::span<const JournalView>(arguments.begin(), arguments.size()), result);
}

void PlatformCall::finish(const JournalValue& result) {
    if (!journalled_) return;
    const std::vector<JournalView> arguments(arguments_.begin(), arguments_.end());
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
    record.seconds = world_.now() - start_;
    if (fault_) record.fault = *fault_;
    world_.journal().record(record);
}

}  // namespace kestrune::sim
