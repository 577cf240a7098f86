#include "Sim/Graphics/LocalGraphics.hpp"

namespace kestrune::sim {

namespace {

PlistDictionary sessionEntries(const SessionState& session) {
    PlistDictionary dictionary;
    dictionary.emplace("kCGSSessionOnConsoleKey", session.onConsole);
    dictionary.emplace("CGSSessionScreenIsLocked", session.screenLocked);
    dictionary.emplace("CGSSessionUniqueSessionUUID", session.sessionUUID);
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
