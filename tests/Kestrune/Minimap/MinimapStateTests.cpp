/*
 * Checks MinimapState as a plain value: its defaults, the height of its strip content, and the
 * hashes taken from it. The signature tests start from fullState(), copy it, edit the copy and
 * compare hashes, so a difference can come only from the edit. The Desktops' hash is checked apart
 * from the signature, and the last test covers equality of the small records used beside the
 * state.
 */
#include "Kestrune/Minimap/MinimapLaneHeightDrag.hpp"
#include "Kestrune/Minimap/MinimapScratchpad.hpp"
#include "Kestrune/Minimap/MinimapState.hpp"

#include <chrono>
#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace kestrune {
namespace {

TEST(MinimapState, TheEmptyStateShowsNoDesktopOnAOnePointViewport) {
    const MinimapState empty;
    EXPECT_FALSE(empty.spaceKey.has_value());
    EXPECT_TRUE(empty.items.empty() && empty.desktops.empty() && empty.jumpLabels.empty());
    EXPECT_EQ(empty.count, 0);
    EXPECT_EQ(empty.contentOrigin, 0);
    EXPECT_EQ(empty.contentExtent, 1);
    EXPECT_EQ(empty.viewportWidth, 1);
    EXPECT_EQ(empty.axis, Axis::horizontal);
    EXPECT_TRUE(empty.isActiveDisplay);
    EXPECT_FALSE(empty.lanesEnabled);
    EXPECT_EQ(empty.appIconStyle, AppIconsStyleToken::color);
}

// The height is decided in steps: lanes off gives the strip's own 50, lanes on with nothing to
// show gives 0, lanes on with items but no rows falls back to 50, and with rows it is the end of
// the last row's span.
TEST(MinimapState, TheStripContentHeightIsTheLanesEndOrTheStripsOwn) {
    MinimapState state;
    EXPECT_EQ(state.stripContentHeight(), 50) << "the empty state";
    state.lanesEnabled = true;
    EXPECT_EQ(state.stripContentHeight(), 0) << "lanes on, no lanes and no items";
    state.items.push_back(MinimapItem{});
    EXPECT_EQ(state.stripContentHeight(), 50) << "lanes on with items but no lane rows";
    MinimapLane first;
    first.rowHeight = 20;
    MinimapLane second;
    second.rowHeight = 30;
    second.tagMode = LaneName::TagMode::nameOnly;
    state.lanes = {first, second};
    const auto spans = minimapLaneRowSpans(state.lanes);
    // Both spans are indexed below, so a wrong count has to end the test first.
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0], (MinimapLanes::RowSpan{0, 20, std::nullopt, 20}));
    // The second row starts 3 below the first (20 + 3 = 23) and is 30 high, ending at 53. Its name
    // tag starts 3 lower at 56, is 14 high to 70, and 3 more close the span at 73. The first row
    // keeps the default tag mode, so it has no tag and its span ends with the row at 20.
    EXPECT_EQ(spans[1], (MinimapLanes::RowSpan{23, 53, std::pair{56.0, 70.0}, 73}));
    EXPECT_EQ(state.stripContentHeight(), 73);
}

// A state with one of everything the signature reads.
MinimapState fullState() {
    // The rows of the signature test edit element 0 of these lists and the jump label of window
    // 11, so a list left empty here would make those edits reach out of range.
    MinimapState state;
    state.spaceKey = SpaceKey{"D1", 7};
    MinimapItem tile;
    tile.id = 11;
    tile.title = "Notes";
    tile.width = 600;
    tile.stackShares = {0.5, 0.5};
    tile.stackViewport = 300;
    state.items = {tile};
    MinimapLane lane;
    lane.id = "L1";
    lane.name = "Work";
    // The lane holds its own copy of the tile. Editing items[0] leaves lanes[0].items[0] alone,
    // which lets the test show that the signature reads both.
    lane.items = {tile};
    state.lanes = {lane};
    state.floats = {MinimapFloat{21, "Palette", std::nullopt, std::nullopt, false, false}};
    MinimapMinimized snoozed{31, "Mail", std::nullopt, std::nullopt, false, std::nullopt};
    // A set instant instead of the current time keeps the hashed value the same from run to run.
    snoozed.snoozedUntil = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
    state.minimized = {snoozed};
    state.displayTargets = {MinimapDisplayTarget{"D1", 1, "Built-in", true}};
    MinimapDesktop desktop;
    desktop.index = 0;
    desktop.summary = "Writing";
    desktop.previewWindows = {MinimapPreviewWindow{11, "Notes", "Notes", std::nullopt, 600, 400, true, std::nullopt}};
    state.desktops = {desktop};
    state.fullscreen = {NativeFullscreenDestination{900, {41}, {}, false, false}};
    state.jumpLabels = {{11, "a"}};
    return state;
}

