#pragma once

// The application-icon strip of one desktop: its windows become a row of
// icons, one per window, per strip column (a vertical stack) or per
// application, floating windows after the tiled ones.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

/// One window of the desktop, as the caller gathered it.
struct AppIconWindow {
    std::uint32_t id = 0;
    /// Windows with equal keys are one application when grouping by application.
    std::string appKey;
    std::string appName;
    std::int32_t pid = 0;
    std::string title;
    /// The strip column holding the window; one value for a whole stack; none outside a column.
    std::optional<std::uint32_t> columnID;
    std::int64_t lane = 0;
    bool isFloating = false;
    /// True: inside the visible part of the strip; false: parked outside it; none: not known.
    std::optional<bool> inView;
    friend bool operator==(const AppIconWindow&, const AppIconWindow&) = default;
};

/// One icon of the strip.
struct AppIconSlot {
    /// The focused member, else the first.
    AppIconWindow representative;
    /// In strip order; never empty.
    std::vector<std::uint32_t> members;
    /// The first member's.
    std::int64_t lane = 0;
    bool isStack = false;
    bool isGroup = false;
    /// The first slot of the floating windows.
    bool floatStart = false;
    /// Every member lies outside the visible part of the strip.
    bool parked = false;
    /// `parked` differs from the slot before.
    bool divider = false;
    friend bool operator==(const AppIconSlot&, const AppIconSlot&) = default;
};

struct AppIconSlots {
    std::vector<AppIconSlot> slots;
    /// Every window that entered a slot.
    std::map<std::uint32_t, AppIconWindow> windows;
    friend bool operator==(const AppIconSlots&, const AppIconSlots&) = default;

    /// Whether a bundle path names an application bundle: its extension is
    /// "app" in any case ("/Applications/Editor.app", "/Apps/Tool.APP/").
    static bool hasApplicationBundle(const std::optional<std::string>& bundleURL);

    static AppIconSlots build(const std::vector<AppIconWindow>& windows, std::optional<std::uint32_t> focused,
                              bool groupByApp, bool includeFloats);
    /// What `build` gives, made in `into` itself: its lists, records and table
    /// keep their storage, and only what differs is written. True when `into`
    /// changed, i.e. when it no longer equals what it held.
    static bool rebuild(AppIconSlots& into, const std::vector<AppIconWindow>& windows,
                        std::optional<std::uint32_t> focused, bool groupByApp, bool includeFloats);

    /// The last canvas list of one desktop, kept a second after the canvas
    /// went missing. One per desktop, owned by the caller.
    class SourceHold {
    public:
        static constexpr double holdSeconds = 1.0;
        /// The canvas is there: its list is remembered and held no longer. The
        /// caller fills the list returned in place; it keeps its storage.
        std::vector<AppIconWindow>& canvasList();
        /// Without the canvas: the remembered list until a second after the
        /// canvas first went missing, then `catalog`.
        const std::vector<AppIconWindow>& withoutCanvas(const std::vector<AppIconWindow>& catalog, double now);
        std::optional<double> expiresAt() const { return expiresAt_; }
        friend bool operator==(const SourceHold&, const SourceHold&) = default;

    private:
        std::optional<std::vector<AppIconWindow>> lastCanvas_;
        std::optional<double> expiresAt_;
    };
};

}  // namespace kestrune
