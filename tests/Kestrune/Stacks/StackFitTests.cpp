/*
 * Covers the question whether windows fit in one column, from the arithmetic of heights and gaps
 * to the note shown when they do not. The helpers ask the window manager directly whether members
 * fit or what a drop would give, without carrying anything out. The drop tests build on the fit: a
 * drop that fits plans a stack, and one that does not plans a separate column. The last tests
 * follow the note itself, first as a timed panel and then as a tree of views.
 */
#include "tests/Kestrune/Stacks/StacksFixture.hpp"

#include "Kestrune/LayoutEngine/StackFitting.hpp"
#include "Kestrune/Stacks/SplitNote.hpp"
#include "Kestrune/Stacks/SplitNoteView.hpp"
#include "KestruneRules/Groups/WindowGroups.hpp"
#include "KestruneRules/Stack/StackLayout.hpp"

namespace kestrune {
namespace {

// With `fresh` the same members are put to freshStackFits instead of stackFits. The display is
// looked up through the manager because a run does not nest, so the program's own lookup cannot be
// used inside it.
bool fits(StacksProgram& p, const std::vector<WindowNumber>& members, bool fresh = false) {
    return p.run([&](WindowManager& wm) {
        Canvas& canvas = *LanesProgram::canvasIn(wm);
        const DisplayInfo display = *displayInfoForUUID(wm.context().displayModel(), laneDisplay);
        return fresh ? wm.freshStackFits(members, LaneID("a"), canvas, display)
                     : wm.stackFits(members, LaneID("a"), canvas, display);
    });
}

// One strip of 975 pt: three minima of 320 and two gaps of 8 make 976.
TEST(StackFit, MinimumHeightsAndGapsMustFitTheColumn) {
    StacksProgram p;
    p.columns({{"a", {{11}, {12}, {13}, {14}}}}, 11);
    for (WindowNumber id : {11u, 12u, 13u}) p.edit(id, [](ManagedWindow& w) { w.minCross = 320; });
    EXPECT_FALSE(fits(p, {11, 12, 13}));
    EXPECT_FALSE(fits(p, {11, 12, 13}, true));
    // Two of the minima and one gap need 320 + 320 + 8 = 648. The pair fits now, so the refusal
    // after 12 is hidden comes from the hiding alone.
    EXPECT_TRUE(fits(p, {11, 12}));
    EXPECT_FALSE(fits(p, {11, 99})) << "not a window of the canvas";
    p.hideByApp(12);
    EXPECT_FALSE(fits(p, {11, 12})) << "hidden windows are not tiled";
}

// The three minima of 320 that miss by one point above fit once window 11 is known to have taken
// 300: 300 + 320 + 320 + 16 = 956, within 975.
TEST(StackFit, AMemberThatTookLessThanAskedCountsAtWhatItTook) {
    StacksProgram p;
    p.columns({{"a", {{11}, {12}, {13}, {14}}}}, 11);
    for (WindowNumber id : {11u, 12u, 13u}) p.edit(id, [](ManagedWindow& w) { w.minCross = 320; });
    const auto planned = p.run([](WindowManager& wm) {
        Canvas& canvas = *LanesProgram::canvasIn(wm);
        Canvas::WindowList members;
        for (WindowNumber id : {11u, 12u, 13u}) members.push_back(LanesProgram::windowIn(wm, id));
        return StackLayout::fitChildHeights(stackChildInputs(members, canvas), 975, 8);
    });
    ASSERT_EQ(planned.size(), 3u);
    // The answer is a pair of the height asked for and the height taken. The first is what the
    // layout plans for these members at 975 and a gap of 8, so the answer belongs to a height the
    // layout would really ask for.
    p.edit(11, [&](ManagedWindow& w) { w.stackRealCross = ManagedWindow::CrossAnswer{planned[0], 300}; });
    EXPECT_TRUE(fits(p, {11, 12, 13}));
}

// A missing gap and one that is not a number both fall back to 8. The configuration goes in when
// the program is made, so each case needs its own.
TEST(StackFit, TheGapIsAnExplicitNumberOrEight) {
    struct Case {
        const char* config;
        bool fits;
    };
    // Two minima of 480 in 975: 968 with a gap of 8, 972 with 12, 980 with 20.
    for (const Case& c : {Case{"", true}, Case{"[layout]\ninner-gap = 12\n", true},
                          Case{"[layout]\ninner-gap = 20\n", false}, Case{"[layout]\ninner-gap = \"wide\"\n", true}}) {
        SCOPED_TRACE(c.config);
        StacksProgram p(lanesScenario, c.config);
        p.columns({{"a", {{11}, {12}, {13}, {14}}}}, 11);
        for (WindowNumber id : {11u, 12u}) p.edit(id, [](ManagedWindow& w) { w.minCross = 480; });
        EXPECT_EQ(fits(p, {11, 12}), c.fits);
    }
}

std::optional<StackDropPlan> plan(StacksProgram& p, WindowNumber dragged, WindowNumber target, bool above,
                                  bool vertical = false) {
    return p.run([&](WindowManager& wm) {
        Canvas& canvas = *LanesProgram::canvasIn(wm);
        DisplayInfo display = *displayInfoForUUID(wm.context().displayModel(), laneDisplay);
        // The display is a copy, so turning its main axis affects this plan only.
        if (vertical) display.mainAxis = Axis::vertical;
        return wm.planStackDrop(dragged, target, above, canvas, display, {});
    });
}

// Planning moves nothing, so each call starts from the same four columns. The flag at the end of a
// plan tells a stack from a column beside the target.
TEST(StackDropPlan, PlansTheStackOrTheColumnBesideAndNothingWhereNoStackCanBe) {
    StacksProgram p;
    p.columns({{"a", {{11}, {12}, {13}, {14}}}}, 11);
    EXPECT_EQ(plan(p, 12, 13, true), (StackDropPlan{{{11}, {12, 13}, {14}}, true}));
    EXPECT_EQ(plan(p, 12, 13, false), (StackDropPlan{{{11}, {13, 12}, {14}}, true}));
    EXPECT_FALSE(plan(p, 13, 13, true)) << "onto itself";
    EXPECT_FALSE(plan(p, 12, 13, true, true)) << "a vertical main axis";

    // Two minima of 600 and a gap make 1208 against 975, so 11 cannot join 13. It leaves its place
    // at the front and lands between 13 and 14.
    for (WindowNumber id : {11u, 13u}) p.edit(id, [](ManagedWindow& w) { w.minCross = 600; });
    EXPECT_EQ(plan(p, 11, 13, true), (StackDropPlan{{{12}, {13}, {11}, {14}}, false}))
        << "the window as its own column right after the target's";

    p.run([](WindowManager& wm) { return (LanesProgram::canvasIn(wm)->lanesEnabled = false, true); });
    EXPECT_FALSE(plan(p, 11, 13, true)) << "lanes off";
}

// A refused drop stays silent while it is only planned, and the note comes from a separate call.
// Dropping a window onto itself gives no plan either, but that is no refusal and has no note.
TEST(StackDropPlan, AGroupRefusalGivesNoPlanAndTheRefusalNoteIsShownOnAsk) {
    StacksProgram p;
    p.columns({{"a", {{11}, {12}, {13}, {14}}}}, 11);
    p.run([](WindowManager& wm) {
        Canvas& canvas = *LanesProgram::canvasIn(wm);
        canvas.groupOf[12] = GroupID("g");
        canvas.groupOf[13] = GroupID("g");
        return true;
    });
    EXPECT_FALSE(plan(p, 11, 13, true));
    EXPECT_FALSE(p.note()) << "the plan shows nothing";
    const auto show = [&](WindowNumber dragged, WindowNumber target) {
        return p.run([&](WindowManager& wm) {
            // Cleared first, so that the note returned can only come from this call and not from
            // the one before.
            wm.notes.lastActionNote.reset();
            Canvas& canvas = *LanesProgram::canvasIn(wm);
            const DisplayInfo display = *displayInfoForUUID(wm.context().displayModel(), laneDisplay);
            wm.showStackDropRefusal(dragged, target, canvas, display);
            return wm.notes.lastActionNote;
        });
    };
    EXPECT_EQ(show(11, 13), std::optional<std::string>(WindowGroups::note(WindowGroups::ActionRefusal::stack)));
    EXPECT_FALSE(show(13, 13)) << "no stack to refuse";
}

// The first note would end at 1.8 s. The second comes at 1.0 s and moves the end to 2.8 s, so the
// panel is still up at 2.7 s and gone at 2.81 s. The panel id stays the same, as one panel serves
// both notes.
TEST(SplitNote, ShowsTheMessageAtTheTopForItsTimeAndASecondNoteRestartsIt) {
    StacksProgram p;
    const DisplayInfo display = p.display();
    const auto show = [&](const std::string& text) {
        p.now([&](WindowManager& wm) { return (wm.showSplitNote(text, display), true); });
    };
    const std::string message = "These windows cannot fit in one column";
    // Only the work due now: a lane run to idle would let the hide come.
    const auto note = [&] { return p.now([](WindowManager& wm) { return wm.notes.lastActionNote; }); };
    show(message);
    EXPECT_EQ(note(), message);
    const PanelId id = p.now([](WindowManager& wm) { return wm.notes.splitNotePanel->panel()->id(); });
    const auto state = [&] {
        return p.now([&](WindowManager&) { return *p.world.panel(p.context->host().panels().windowNumber(id)); });
    };
    const Size size = SplitNoteView::contentSize(message, p.context->textSystem());
    const sim::PanelState shown = state();
    EXPECT_TRUE(shown.visible);
    EXPECT_TRUE(shown.ignoresMouse);
    EXPECT_TRUE(shown.nonActivating);
    EXPECT_EQ(shown.window.layer, 3);
    EXPECT_EQ(shown.appearance, HUDPanel::darkAppearance);
    EXPECT_EQ(shown.collection, SplitNote::shownCollection);
    const Rect frame = p.now([&](WindowManager&) { return p.context->host().panels().frame(id); });
    EXPECT_EQ(frame.size, size);
    // Centred on a width of 1600, with the top edge 32 below the upper end at 975.
    EXPECT_DOUBLE_EQ(frame.midX(), 800);
    EXPECT_DOUBLE_EQ(frame.maxY(), 975 - 32);

    p.world.advance(1.0);
    show("second");
    EXPECT_EQ(p.now([](WindowManager& wm) { return wm.notes.splitNotePanel->panel()->id(); }), id);
    EXPECT_EQ(note(), "second");
    p.world.advance(1.7);
    EXPECT_TRUE(state().visible) << "a full 1.8 s from the second note";
    p.world.advance(0.11);
    EXPECT_FALSE(state().visible);
}

// The card is the measured label with a margin of 12 at each side and 10 above and below, which
// gives the added 24 and 20 and places the label at 12, 10.
TEST(SplitNoteView, OneWhiteLabelOnTheDarkCard) {
    StacksProgram p;
    const TextSystem& text = p.context->textSystem();
    const std::string message = "These windows cannot fit in one column";
    const ViewNode root = SplitNoteView::build(message, text);
    const TextMetrics label = text.measure(SplitNoteView::label(message));
    EXPECT_EQ(root.fixedWidth, label.width + 24);
    EXPECT_EQ(root.fixedHeight, label.height + 20);
    ASSERT_EQ(root.backgrounds.size(), 1u);
    EXPECT_EQ(root.backgrounds[0].cornerRadius, 10);
    EXPECT_EQ(root.backgrounds[0].fill, (ViewColor{0.12, 0.12, 0.12, 0.96}));
    // Asserted before the child is read, since a reference into an empty list would not be valid.
    ASSERT_EQ(root.children.size(), 1u);
    const ViewNode& node = root.children[0];
    EXPECT_EQ(node.placedAt, (Rect{12, 10, label.width, label.height}));
    EXPECT_EQ(node.foreground, (ViewColor{1, 1, 1, 1}));
    ASSERT_TRUE(node.text);
    EXPECT_EQ(node.text->runs.at(0).text, message);
    EXPECT_EQ(node.text->runs.at(0).size, 14);
    EXPECT_EQ(node.text->runs.at(0).weight, FontWeight::medium);
}

}  // namespace
}  // namespace kestrune
