#pragma once

// What a parked host's placement checks read, kept from the scroll tick
// whose checks let it stay parked, so that the next tick can carry it by its
// translation alone while none of it has changed. The kept host is compared
// field by field where a check reads it, and so are its window's size (or,
// for a native frame a height drag holds out of view, that it stays out of
// view) and the strip's focus; the desktop and its display's frames are compared once a
// tick, and a change drops every memo, as does a pass that is not a tick and
// a native full-screen upkeep that reads its answers afresh; a pin made,
// given up or forgotten anywhere sends every host through its checks again,
// but for the pass's own changes to the pins of other hosts.
// Drags, overviews, transitions, sends, switch holds, stacks, cooling windows
// and the exit curtain are asked once a pass and close the carry while any is
// under way; a dim panel, a size check or a resize re-check is asked of each
// host. The carried translations go to their pins in one hold of the registry
// lock as the tick's placement ends, and their counts are added once.
//
// To carry hosts on another kind of pass: `open` it with its answers, `keep`
// a memo where the pass's own checks let a host stay parked, and carry a host
// only while `find` gives a memo whose fields match what the checks would read.
// Main thread.

#include "Kestrune/SpaceMover/TileTransforms.hpp"
#include "Kestrune/TileHosting/TileHost.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Strip/Axis.hpp"
#include "KestruneRules/Support/SameBytes.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {

class SpaceMover;

class ParkedCarry {
public:
    struct Memo {
        // The host last: the fields before it share its first cache line.
        Size logical;
        /// The pin changes when its translation last went to its pin.
        std::uint64_t pins = 0;
        /// Kept while a strip's height drag held its native frame out of view.
        bool nativeHeld = false;
        /// Kept while a strip's height drag found it in view with nothing of
        /// it to change but its translation: it is carried while its size
        /// stays, taking its new translation as its placement would.
        bool inView = false;
        /// The host as the checks left it, its presented frame included.
        TileHost host;
        friend bool operator==(const Memo&, const Memo&) = default;
    };
    /// The desktop and the display frames every memo was kept on.
    struct Where {
        SpaceKey key;
        Rect frameFull;
        Rect visibleFrame;
        Axis axis = Axis::horizontal;
        friend bool operator==(const Where&, const Where&) = default;
    };
    /// The pass-wide answers a carried host decides on, asked once a tick.
    struct Pass {
        std::optional<WindowNumber> focused;
        std::optional<WindowNumber> anchor;
        std::optional<WindowNumber> systemFocus;
        Where where;
        /// A strip's height is dragged: out of view, native frames keep their size.
        bool nativesHeld = false;
        friend bool operator==(const Pass&, const Pass&) = default;
    };

    /// Whether what the checks read of `now` is what they read of `kept`.
    /// Made in place: the carry asks it of every host it carries.
    [[gnu::always_inline]] static bool sameChecked(const TileHost& kept, const TileHost& now) {
        // The name, the overview fields, the title areas and the occlusion
        // mute are read by no check of a parked host.
        return kept.space == now.space && kept.windowID == now.windowID && kept.pid == now.pid &&
               kept.admitted == now.admitted && kept.exclusive == now.exclusive && kept.hidden == now.hidden &&
               kept.resizing == now.resizing && kept.desktopCopy == now.desktopCopy &&
               kept.desktopCopyPending == now.desktopCopyPending && kept.nativeHandoff == now.nativeHandoff &&
               kept.retainedForSpaceSwitch == now.retainedForSpaceSwitch && kept.stackHidden == now.stackHidden &&
               sameFields(kept.native, now.native) && sameFields(kept.presented, now.presented) &&
               sameFields(kept.clip, now.clip) && kept.element == now.element &&
               kept.key.spaceID == now.key.spaceID && sameOptional(kept.dim, now.dim) &&
               sameOptional(kept.shape, now.shape) && sameOptional(kept.fullWidthReveal, now.fullWidthReveal) &&
               sameBytes(kept.key.displayUUID, now.key.displayUUID);
    }

    /// From now until `close`, hosts may be carried on these answers; memos
    /// kept on another desktop or other display frames go.
    void open(const Pass& pass);
    /// Writes the carried translations and counts; a host whose pin would
    /// not take its translation is checked again next time. The pins the
    /// pass itself changed after a memo was kept or carried leave that memo
    /// alone while its own pin stands as it was left.
    void close(SpaceMover& mover, std::map<std::string, std::int64_t, std::less<>>& notGlided);
    const std::optional<Pass>& pass() const { return pass_; }

