#pragma once

// The layout checkpoint: how every desktop of one login session was laid out,
// kept so that a relaunch in the same session puts windows back where they were.
// The session layout memory stores it as JSON in user defaults and a later run
// reads it back, so the coding keys, their value types and which of them may be
// missing form a stored format (see the record coders in LayoutRecovery+Coding.cpp).
//
// No non-finite number enters a checkpoint through the operations here: JSON
// cannot hold one, and a single NaN would make every later save fail. A required
// number that is not finite keeps its earlier value (0 when there is none), an
// optional one is left out, and a stack share becomes absent.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/JSON/JSONError.hpp"
#include "KestruneRules/Lanes/LaneBoardRecord.hpp"
#include "KestruneRules/Recovery/ProcessStamp.hpp"
#include "KestruneRules/Recovery/StampedMap.hpp"
#include "KestruneRules/Strip/Axis.hpp"

namespace kestrune {

class JSONValue;

struct LayoutRecovery {
    /// One desktop (window-server Space) as seen on one display.
    struct Desktop {
        std::string display;  // display UUID text, or "Main"
        std::string uuid;     // may be empty
        int64_t index = 0;    // position among the display's desktops
        uint64_t id = 0;      // window-server Space id

        /// "display:uuid", or "display:uuidless" for an empty uuid. Names the
        /// desktop's canvas; survives a new Space id.
        std::string key() const;

        static JSONResult<Desktop> fromJSON(const JSONValue& json);
        JSONValue toJSON() const;

        friend bool operator==(const Desktop&, const Desktop&) = default;
    };

    /// One managed window of a strip, as saved.
    struct Window {
        uint32_t id = 0;
        int32_t pid = 0;
        ProcessStamp process;
        std::vector<uint8_t> reference;  // accessibility remote token; may be empty
        std::optional<std::string> bundle;
        double width = 0;
        std::optional<double> savedWidth;
        bool floating = false;
        bool autoStretched = false;
        std::optional<Rect> floatFrame;

        /// Only a present id, the same pid and a present, equal stamp match.
        bool matches(std::optional<uint32_t> windowID, int32_t pid, const std::optional<ProcessStamp>& process) const;

        static JSONResult<Window> fromJSON(const JSONValue& json);
        JSONValue toJSON() const;

        friend bool operator==(const Window&, const Window&) = default;
    };

    /// The saved layout of one desktop of one display. Lane, stack and group
    /// identifiers are held as their bare text.
    struct Canvas {
        Desktop desktop;
        std::vector<Window> windows;  // the canvas's own order (tiled windows in strip order)
        LaneBoardRecord board;
        bool lanesEnabled = false;
        std::map<std::string, double> laneSavedHeight;
        std::map<std::string, uint32_t> laneSelected;
        std::map<std::string, double> stackWidth;
        std::map<uint32_t, std::optional<double>> stackSavedFraction;
        std::map<std::string, uint32_t> stackSelected;
        std::map<uint32_t, std::string> groups;
        double scrollOffset = 0;
        double verticalOffset = 0;
        std::vector<uint32_t> selected;
        std::optional<std::string> activeLane;
        Axis axis;

        Canvas() = default;
        Canvas(Desktop desktop, Axis axis) : desktop(std::move(desktop)), axis(axis) {}

        /// A copy without the windows in `excluded`, its lanes, stacks, selections
        /// and per-lane and per-stack settings cut down to what is left.
        Canvas excludingWindows(const std::set<uint32_t>& excluded) const;

        static JSONResult<Canvas> fromJSON(const JSONValue& json);
        JSONValue toJSON() const;

        friend bool operator==(const Canvas&, const Canvas&) = default;
    };

    /// The whole saved layout of one login session.
    struct Checkpoint {
        std::string epoch;                           // the session text it belongs to
        // By desktop key; stamped, so the store and verification pass over canvases unchanged since they looked.
        StampedMap<std::string, Canvas> canvases;
        std::map<std::string, Desktop> current;      // by display
        std::set<std::string> frozen;                // canvas keys
        std::set<std::string> frozenCurrent;         // displays
        std::set<uint32_t> pendingWindows;
        std::map<std::string, std::set<uint32_t>> frozenWindows;
        uint64_t generation = 0;

        Checkpoint() = default;
        explicit Checkpoint(std::string epoch) : epoch(std::move(epoch)) {}

        /// Whether the checkpoint belongs to `session`: absent when the session
        /// text has a part that could not be read ("?").
        std::optional<bool> usable(std::string_view session) const;

        /// The stored checkpoint when it decodes and is usable in `session`, else
        /// a fresh one for `session`. Never fails.
        static Checkpoint restored(std::optional<std::string_view> stored, std::string_view session);

        // Keeping the checkpoint current (taken by value: a caller done with its canvas moves it in).
        void update(Canvas canvas, bool confirmedEdit);
        /// Freezes every canvas and every confirmed current desktop; always
        /// counts as a change.
        void freeze();
        void freeze(const std::string& key);
        void confirmCurrentDesktop(const Desktop& desktop);

        /// Carries what differs between two records of one live desktop into the
        /// saved canvases.
        void applyEdits(const Canvas& before, const Canvas& after);

        void confirmMove(uint32_t windowID, const Desktop& to);
        void confirmOrder(const std::vector<uint32_t>& order);
        void discardWindow(uint32_t windowID);

        static JSONResult<Checkpoint> fromJSON(const JSONValue& json);
        JSONValue toJSON() const;

        friend bool operator==(const Checkpoint&, const Checkpoint&) = default;
    };

    /// Which displays wait for their saved layout to become restorable. Not stored.
    class Readiness {
    public:
        Readiness() = default;

        uint64_t generation() const { return generation_; }
        const std::set<std::string>& held() const { return held_; }
        const std::set<std::string>& failed() const { return failed_; }

        /// A repeated observation without an event gives up the held displays that
        /// still mismatch; anything else starts a new round.
        void observe(const std::string& signature, const std::set<std::string>& mismatches, bool event);

        friend bool operator==(const Readiness&, const Readiness&) = default;

    private:
        uint64_t generation_ = 0;
        std::set<std::string> held_;
        std::set<std::string> failed_;
        std::optional<std::string> signature_;
    };

    /// Saved desktop key -> the live desktop it safely corresponds to. A
    /// uuid-less one is matched only to the Desktop of its display that has
    /// its place and its Space id: any other could be another uuid-less one.
    static std::map<std::string, Desktop> matches(const std::vector<Desktop>& saved,
                                                  const std::vector<Desktop>& current);
    /// Whether `matches` can pair this saved desktop with one of `current`,
    /// or count it against another saved one: without those it answers the
    /// same, which spares a session that saw many desktops copying them all.
    static bool couldMatch(const Desktop& saved, const std::vector<Desktop>& current);

    /// The live order with returning windows moved back to their saved places.
    static std::vector<uint32_t> mergeReturningOrder(const std::vector<uint32_t>& saved,
                                                     const std::vector<uint32_t>& live,
                                                     const std::set<uint32_t>& returning,
                                                     const std::set<uint32_t>& floating,
                                                     const std::set<uint32_t>& inactive);

    /// A window read back where it was placed but at another size: a size of
    /// its own (fixed, bounded, on a grid) rather than a missed placement.
    static bool keepsOwnSize(const Rect& actual, const Rect& expected, double tolerance);

    static bool eligible(bool sessionActive, bool fullscreen, bool minimized, bool hidden, bool snoozed);
    static bool holdsArrivalFocus(bool sameNativeFocus, double elapsed, double horizon, bool userInput);
};

}  // namespace kestrune
