/*
 * Checks the minimap's model on its own, with no controller, panel or simulated World: which
 * writes are announced, in what order its callbacks run, and what ends a press. Setters run the
 * willChange observers before storing, and ending a drag also sets dragEndedForPress and may run
 * further callbacks. Since the order matters as much as the calls, several tests collect
 * everything in one journal and compare it as a list.
 */
#include "Kestrune/Minimap/MinimapModel.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {
namespace minimap_model_tests {
namespace {

// A model whose observers and callbacks write what they see to one journal.
struct Journaled {
    // The callbacks capture this, so an instance has to stay where it was made; a copy's callbacks
    // would go on writing to the first one's journal. Heights are cut to whole numbers, so 12 is
    // written as "preview 12".
    Journaled() {
        model.willChange.push_back([this] { journal.push_back("will change"); });
        model.onInteractionEnded = [this] { journal.push_back("interaction ended"); };
        model.onLanePreviewHeight = [this](double height) { journal.push_back("preview " + std::to_string(int(height))); };
        model.applyCursorNow = [this] { journal.push_back("cursor"); };
    }
    // Empties the journal as it returns it, so each expectation covers only what happened since
    // the last call.
    std::vector<std::string> take() { return std::exchange(journal, {}); }
    MinimapModel model;
    std::vector<std::string> journal;
};

// Only the offset differs between calls, which is enough to stand for successive moves of one and
// the same drag.
StripReorderPreview stripDrag(double offset) {
    StripReorderPreview preview;
    preview.request.source = "L1";
    preview.offset = offset;
    return preview;
}

TEST(MinimapModel, PublishedWritesAreAnnouncedBeforeTheyAreStored) {
    MinimapModel model;
    std::vector<std::int64_t> seen;
    // Reads the state from inside the observer. The first write of 3 is seen as 0 and the next one
    // of 4 as 3; if the value were stored first, the list would be 3 and 4.
    model.willChange.push_back([&] { seen.push_back(model.state().count); });
    MinimapState next;
    next.count = 3;
    model.setState(next);
    next.count = 4;
    model.setState(next);
    EXPECT_EQ(seen, (std::vector<std::int64_t>{0, 3})) << "the observer reads the old value";

    struct Row {
        const char* property;
        std::function<void(MinimapModel&)> write;
        // Whether the write is announced exactly once or not at all. Writing an equal value is
        // still announced, and an edit through editState counts as one write. The hover flags, the
        // strip size and the arrange count are plain fields that tell nobody.
        bool announced;
    };
    const Row rows[] = {
        {"collapsed", [](MinimapModel& m) { m.setCollapsed(true); }, true},
        {"strip-naming tip", [](MinimapModel& m) { m.setShowStripNamingTip(true); }, true},
        {"scratchpad", [](MinimapModel& m) { m.setScratchpad(MinimapScratchpad{1, false, false}); }, true},
        {"always-show", [](MinimapModel& m) { m.setAlwaysShow(true); }, true},
        {"strip drag", [](MinimapModel& m) { m.setStripDrag(stripDrag(1)); }, true},
        {"lane-height drag", [](MinimapModel& m) { m.setLaneHeightDrag(MinimapLaneHeightDrag{}); }, true},
        {"dragging index", [](MinimapModel& m) { m.setDraggingIndex(2); }, true},
        {"lane preview height", [](MinimapModel& m) { m.setLanePreviewHeight(12); }, true},
        {"drop gap", [](MinimapModel& m) { m.setDropGap(1); }, true},
        {"drop from a float", [](MinimapModel& m) { m.setDropFromFloat(true); }, true},
        {"selection", [](MinimapModel& m) { m.setSelectedIDs({5}); }, true},
        {"the same value again", [](MinimapModel& m) { m.setCollapsed(m.collapsed()); }, true},
        {"an edit of the state", [](MinimapModel& m) { m.editState([](MinimapState& s) { s.count = 9; }); }, true},
        {"hover flags and the strip size", [](MinimapModel& m) {
             m.grabHovered = true;
             m.stripSize = Size{400, 50};
             m.arrangeCount = 3;
         }, false},
    };
    for (const Row& row : rows) {
        // A fresh model for each row keeps one write's announcements out of the next row's count.
        MinimapModel fresh;
        int told = 0;
        fresh.willChange.push_back([&] { ++told; });
        row.write(fresh);
        EXPECT_EQ(told, row.announced ? 1 : 0) << row.property;
    }

    MinimapDesktopPills pills;
    // Starts at a size that the list never has, so an observer that is not called cannot pass for
    // one that saw an empty list.
    std::size_t before = 99;
    pills.willChange.push_back([&] { before = pills.desktops().size(); });
    pills.setDesktops({MinimapDesktop{}});
    EXPECT_EQ(before, 0u);
    EXPECT_EQ(pills.desktops().size(), 1u);
}

TEST(MinimapModel, OnlyTheEndOfAStripDragEndsThePressAndTheInteraction) {
    Journaled j;
    // Clearing a drag that was never there is announced like other writes, but it ends nothing.
    // What counts is the step from a drag to none.
    j.model.setStripDrag(std::nullopt);
    j.model.setStripDrag(stripDrag(1));
    j.model.setStripDrag(stripDrag(2));
    EXPECT_FALSE(j.model.dragEndedForPress);
    EXPECT_EQ(j.take(), (std::vector<std::string>{"will change", "will change", "will change"}));
    // The interaction ends after the announcement, so the callback comes second in the journal.
    j.model.setStripDrag(std::nullopt);
    EXPECT_TRUE(j.model.dragEndedForPress);
    EXPECT_EQ(j.take(), (std::vector<std::string>{"will change", "interaction ended"}));
}

TEST(MinimapModel, TheEndOfATileDragTakesBackTheLanePreviewOnce) {
    Journaled j;
    j.model.setLanePreviewHeight(12);
    // The second 12 is announced again, but the height callback runs only when the height differs
    // from the one before.
    j.model.setLanePreviewHeight(12);
    EXPECT_EQ(j.take(), (std::vector<std::string>{"will change", "preview 12", "will change"}))
        << "told once for two writes of 12";
    j.model.setDraggingIndex(1);
    // Throws away the entry for the start of the drag.
    j.take();
    j.model.setDraggingIndex(std::nullopt);
    EXPECT_TRUE(j.model.dragEndedForPress);
    EXPECT_EQ(j.model.lanePreviewHeight(), 0);
    // The first announcement is for the dragging index and the second for the preview height,
    // which goes back to 0 and is told to the callback once.
    EXPECT_EQ(j.take(), (std::vector<std::string>{"will change", "will change", "preview 0"}))
        << "no interaction end for a tile drag";
}

TEST(MinimapModel, EndingALaneHeightDragRunsItsStepsInOrderAndNothingWithoutOne) {
    Journaled j;
    // With no drag under way the call returns without a trace. An unconditional end would mark the
    // press as finished and run the callbacks for a drag that never happened.
    j.model.endLaneHeightDrag();
    EXPECT_TRUE(j.take().empty()) << "not even the cursor";
    EXPECT_FALSE(j.model.dragEndedForPress);

    j.model.setLaneHeightDrag(MinimapLaneHeightDrag{SpaceKey{"D1", 7}, "L1", 0.5, 40, 0.6});
    j.model.setLanePreviewHeight(30);
    j.model.laneHeightHovered = true;
    j.take();
    j.model.endLaneHeightDrag();
    EXPECT_FALSE(j.model.laneHeightDrag());
    EXPECT_TRUE(j.model.dragEndedForPress);
    EXPECT_FALSE(j.model.laneHeightHovered);
    // The drag is cleared first, then the preview height with its callback. The cursor is applied
    // after that, and the end of the interaction comes last, when whoever listens finds the drag
    // and the preview already gone.
    EXPECT_EQ(j.take(), (std::vector<std::string>{"will change", "will change", "preview 0", "cursor",
                                                  "interaction ended"}));
}

TEST(MinimapModel, AFreshModelHasNeutralAnswers) {
    const MinimapModel model;
    EXPECT_EQ(model.arrangeCapacity, 1);
    EXPECT_TRUE(model.selectedIDs().empty());
    EXPECT_FALSE(model.desktopPills.signature);
    EXPECT_FALSE(model.onSelect || model.onSelectDesktop || model.onInteractionEnded || model.ruleState);
    // ask calls the callback when there is one and otherwise gives the result type's empty value:
    // false, no menu, an empty list or a default rule state. Callers therefore need no check of
    // their own for a callback that is not installed.
    EXPECT_FALSE(MinimapModel::ask(model.sendRefused, WindowNumber{4}));
    EXPECT_FALSE(MinimapModel::ask(model.stripMenu, WindowNumber{4}));
    EXPECT_TRUE(MinimapModel::ask(model.scratchpadMembers).empty());
    EXPECT_EQ(MinimapModel::ask(model.ruleState, std::string("com.example"), std::string("T")), WindowRuleState{});
}

}  // namespace
}  // namespace minimap_model_tests
}  // namespace kestrune
