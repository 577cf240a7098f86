#include "Sim/HotKeys/LocalHotKeys.hpp"

namespace kestrune::sim {

LocalHotKeys::LocalHotKeys(World& world, const ClientSpec& setup) : world_(world), caller_{setup.pid, setup.bundle} {}

HandlerId LocalHotKeys::installHandler(std::vector<EventTypeSpec>, Handler) { return {}; }

RegisterResult LocalHotKeys::registerHotKey(std::uint32_t, std::uint32_t, HotKeyID, bool) {
    return {eventHotKeyInvalidErr, std::nullopt};
}

OSStatus LocalHotKeys::unregisterHotKey(HotKeyRef) { return eventHotKeyInvalidErr; }

double LocalHotKeys::currentEventTime() { return world_.now(); }

bool LocalHotKeys::isSecureEventInputEnabled() { return false; }

}  // namespace kestrune::sim
