#pragma once

// What the display list keeps for the life of a process: the UUID of each
// display number, whether the Dock hides, and the one screen-change
// observer. A member of the process's context; main thread only.

#include "Platform/Host/Identifiers.hpp"
#include "Platform/Workspace/WorkspaceSubscription.hpp"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kestrune {

class ConfigStore;
class Host;
class Settings;

class DisplayModel {
public:
    /// Display axes are read from `config`'s per-display keys.
    DisplayModel(Host& host, std::shared_ptr<ConfigStore> config);
    ~DisplayModel();
    DisplayModel(const DisplayModel&) = delete;
    DisplayModel& operator=(const DisplayModel&) = delete;

    Host& host() const { return host_; }
    const Settings& settings() const { return *settings_; }

    /// Emptied on every change of the screen parameters.
    std::map<DisplayId, std::string> displayUUIDCache;
    /// Read on first use and on every change of the screen parameters.
    std::optional<bool> cachedDockAutoHides;
    /// Present once the screen-change observer is installed; kept for the
    /// life of the process.
    std::optional<WorkspaceSubscription> screenChangeObserver;

private:
    Host& host_;
    std::unique_ptr<Settings> settings_;
};

}  // namespace kestrune
