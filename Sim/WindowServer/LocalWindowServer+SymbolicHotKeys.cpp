/*
 * Reads and changes the World's table of symbolic hot keys, where an entry holds a value and an
 * enabled flag. Getters look an entry up without creating it; setters copy the entry, replace one
 * half and hand it to World::setSymbolicHotKey, so the other half survives. No connection is asked
 * for, and an error fault makes a setter answer the fault's code and leave the table alone.
 */
#include "Sim/WindowServer/LocalWindowServer.hpp"

namespace kestrune::sim {

namespace {

std::string symbolicText(const SymbolicHotKeyValue& value) {
    return "(" + std::to_string(value.character) + "," + std::to_string(value.keyCode) + "," +
           std::to_string(value.flags) + ")";
}

}  // namespace

SymbolicHotKeyRead LocalWindowServer::getSymbolicHotKeyValue(std::int32_t hotKey) {
    PlatformCall call(world_, caller_, "ws.getSymbolicHotKeyValue", {{"hotKey", std::to_string(hotKey)}},
                      {std::to_string(hotKey)});
    // The status is written only on failure, so success rests on the default of
    // SymbolicHotKeyRead, and a failed read carries a default value.
    SymbolicHotKeyRead answer;
    auto& table = world_.symbolicHotKeys();
    if (call.hit(FaultEffectKind::error)) {
        answer.status = call.effect()->code;
    } else if (auto found = table.find(hotKey); found != table.end()) {
        answer.value = found->second.value;
    } else {
        answer.status = wsStatus::illegalArgument;
    }
    call.finish(std::to_string(answer.status) + " " + symbolicText(answer.value));
    return answer;
}

WSStatus LocalWindowServer::setSymbolicHotKeyValue(std::int32_t hotKey, const SymbolicHotKeyValue& value) {
    PlatformCall call(world_, caller_, "ws.setSymbolicHotKeyValue", {{"hotKey", std::to_string(hotKey)}},
                      {std::to_string(hotKey), symbolicText(value)});
    WSStatus status = wsStatus::success;
    if (call.hit(FaultEffectKind::error)) {
        status = call.effect()->code;
    } else {
        // An unknown number starts from a default entry, so a value can be set before the key was
        // ever enabled.
        World::SymbolicHotKey entry = world_.symbolicHotKeys()[hotKey];
        entry.value = value;
        world_.setSymbolicHotKey(hotKey, entry);
    }
    call.finish(std::to_string(status));
    return status;
}

bool LocalWindowServer::isSymbolicHotKeyEnabled(std::int32_t hotKey) {
    PlatformCall call(world_, caller_, "ws.isSymbolicHotKeyEnabled", {{"hotKey", std::to_string(hotKey)}},
                      {std::to_string(hotKey)});
    auto& table = world_.symbolicHotKeys();
    auto found = table.find(hotKey);
    // An unknown hot key counts as disabled, since this call has no status to report it with.
    const bool enabled = found != table.end() && found->second.enabled;
    call.finish(std::string(enabled ? "true" : "false"));
    return enabled;
}

WSStatus LocalWindowServer::setSymbolicHotKeyEnabled(std::int32_t hotKey, bool enabled) {
    PlatformCall call(world_, caller_, "ws.setSymbolicHotKeyEnabled", {{"hotKey", std::to_string(hotKey)}},
                      {std::to_string(hotKey), std::string(enabled ? "true" : "false")});
    WSStatus status = wsStatus::success;
    if (call.hit(FaultEffectKind::error)) {
        status = call.effect()->code;
    } else {
        // The value already stored is carried over; only the flag changes.
        World::SymbolicHotKey entry = world_.symbolicHotKeys()[hotKey];
        entry.enabled = enabled;
        world_.setSymbolicHotKey(hotKey, entry);
    }
    call.finish(std::to_string(status));
    return status;
}

}  // namespace kestrune::sim
