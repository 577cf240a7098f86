#include "Sim/Graphics/LocalGraphics.hpp"

namespace kestrune::sim {

namespace {

// Placed in key order at the end: each insertion compares one key, not a path of them.
PlistDictionary sessionEntries(const SessionState& session) {
    PlistDictionary dictionary;
    dictionary.emplace_hint(dictionary.end(), "CGSSessionScreenIsLocked", session.screenLocked);
    dictionary.emplace_hint(dictionary.end(), "CGSSessionUniqueSessionUUID", session.sessionUUID);
    dictionary.emplace_hint(dictionary.end(), "kCGSSessionOnConsoleKey", session.onConsole);
    return dictionary;
}

}  // namespace

std::optional<PlistValue> LocalGraphics::sessionDictionary() {
    PlatformCall call(world_, caller_, "graphics.sessionDictionary", {});
    if (call.hit(FaultEffectKind::missing)) {
        call.finish("none");
        return std::nullopt;
    }
    const SessionState& session = world_.state().session;
    if (call.journalled()) call.finish("{session " + session.sessionUUID + (session.screenLocked ? ", locked}" : "}"));
    return PlistValue(sessionEntries(session));
}

}  // namespace kestrune::sim
