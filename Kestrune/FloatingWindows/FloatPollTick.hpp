#pragma once

// The context of one pass of float work (a float-poll tick with its float
// host sync and dim pass, a scratchpad float ordering, a dim pass the
// limelight starts): the current canvases, the on-screen window list and the
// focused window, each read at most once and shared by every step of the
// pass. A raise marks the list stale, so the next read of the pass is fresh.
// Made at the start of a pass on the main thread and dropped at its end: it
// holds its manager by reference and is never stored.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "KestruneRules/Admission/WindowLevels.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Defaults/PlistValue.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Process/ProcessInfo.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kestrune {

class ManagedWindow;
class ProcessContext;
class WindowManager;

class FloatPollTick {
public:
    /// One pass's reading of the on-screen window list.
    struct WindowList {
        /// An on-screen window at a layer of 0 or more, with its bounds.
        struct Overlay {
            WindowNumber wid = 0;
            /// 0 when the list names no owner.
            Pid pid = 0;
            std::string ownerName;
            std::int64_t layer = 0;
            Rect bounds;
            friend bool operator==(const Overlay&, const Overlay&) = default;
        };

        /// Windows at a manageable layer, front first.
        std::vector<WindowNumber> frontToBack;
        /// Each window's place in `frontToBack` (the last, for a repeated number).
        std::unordered_map<WindowNumber, std::size_t> indexByWid;
        /// The on-screen bounds of those windows that have readable ones
        /// (window-server coordinates: top-left origin).
        std::unordered_map<WindowNumber, Rect> boundsByWid;
        /// Some entry is Mission Control's shield.
        bool missionControlOpen = false;
        /// Front first; ordinary windows at layer 0 too.
        std::vector<Overlay> overlays;
        friend bool operator==(const WindowList&, const WindowList&) = default;

        /// CGWindowListCopyWindowInfo of the on-screen windows; none when the
        /// window server gives nothing usable.
        static std::optional<WindowList> read(ProcessContext& context);
        /// The same read made in the room of `kept`, the caller's last answer,
        /// which it replaces.
        static std::optional<WindowList> read(ProcessContext& context, std::optional<PlistValue>& kept);
        /// The reading of one answer of that call: none unless it is a list of
        /// dictionaries. Entries without a number or a layer are left out;
        /// missing or non-finite bounds leave an entry without bounds.
        static std::optional<WindowList> fromAnswer(const std::optional<PlistValue>& answer, ProcessInfo& processInfo,
                                                    const WindowLevels& levels);
    };

    /// The focus read of a pass.
    struct FocusRead {
        enum class Outcome { window, failed, none };
        Outcome outcome = Outcome::failed;
        /// Set for `window`, never 0.
        std::optional<WindowNumber> window;
        friend bool operator==(const FocusRead&, const FocusRead&) = default;
    };

    using CanvasContext = std::pair<std::shared_ptr<Canvas>, DisplayInfo>;

    explicit FloatPollTick(WindowManager& manager) : manager_(manager) {}
    FloatPollTick(const FloatPollTick&) = delete;
    FloatPollTick& operator=(const FloatPollTick&) = delete;

    /// A float that shows: not minimized, hidden or suspended for full screen.
    static bool isVisibleFloat(const ManagedWindow& window);

    /// The current canvases with their displays, read on first use.
    const std::vector<CanvasContext>& contexts();
    /// Every current canvas has a known desktop; true for none.
    bool allDesktopsKnown();
    /// Some current canvas has a visible float.
    bool hasVisibleFloat();
    /// The frontmost application's focused window, read on first use.
    FocusRead focusedWindow();
    /// The window list of the pass, read on first use and after each raise;
    /// null when it cannot be read (not asked again in the pass unless a raise
    /// marks it stale).
    const WindowList* windowList();

    /// Set by a raise: the next window-list read of the pass is fresh.
    bool staleAfterRaise = false;

private:
    enum class MemoState { unread, ok, failed };

    WindowManager& manager_;
    std::optional<std::vector<CanvasContext>> cachedContexts_;
    MemoState memoState_ = MemoState::unread;
    WindowList memo_;
    std::optional<FocusRead> focusMemo_;
};

}  // namespace kestrune
