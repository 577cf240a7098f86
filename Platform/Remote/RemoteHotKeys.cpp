/*
 * Passes hot-key calls to the daemon through link_.call, whose first argument is the answer given
 * when the daemon cannot be reached. The handlers stay in this process, in handlers_, in the order
 * they were installed, and the daemon knows them by id. Its events come back through deliver(),
 * which walks that list from newest to oldest.
 */
#include "Platform/Remote/RemoteFacades.hpp"

#include <algorithm>

namespace kestrune::remote {

HandlerId RemoteHotKeys::installHandler(std::vector<HandlerEventType> types, Handler handler) {
    auto id = link_.call(HandlerId{}, "hk.installHandler", types);
    // Id 0 is a failed install, and its handler is not kept.
    if (id.value != 0) handlers_.push_back({id.value, std::move(types), std::move(handler)});
    return id;
}
RegisterResult RemoteHotKeys::registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, HotKeyID id, bool exclusive) {
    return link_.call(RegisterResult{eventHotKeyInvalidErr, {}}, "hk.registerHotKey", keyCode, modifiers, id, exclusive);
}
OSStatus RemoteHotKeys::unregisterHotKey(HotKeyRef ref) {
    return link_.call(OSStatus{eventHotKeyInvalidErr}, "hk.unregisterHotKey", ref);
}
double RemoteHotKeys::currentEventTime() { return link_.call(0.0, "hk.currentEventTime"); }
bool RemoteHotKeys::isSecureEventInputEnabled() { return link_.call(false, "hk.isSecureEventInputEnabled"); }

// The daemon hands the event to the newest handler that wants it; the older
// ones that want it follow until one handles it.
void RemoteHotKeys::deliver(const Json& arguments) {
    auto decoded = decodeArguments<std::uint64_t, HotKeyEvent>(arguments);
    const std::uint64_t first = std::get<0>(decoded);
    HotKeyEvent& event = std::get<1>(decoded);
    // With handlers 1, 2 and 3 installed in that order and first = 2, the walk runs 2, then 1, and
    // skips 3. An unknown id leaves start at rend(), so no handler runs.
    auto start = std::find_if(handlers_.rbegin(), handlers_.rend(), [&](const Installed& h) { return h.id == first; });
    for (auto it = start; it != handlers_.rend(); ++it) {
        bool wants = std::any_of(it->types.begin(), it->types.end(), [&](const HandlerEventType& type) {
            return type.eventClass == event.eventClass && type.eventKind == event.kind;
        });
        // Any result but eventNotHandledErr ends the walk, even another error.
        if (wants && it->handler(event) != eventNotHandledErr) return;
    }
}

}  // namespace kestrune::remote
