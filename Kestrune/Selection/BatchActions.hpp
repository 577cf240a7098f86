#pragma once

// A window's own actions applied to a selection: float or tile, minimize,
// close and quit. The window the user acted on is the anchor; the windows an
// action reaches are `targets` of it (the switcher's selection first, else the
// anchor's canvas selection, else the anchor alone). Close and quit ask first
// and locate every target again after the dialog. Main thread only.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Kestrune/ManagedWindow/ManagedWindow.hpp"
#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneControl/Log/LogLine.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class BatchActions {
public:
    using Located = WindowManager::LocatedWindow;

    explicit BatchActions(WindowManager& manager) : manager_(manager) {}

    /// The window ids the action acts on, in order; empty: nothing to do.
    std::vector<WindowNumber> targets(WindowNumber anchor);
    void toggleFloat(WindowNumber anchor);
    /// One canvas's windows made floats (`floating`) or tiles with one layout
    /// pass; the number switched.
    std::int64_t setFloating(const std::vector<std::shared_ptr<ManagedWindow>>& windows, bool floating,
                             Canvas& canvas, const DisplayInfo& display);
    void minimize(WindowNumber anchor);
    void close(WindowNumber anchor);
    void quit(WindowNumber anchor);
    /// The located targets by canvas, each list in target order; iterated in `SpaceKey` order.
    static std::map<SpaceKey, std::vector<Located>> groupedByCanvas(const std::vector<Located>& located);

private:
    /// A located window that native full screen does not claim.
    std::optional<Located> usable(WindowNumber window);
    void log(LogLevel level, const std::string& line);

    WindowManager& manager_;
};

}  // namespace kestrune
