#pragma once

// The application-icon strip of one desktop: its windows become a row of
// icons, one per window, per strip column (a vertical stack) or per
// application, floating windows after the tiled ones; a row is fitted into a
// width with an overflow mark, and the rows of several desktops into the
// menu bar, the current desktop's first.

#include "KestruneRules/Support/FunctionRef.hpp"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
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

    /// The spoken label: the application, the window's own title, the
    /// number of windows of a stack or group, and whether it is out of view
    /// ("Editor, notes.md, 3 windows, outside view").
    std::string accessibilityLabel() const;
};

struct AppIconSlots {
    std::vector<AppIconSlot> slots;
    /// Every window that entered a slot.
    std::map<std::uint32_t, AppIconWindow> windows;

    /// What a fill written over a list's records changed: the indices of the
    /// records that differ from those they were written over. `shapeKept`
    /// false: the length, or a record's id, application key, column, strip or
    /// floating changed, which the indices do not tell.
    struct FillChanges {
        bool shapeKept = true;
        std::vector<std::size_t> changed;
    };
    /// One fill of a kept list (`SourceHold::filled`): its number, unique in
    /// the process, and the number of the fill whose records it was written
    /// over (0: none).
    struct ListFill {
        std::uint64_t number = 0;
        std::uint64_t over = 0;
        FillChanges changes;
    };
    /// The fill the slots were last rebuilt from, with the inputs of that
    /// rebuild: while a rebuild follows it with the next fill, only what the
    /// fill changed and the focus are made again. Not part of what the slots
    /// show; whoever changes the slots otherwise resets it.
    struct Built {
        std::uint64_t fill = 0;
        bool groupByApp = false;
        bool includeFloats = false;
        bool uniqueIDs = false;
    };
    std::optional<Built> built;

    friend bool operator==(const AppIconSlots& a, const AppIconSlots& b) {
        return a.slots == b.slots && a.windows == b.windows;
    }

    /// The width the menu bar allows for all its icon runs.
    static constexpr double menuBarCap = 640;
    /// The width of one icon.
    static constexpr double glyphWidth = 14;
    /// The space before every icon but the first, and before the overflow mark.
    static constexpr double gap = 4;

    /// A run fitted into a width: the first `visible` slots are drawn, the
    /// rest stand behind the overflow mark.
    struct Fit {
        std::int64_t visible = 0;
        std::int64_t hidden = 0;
        /// The windows of the hidden slots.
        std::int64_t omittedWindows = 0;
        /// The drawn icons and the overflow mark.
        double width = 0;
        bool showsOverflow() const { return width > 0 && hidden > 0; }
        friend bool operator==(const Fit&, const Fit&) = default;
    };
    /// One desktop's run in the menu bar.
    struct MenuBarRun;
    /// The width of the overflow mark for a number of hidden slots (at least 1).
    using OverflowWidth = FunctionRef<double(std::int64_t)>;

    /// The space before a slot: none first; else the gap, 9 before the first
    /// float, 3 more at a parked/visible boundary.
    static double leadingSpace(const AppIconSlot& slot, std::int64_t index);
    /// An icon limit held to 1 … 8.
    static std::int64_t clampMax(std::int64_t maxIcons);
    /// The most slots from the start, at most `clampMax(maxIcons)`, that fit
    /// `available` with the overflow mark for the rest; nothing drawn (width
    /// 0) when not even the mark fits. `overflowWidth` is asked once for each
    /// count tried that hides a slot.
    Fit leadingFit(std::int64_t maxIcons, double available, OverflowWidth overflowWidth) const;
    /// One fit per run at the run's index: the current desktops' runs take
    /// their share of the menu bar first, then the others, each in order,
    /// from what `baseWidth` leaves of the cap. A run that draws nothing
    /// spends nothing, not even its label.
    static std::vector<Fit> menuBarFits(std::span<const MenuBarRun> runs, double baseWidth, std::int64_t maxIcons,
                                        OverflowWidth overflowWidth);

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
    /// The same, `windows` being the list of `fill`: when `into` was last
    /// rebuilt from the fill this one was written over, with the same inputs,
    /// and the list kept its shape, only the records the fill changed and the
    /// slots' representatives are compared.
    static bool rebuild(AppIconSlots& into, const std::vector<AppIconWindow>& windows,
                        std::optional<std::uint32_t> focused, bool groupByApp, bool includeFloats,
                        const ListFill& fill);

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
        /// Numbers the fill just written over `canvasList()`.
        ListFill filled(FillChanges changes);
        std::optional<double> expiresAt() const { return expiresAt_; }
        friend bool operator==(const SourceHold& a, const SourceHold& b) {
            return a.lastCanvas_ == b.lastCanvas_ && a.expiresAt_ == b.expiresAt_;
        }

    private:
        std::optional<std::vector<AppIconWindow>> lastCanvas_;
        std::optional<double> expiresAt_;
        /// The fill that wrote the remembered list; 0 for none.
        std::uint64_t fill_ = 0;
    };
};

struct AppIconSlots::MenuBarRun {
    AppIconSlots content;
    /// The width already spent on the desktop's label.
    double labelCost = 0;
    bool isCurrent = false;
    friend bool operator==(const MenuBarRun&, const MenuBarRun&) = default;
};

}  // namespace kestrune
