/*
 * Answers login item calls from a status the World keeps per bundle id, so clients with the same
 * bundle id share it. Each call opens a PlatformCall, lets a scripted fault change the outcome,
 * and finishes with the result as text.
 */
#include "Sim/Host/LocalLoginItems.hpp"

namespace kestrune::sim {

namespace {

std::string serviceErrorText(std::int32_t code) {
    return "The operation couldn\u2019t be completed. (SMAppServiceErrorDomain error " + std::to_string(code) + ".)";
}

// A failure the fault scripts: its description, or nothing.
std::optional<std::string> scriptedFailure(const PlatformCall& call) {
    if (call.hit(FaultEffectKind::error)) return serviceErrorText(call.effect()->code);
    // A value that is not text is no failure and falls through to nullopt; registerItem then reads
    // a number from it as the status.
    if (call.hit(FaultEffectKind::value))
        if (const auto* text = call.effect()->value->asString()) return *text;
    return std::nullopt;
}

}  // namespace

LocalLoginItems::LocalLoginItems(World& world, const ClientSetup& setup)
    : world_(world), caller_{setup.pid, setup.bundle} {}

std::int64_t LocalLoginItems::status() {
    PlatformCall call(world_, caller_, "login.status", {});
    std::int64_t status = world_.loginItemStatus(caller_.bundle);
    // The scripted number replaces this answer only; the status stored in the World stays as it
    // was.
    if (call.hit(FaultEffectKind::value))
        if (const auto* number = call.effect()->value->asInteger()) status = *number;
    call.finish({}, std::to_string(status));
    return status;
}

std::optional<std::string> LocalLoginItems::registerItem() {
    PlatformCall call(world_, caller_, "login.register", {});
    auto failure = scriptedFailure(call);
    if (!failure) {
        // A plain registration stores 1. A fault value of 2 is not text, so there is no failure
        // and 2 is stored instead.
        std::int64_t status = 1;
        if (call.hit(FaultEffectKind::value))
            if (const auto* number = call.effect()->value->asInteger()) status = *number;
        world_.setLoginItemStatus(caller_.bundle, status);
    }
    call.finish({}, failure ? "failed: " + *failure : "registered");
    return failure;
}

std::optional<std::string> LocalLoginItems::unregisterItem() {
    PlatformCall call(world_, caller_, "login.unregister", {});
    auto failure = scriptedFailure(call);
    // On failure the stored status is left alone, so a later status call still reports the earlier
    // one.
    if (!failure) world_.setLoginItemStatus(caller_.bundle, 0);
    call.finish({}, failure ? "failed: " + *failure : "unregistered");
    return failure;
}

}  // namespace kestrune::sim
