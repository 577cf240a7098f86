#pragma once

// Where the program's own windows (the preferences window) announce themselves
// as jump and switch targets: each under a fixed name, with a callback that
// brings it forward. Main thread.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/QuickJumpController/QuickJumpSnapshot.hpp"
#include "Kestrune/Shell/KestruneUtilityWindow.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class KestruneUtilityWindowRegistry {
public:
    struct Entry {
        KestruneUtilityWindow window;
        std::function<void()> raise;
    };

    KestruneUtilityWindowRegistry();

    /// No window: removes `name`'s entry. The same window id as the entry's:
    /// refreshes its record and callback in place. Else a new entry replaces it.
    void update(const std::string& name, std::optional<KestruneUtilityWindow> window, std::function<void()> raise);
    /// Raises the first entry (in name order) showing window `id`; false when none does.
    bool raise(WindowNumber id);
    /// Every registered window, by title in plain string order.
    std::vector<KestruneUtilityWindow> windows() const;
    /// The registered windows that touch the display's full frame, as jump
    /// targets; a target stays valid only while its very entry is registered.
    std::map<WindowNumber, QuickJumpTarget> windows(const DisplayInfo& display) const;

private:
    using Entries = std::map<std::string, std::shared_ptr<Entry>>;
    /// Shared with the targets' validity checks, which outlive the registry.
    std::shared_ptr<Entries> entries_;
};

}  // namespace kestrune
