/*
 * Answers a client's Dock notification with a status code and passes the one name it knows on to
 * the World.
 */
#include "Sim/Dock/LocalDock.hpp"

namespace kestrune::sim {

LocalDock::LocalDock(World& world, const ClientSetup& setup) : world_(world), caller_{setup.pid, setup.bundle} {}

std::int32_t LocalDock::sendNotification(std::string_view name, std::int32_t flags) {
    PlatformCall call(world_, caller_, "dock.sendNotification", {{"name", std::string(name)}},
                      {std::string(name), std::to_string(flags)});
    std::int32_t answer = 0;
    // An error fault answers its own code and keeps the World unchanged; an unmatched name answers
    // 0.
    if (call.hit(FaultEffectKind::error)) {
        answer = call.effect()->code;
    } else if (name == "com.apple.expose.awake") {
        world_.exposeAwake();
    }
    call.finish(std::to_string(answer));
    return answer;
}

}  // namespace kestrune::sim
