#pragma once

// Where the switcher's cards, strips, blocks and chips ended up, told upwards.
// A reporter publishes its frame (`ViewNode::publishesBounds`, in the panel
// content's space); the key's reader folds the key's entries in id order with
// its reduce rule, moving each frame into the space it is read in:
// "switcherCard" (less the origin of the frame the board publishes) or a
// block's strip space (less its strip area's). Of two reports of one id the
// later in tree order is kept (`ViewLayout::preferences`): the next child wins.
//
// `ViewPreferences` holds one map per key string for the whole panel, so the
// keys a block reads for itself carry the block's identity in their key string
// (`SwitcherSpaces::block`): strip indexes and an "Other" block's ids repeat
// between blocks. What is not a frame is built by its reader from frames:
// `BlockBoxes` from the cards' and the strip area's, a `DragBoxAnchors::Box`
// from the dragged card's frame, its look and its scale. A frame of a tree not
// measured yet (the zero rectangle, or one not finite) is left out, not guessed.
//
// Main thread, in the view updates.

#include "Kestrune/SwitcherSnapshot/SwitcherSnapshot.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

/// The switcher's named coordinate spaces.
struct SwitcherSpaces {
    /// The panel content, declared by the board: drop frames and card boxes of
    /// every desktop are measured in it.
    static constexpr const char* card = "switcherCard";
    /// A block's strip space: "switcherStrip-" and its Space id in decimal, or
    /// its label when it has none.
    static std::string strip(std::optional<SpaceId> spaceID, std::string_view label);
    /// The identity a block's own keys carry: its Space id, or for an "Other"
    /// block (no Space) its monitor's display.
    static std::string block(std::optional<SpaceId> spaceID, DisplayId monitor);
    /// Names `board`'s frame "switcherCard" for the drags inside it and
    /// publishes it for the readers.
    static void declareCard(ViewNode& board);
    /// The origin of "switcherCard" among the published frames; the panel
    /// content's when no board reported one.
    static Point cardOrigin(const ViewPreferences& preferences);
};

/// The measured cards of one desktop block.
struct BlockBoxes {
    struct Box {
        WindowNumber id = 0;
        /// In "switcherCard".
        Rect frame;
        friend bool operator==(const Box&, const Box&) = default;
    };
    /// The block stands its cards in one column.
    bool vertical = false;
    /// One per measured card, in the block's display order: another order is another value.
    std::vector<Box> boxes;
    friend bool operator==(const BlockBoxes&, const BlockBoxes&) = default;
};

/// Each card of a block → its frame in the block's strip space.
struct BoxFrameKey {
    using Value = std::map<WindowNumber, Rect>;
    static inline const Value defaultValue{};
    static std::string key(std::string_view block);
    /// The next map merged in, its entry winning a duplicate.
    static Value combine(Value current, const Value& next);
    static void report(ViewNode& card, std::string_view block, WindowNumber window);
    /// Empty while the block's strip area has not reported its frame.
    static Value value(const ViewPreferences& preferences, std::string_view block);
};

/// Each strip row of a block → its frame in the block's strip space, by lane
/// id. A row reports its index among the block's lanes.
struct LaneFrameKey {
    using Value = std::map<std::string, Rect>;
    static inline const Value defaultValue{};
    static std::string key(std::string_view block);
    static Value combine(Value current, const Value& next);
    static void report(ViewNode& row, std::string_view block, std::int64_t stripIndex);
    /// `lanes`: the block's lanes, whose ids the reported indexes name; an
    /// index outside them is left out.
    static Value value(const ViewPreferences& preferences, std::string_view block,
                       const std::vector<SwitcherLane>& lanes);
};

/// A block's strip area in "switcherCard".
struct SelfCardFrameKey {
    using Value = Rect;
    static constexpr Rect defaultValue{};
    static std::string key(std::string_view block);
    /// The next value unless it is the zero rectangle.
    static Rect combine(Rect current, Rect next) { return next == Rect::zero() ? current : next; }
    /// The strip area reports; its frame is also the block's strip space.
    static void report(ViewNode& stripArea, std::string_view block);
    static Rect value(const ViewPreferences& preferences, std::string_view block);
};

/// Each block's Space → its measured cards. Nothing is published under it:
/// a block's entry is built from its cards' frames and its strip area's.
struct CardBoxesKey {
    using Value = std::map<SpaceId, BlockBoxes>;
    static inline const Value defaultValue{};
    static Value combine(Value current, const Value& next);
    /// One block's entry. `frames`: its cards in its strip space (the
    /// `BoxFrameKey` value); `stripArea`: its strip area in "switcherCard".
    /// The cards are listed when `lanes` holds strips for the Space or the
    /// windows fall into fewer than two preview rows, else the list is empty;
    /// in display order (preview rows ascending, windows without a row last),
    /// those without a frame left out. No Space: no entry.
    static Value blockEntry(std::optional<SpaceId> spaceID, bool vertical, const std::vector<SwitcherWindow>& windows,
                            const std::map<SpaceId, std::vector<SwitcherLane>>& lanes,
                            const std::map<WindowNumber, std::int64_t>& previewLaneRows,
                            const std::map<WindowNumber, Rect>& frames, Rect stripArea);
};

/// Each desktop a dragged card may land on → its frame in "switcherCard": a
/// block's grown by 6 above and below, an empty desktop's chip as it is.
struct DesktopDropFrameKey {
    using Value = std::map<SpaceId, Rect>;
    static inline const Value defaultValue{};
    static constexpr const char* key = "DesktopDropFrameKey";
    /// The chips report apart, as their frames are not grown.
    static constexpr const char* chipKey = "DesktopDropFrameKey-chip";
    static constexpr double blockGrowth = 6;
    static Value combine(Value current, const Value& next);
    /// Nothing for a full-screen desktop or a block without a Space.
    static void reportBlock(ViewNode& block, std::optional<SpaceId> spaceID, bool isFullscreen);
    static void reportChip(ViewNode& chip, SpaceId spaceID, bool isFullscreen);
    static Value value(const ViewPreferences& preferences);
};

/// The card being dragged → what the root's overlay needs to draw it above
/// every block. A card reports only while it is dragged.
struct DragBoxAnchors {
    struct Box {
        /// The card's bounds as drawn: its frame scaled by `scale` about its centre.
        Rect anchor;
        /// A copy of the card's look, with ids of its own.
        ViewNode visual;
        /// The card's `dragScale`.
        double scale = 1;
    };
    using Value = std::map<WindowNumber, Box>;
    static inline const Value defaultValue{};
    static constexpr const char* key = "DragBoxAnchors";
    static Value combine(Value current, Value next);
    static void report(ViewNode& card, WindowNumber window, std::optional<double> dragScale);
    /// `looks`: each dragged card's copy and scale as its builder made them;
    /// the anchor comes from the card's published frame, and a look without
    /// one is left out.
    static Value value(const ViewPreferences& preferences, Value looks);
    /// The copy the overlay draws: laid out at the anchor's size ÷ `scale`,
    /// centred on the anchor and scaled by `scale` about its centre, so it
    /// covers the anchor exactly.
    static ViewNode lifted(const Box& box);
};

}  // namespace kestrune