TEST(MinimapState, TheSignatureFollowsWhatIsDrawnAndNothingElse) {
    // One edit and whether it must change the signature. The rows marked false guard against
    // needless changes, the rows marked true against a drawn change that goes unnoticed.
    struct Row {
        const char* change;
        std::function<void(MinimapState&)> edit;
        bool changesSignature;
    };
    const Row rows[] = {
        {"an icon", [](MinimapState& s) { s.items[0].icon = Image{}; s.floats[0].icon = Image{}; }, false},
        {"a full-screen desktop's members read", [](MinimapState& s) { s.fullscreen[0].membersKnown = true; }, false},
        {"a title", [](MinimapState& s) { s.items[0].title = "Notes 2"; }, true},
        {"a tile's width", [](MinimapState& s) { s.items[0].width = 601; }, true},
        {"a jump label", [](MinimapState& s) { s.jumpLabels[11] = "b"; }, true},
        {"the app-icon style", [](MinimapState& s) { s.appIconStyle = AppIconsStyleToken::mono; }, true},
        {"a lane's name", [](MinimapState& s) { s.lanes[0].name = "Play"; }, true},
        {"a float's focus", [](MinimapState& s) { s.floats[0].isFocused = true; }, true},
        {"a display target's name", [](MinimapState& s) { s.displayTargets[0].name = "Studio"; }, true},
        {"a desktop's summary", [](MinimapState& s) { s.desktops[0].summary.reset(); }, true},
        {"a preview window's size", [](MinimapState& s) { s.desktops[0].previewWindows[0].height = 401; }, true},
        // Both are drawn: the stack's scroll bar and the Snoozed chip's wake time.
        {"a stack's visible length", [](MinimapState& s) { s.items[0].stackViewport = 250; }, true},
        {"a lane tile's stack length", [](MinimapState& s) { s.lanes[0].items[0].stackViewport = 250; }, true},
        {"a snooze deadline", [](MinimapState& s) { s.minimized[0].snoozedUntil.reset(); }, true},
        {"a later snooze deadline",
         [](MinimapState& s) { *s.minimized[0].snoozedUntil += std::chrono::seconds(60); }, true},
        {"a hostile title", [](MinimapState& s) { s.items[0].title = std::string(100000, 'x') + "\xff\xfe👩‍👩‍👧"; }, true},
    };
    const MinimapState base = fullState();
    for (const Row& row : rows) {
        // A fresh copy for each row keeps one edit from hiding or causing the next one's result.
        MinimapState changed = base;
        row.edit(changed);
        EXPECT_EQ(changed.signature() != base.signature(), row.changesSignature) << row.change;
    }
}

TEST(MinimapState, SignaturesIgnoreTheSignOfZeroAndTheOrderLabelsCameIn) {
    MinimapState plus = fullState();
    MinimapState minus = plus;
    // -0.0 equals 0.0 but has a different sign bit, so hashing the raw bits would tell two equal
    // offsets apart.
    minus.scrollOffset = -0.0;
    EXPECT_EQ(plus.signature(), minus.signature());

    // The same two labels go in as 3, 1 and then as 1, 3. The signature may depend on the pairs
    // but not on the order they were inserted.
    MinimapState forward = plus;
    forward.jumpLabels.clear();
    forward.jumpLabels.emplace(3, "c");
    forward.jumpLabels.emplace(1, "a");
    MinimapState backward = plus;
    backward.jumpLabels.clear();
    backward.jumpLabels.emplace(1, "a");
    backward.jumpLabels.emplace(3, "c");
    EXPECT_EQ(forward.signature(), backward.signature());

    // Texts carry their length: moving a character between fields changes the hash.
    MinimapState split = plus;
    // Title and app name run together to "abc" in both states, so a hash of the bare characters
    // could not tell "ab" + "c" from "a" + "bc".
    split.items[0].title = "ab";
    split.items[0].appName = "c";
    MinimapState moved = split;
    moved.items[0].title = "a";
    moved.items[0].appName = "bc";
    EXPECT_NE(split.signature(), moved.signature());
}

TEST(MinimapState, TheDesktopsHashIsTheirsAlone) {
    // Each call starts a new Hasher and feeds it the Desktops alone, so no earlier state leaks
    // into the result.
    const auto hashOf = [](const MinimapState& state) {
        Hasher hasher;
        state.hashDesktops(hasher);
        return hasher.finish();
    };
    const MinimapState a = fullState();
    MinimapState b = a;
    // Items and scroll offset lie outside the Desktop list, so changing them must leave this hash
    // as it was; the custom name set further down lies inside it.
    b.items.clear();
    b.scrollOffset = 400;
    EXPECT_EQ(hashOf(a), hashOf(b)) << "equal desktop lists";
    b.desktops[0].customName = "Mail";
    EXPECT_NE(hashOf(a), hashOf(b));
}

TEST(MinimapState, SmallRecordsCompareFieldByField) {
    EXPECT_EQ((MinimapScratchpad{2, true, false}), (MinimapScratchpad{2, true, false}));
    EXPECT_NE((MinimapScratchpad{2, true, false}), (MinimapScratchpad{2, true, true}));
    EXPECT_NE((MinimapDisplayTarget{"D1", 1, "A", true}), (MinimapDisplayTarget{"D1", 2, "A", true}));
    const MinimapLaneHeightDrag unproposed{SpaceKey{"D1", 7}, "L1", 0.5, 40, std::nullopt};
    MinimapLaneHeightDrag atZero = unproposed;
    atZero.preview = 0;
    EXPECT_NE(unproposed, atZero) << "no proposal is not a proposal of 0";
    // The right side is built anew from equal values, so this holds only if the space key, the
    // lane id and the empty optional are compared by value.
    EXPECT_EQ(unproposed, (MinimapLaneHeightDrag{SpaceKey{"D1", 7}, "L1", 0.5, 40, std::nullopt}));
}

}  // namespace
}  // namespace kestrune
