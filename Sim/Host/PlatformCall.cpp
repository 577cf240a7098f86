#include "Sim/Host/PlatformCall.hpp"

namespace kestrune::sim {

PlatformCall::PlatformCall(World& world, const Caller& caller, std::string_view method, FaultSubject fields,
                           std::vector<JournalValue> arguments, FaultLatency latency)
    : world_(world), journalled_(world.journal().enabled()) {
    entry_.time = world.now();
    if (journalled_) {
        entry_.pid = caller.pid;
        entry_.method = method;
        entry_.arguments = std::move(arguments);
    }
    if (world.faults().empty()) return;
    fields["pid"] = std::to_string(caller.pid);
    fields["bundle"] = caller.bundle;
    auto effect = world.faults().hit(method, fields, entry_.time);
    if (!effect) return;
    entry_.fault = effect->text();
    if (effect->kind == FaultEffectKind::latency && latency == FaultLatency::spend) {
        world.scheduler().spend(effect->seconds);
    } else {
        effect_ = std::move(effect);
    }
}

void PlatformCall::noteFault(const std::string& text) {
    entry_.fault = entry_.fault ? *entry_.fault + ", " + text : text;
}

void PlatformCall::finish(JournalValue result) {
    if (!journalled_) return;
    entry_.result = std::move(result);
    entry_.seconds = world_.now() - entry_.time;
    world_.journal().record(std::move(entry_));
}

}  // namespace kestrune::sim
