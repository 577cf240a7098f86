#pragma once

// Every process's event monitors, kept by the World. A global monitor sees
// events while its process is not frontmost, a local one while it is.

#include "Platform/Graphics/InputEvents.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>

namespace kestrune::sim {

class EventMonitors {
public:
    MonitorId addGlobal(Pid owner, std::uint64_t mask, GlobalMonitor monitor);
    MonitorId addLocal(Pid owner, std::uint64_t mask, LocalMonitor monitor);
    /// Only the owner's; nothing for one already gone.
    void remove(Pid owner, MonitorId monitor);
    /// Calls the monitor when it is still there and takes events of `type`.
    void call(MonitorId monitor, const MonitorEvent& event) const;
    /// The monitors that see an event of `type` for `owner`, oldest first.
    std::vector<MonitorId> watching(Pid owner, bool frontmost, std::uint32_t type) const;
    /// The owner's local monitors that take events of `type`, oldest first, frontmost or not.
    std::vector<MonitorId> localWatching(Pid owner, std::uint32_t type) const;
    /// Calls a local monitor and answers what it answered; the event itself
    /// when the monitor is gone or is not a local one.
    std::optional<MonitorEvent> callLocal(MonitorId monitor, const MonitorEvent& event) const;
    /// The processes with a monitor, in pid order.
    std::vector<Pid> owners() const;
    void endProcess(Pid owner);

private:
    struct Entry {
        Pid owner = 0;
        std::uint64_t mask = 0;
        GlobalMonitor global;
        LocalMonitor local;
    };
    mutable std::mutex mutex_;
    std::map<std::uint64_t, Entry> entries_;
    std::uint64_t next_ = 1;
};

}  // namespace kestrune::sim
