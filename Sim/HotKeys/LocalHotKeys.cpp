/*
 * Gives one client its hot keys by forwarding to the World's shared registry under the client's
 * pid. Each method wraps its work in a PlatformCall, which applies faults first and journals the
 * answer last. The object keeps no hot-key state of its own, so handlers and registrations stay in
 * the registry until they are removed or the process ends there.
 */
#include "Sim/HotKeys/LocalHotKeys.hpp"

#include "Sim/World/LineText.hpp"

namespace kestrune::sim {

LocalHotKeys::LocalHotKeys(World& world, const ClientSetup& setup) : world_(world), caller_{setup.pid, setup.bundle} {}

HandlerId LocalHotKeys::installHandler(std::vector<HandlerEventType> types, Handler handler) {
    // All event types form one journal argument, bracketed and separated by spaces. The text has
    // to be built before the types are moved into the registry.
    std::string named = "[";
    for (std::size_t i = 0; i < types.size(); ++i) {
        if (i) named += ' ';
        named += quotedText(signatureText(types[i].eventClass)) + "/" + std::to_string(types[i].eventKind);
    }
    PlatformCall call(world_, caller_, "hk.installHandler", {}, {named + "]"});
    const HandlerId id = world_.hotKeys().addHandler(caller_.pid, std::move(types), std::move(handler));
    if (call.journalled()) call.finish("handler " + std::to_string(id.value));
    return id;
}

// A fault's `error` is the status, `null` a success without a reference.
RegisterResult LocalHotKeys::registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, HotKeyID id,
                                            bool exclusive) {
    const std::string signature = signatureText(id.signature);
    PlatformCall call(world_, caller_, "hk.registerHotKey",
                      {{"key", std::to_string(keyCode)}, {"modifiers", std::to_string(modifiers)}, {"signature", signature}},
                      {std::to_string(keyCode), std::to_string(modifiers), quotedText(signature), std::to_string(id.id),
                       exclusive ? "exclusive" : "shared"});
    RegisterResult answer;
    // Neither an error nor a null fault reaches the registry, so the chord stays free for a later
    // attempt.
    if (call.hit(FaultEffectKind::error)) {
        answer.status = call.effect()->code;
    } else if (!call.hit(FaultEffectKind::null)) {
        answer = world_.hotKeys().add(caller_.pid, {keyCode, modifiers}, id, exclusive, world_.knobs().hotKeyClash,
                                      world_.state().hotKeysTaken);
    }
    // A first successful registration is journalled as "0 ref 1", a refused one as its status
    // alone.
    if (call.journalled())
        call.finish(std::to_string(answer.status) + (answer.ref ? " ref " + std::to_string(answer.ref->value) : ""));
    return answer;
}

OSStatus LocalHotKeys::unregisterHotKey(HotKeyRef ref) {
    PlatformCall call(world_, caller_, "hk.unregisterHotKey", {}, {"ref " + std::to_string(ref.value)});
    // An error fault leaves the registration in place, so the chord is still held afterwards.
    const OSStatus answer =
        call.hit(FaultEffectKind::error) ? call.effect()->code : world_.hotKeys().remove(caller_.pid, ref);
    if (call.journalled()) call.finish(std::to_string(answer));
    return answer;
}

double LocalHotKeys::currentEventTime() {
    // With no fault set and the journal off, the clock alone is the answer and no call object is
    // built.
    if (PlatformCall::unobserved(world_)) return world_.now();
    PlatformCall call(world_, caller_, "hk.currentEventTime", noFields);
    // The clock is read after the call is made, so a latency spent there shows in the time
    // returned.
    const double answer = world_.now();
    if (call.journalled()) call.finish(numberText(answer));
    return answer;
}

bool LocalHotKeys::isSecureEventInputEnabled() {
    PlatformCall call(world_, caller_, "hk.isSecureEventInputEnabled", {});
    const bool answer = world_.state().keyboard.secureInput;
    call.finish(answer ? "true" : "false");
    return answer;
}

}  // namespace kestrune::sim
