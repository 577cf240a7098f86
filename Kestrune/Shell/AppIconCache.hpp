#pragma once

// The icons of the applications that own windows, for the menu bar's pills,
// the collapsed minimap and the pop-up list of windows: found once per
// application, drawn into a 32 × 32 bitmap, with a grey variant made on the
// first request for it. One per process (ProcessContext::appIconCache).
// Main thread only.

#include "KestruneRules/Minimap/AppIconSlots.hpp"
#include "Platform/Workspace/Workspace.hpp"

#include <map>
#include <optional>
#include <string>

namespace kestrune {

class AppIconCache {
public:
    struct Entry {
        Image color;
        std::optional<Image> mono;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    static constexpr int side = 32;

    explicit AppIconCache(Workspace& workspace) : workspace_(workspace) {}
    AppIconCache(const AppIconCache&) = delete;
    AppIconCache& operator=(const AppIconCache&) = delete;

    /// The icon of `window`'s application (its `appKey`): the colour variant,
    /// or the grey one when `mono`; none when none can be found or drawn.
    /// Failures are not kept, so the next request tries again.
    std::optional<Image> icon(const AppIconWindow& window, bool mono);
    /// Drops the entry of an application that ended, so a relaunch is looked up again.
    void forget(const RunningApp& app);
    const std::map<std::string, Entry>& entries() const { return entries_; }

    /// The source icon of the window's application: the running process's
    /// when it is still that application and lives in an application
    /// bundle, else the icon of the bundle the workspace names for the
    /// application's bundle id.
    std::optional<Image> loadIcon(const AppIconWindow& window);
    /// The source drawn into 32 × 32 pixels with high-quality filtering.
    static std::optional<Image> renderColor(const Image& source);
    /// Luminance grey (Rec. 709 weights), alpha kept, at the colour image's size.
    static std::optional<Image> renderMono(const Image& color);

private:
    Workspace& workspace_;
    std::map<std::string, Entry> entries_;
};

/// The key of a running application: its bundle id, else "pid:" and its pid.
std::string appIconKey(const RunningApp& app);

}  // namespace kestrune
