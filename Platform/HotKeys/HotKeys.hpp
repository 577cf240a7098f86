#pragma once

// Carbon hot keys on the application event target: handlers, exclusive
// registrations, the current event time and secure input. Main thread only;
// never throws. Hot-key events arrive on the main queue.

#include "Platform/HotKeys/HotKeyTypes.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace kestrune {

class HotKeys {
public:
    /// Answers an event: noErr when handled, eventNotHandledErr to pass it on
    /// to the next (older) handler on the target.
    using Handler = std::function<OSStatus(const HotKeyEvent&)>;

    virtual ~HotKeys() = default;

    /// InstallEventHandler on GetApplicationEventTarget for the event types
    /// given. Handlers run newest first until one answers something other
    /// than eventNotHandledErr.
    virtual HandlerId installHandler(std::vector<HandlerEventType> types, Handler handler) = 0;
    /// RegisterEventHotKey on the application event target (options
    /// kEventHotKeyExclusive when `exclusive`): a status and, on noErr, a reference.
    virtual RegisterResult registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, HotKeyID id,
                                          bool exclusive) = 0;
    /// UnregisterEventHotKey; a status.
    virtual OSStatus unregisterHotKey(HotKeyRef ref) = 0;
    /// GetCurrentEventTime: now, as uptime in seconds.
    virtual double currentEventTime() = 0;
    /// IsSecureEventInputEnabled.
    virtual bool isSecureEventInputEnabled() = 0;
};

}  // namespace kestrune