    Memo* find(WindowNumber window);
    /// Kept only while a pass is open.
    void keep(WindowNumber window, Memo memo);
    void forget(WindowNumber window);
    /// Every memo goes.
    void drop() { memos_.clear(); }
    bool empty() const { return memos_.empty(); }

    /// Room for `most` carried translations, so that `carry` writes in place.
    void makeRoom(std::size_t most) {
        if (moves_.size() < most) grow(most);
    }
    /// A carried host's translation, owed to its pin until `close`. Made
    /// in place: a tick carries most of its strip's hosts.
    [[gnu::always_inline]] void carry(WindowNumber window, const PinnedTranslation& move) {
        if (carried_ == moves_.size()) [[unlikely]]
            grow(2 * carried_ + 8);
        moves_[carried_] = move;
        movedWindows_[carried_] = window;
        ++carried_;
    }
    /// Carried translations that did not glide, counted at `close`.
    void countNotGlided(const char* reason, std::int64_t count = 1);
    /// The pin changes every host carried this pass was carried on.
    void carriedOn(std::uint64_t pins) { stamp(pins); }

    /// The carried translations' storage past this pass's is not compared.
    friend bool operator==(const ParkedCarry& a, const ParkedCarry& b);

private:
    // Field by field, stricter than equality (which takes any two null
    // rectangles as one): a difference only sends the host through its checks.
    [[gnu::always_inline]] static bool sameFields(const Rect& a, const Rect& b) {
        return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width &&
               a.size.height == b.size.height;
    }
    /// Both none (as a parked host's are), or both some and equal.
    template <class Value>
    [[gnu::always_inline]] static bool sameOptional(const std::optional<Value>& a, const std::optional<Value>& b) {
        if (a.has_value() != b.has_value()) return false;
        return !a || *a == *b;
    }
    void restamp(SpaceMover& mover);
    /// Notes the pin changes a memo of this pass was kept or carried on.
    void stamp(std::uint64_t pins) {
        if (!stamp_) stamp_ = pins;
        else if (*stamp_ != pins) stampsDiffer_ = true;
    }
    /// Room for `most` carried translations, the storage made larger.
    void grow(std::size_t most);

    /// By window number. A tick asks for them along its strip, which is
    /// most often in window order: the memo after the last one found is
    /// tried first, and a hash of each number would cost more than that.
    std::vector<std::pair<WindowNumber, Memo>> memos_;
    std::size_t next_ = 0;
    std::vector<std::pair<WindowNumber, Memo>>::iterator place(WindowNumber window);
    /// The memos kept since the pass opened.
    std::vector<WindowNumber> kept_;
    std::optional<Where> where_;
    std::optional<Pass> pass_;
    /// The first `carried_` of each are this pass's; the rest is storage.
    std::vector<PinnedTranslation> moves_;
    std::vector<WindowNumber> movedWindows_;
    std::size_t carried_ = 0;
    std::vector<std::pair<const char*, std::int64_t>> notGlided_;
    std::vector<SpaceId> failed_;
    /// This pass's memos were kept and carried on this count of pin
    /// changes, unless they differ: one that is still the count at `close`
    /// leaves every memo stamped as it is.
    std::optional<std::uint64_t> stamp_;
    bool stampsDiffer_ = false;
};

/// Holds the carry open for the scope's life.
class ParkedCarryScope {
public:
    ParkedCarryScope(ParkedCarry& carry, const std::optional<ParkedCarry::Pass>& pass, SpaceMover& mover,
                     std::map<std::string, std::int64_t, std::less<>>& notGlided)
        : carry_(carry), mover_(mover), notGlided_(notGlided) {
        if (pass) carry_.open(*pass);
    }
    ~ParkedCarryScope() { carry_.close(mover_, notGlided_); }
    ParkedCarryScope(const ParkedCarryScope&) = delete;
    ParkedCarryScope& operator=(const ParkedCarryScope&) = delete;

private:
    ParkedCarry& carry_;
    SpaceMover& mover_;
    std::map<std::string, std::int64_t, std::less<>>& notGlided_;
};

}  // namespace kestrune
