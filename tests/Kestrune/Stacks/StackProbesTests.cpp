/*
 * Drives two developer probes against the simulated World: one exposes the container of a hidden
 * stack child, the other moves a floating window. The probes are sent with `now`, which does only
 * the work already due, and the log, the container and the journal are read after it. Advancing
 * the World's clock then lets the audit pass run and hide the child again. The last test checks
 * the window id parser alone, without a program.
 */
#include "tests/Kestrune/Stacks/HiddenChildFixture.hpp"

#include "Kestrune/Stacks/StackProbes.hpp"

#include <gtest/gtest.h>

// The developer probes: moving a float, and showing a hidden stack child's
// container for the audit pass to hide again.

namespace kestrune {
namespace {

TEST(StackProbes, AHiddenChildShownByTheProbeIsHiddenAgainByThePassThatFollows) {
    HiddenChildProgram program;
    // The container is hidden first, so finding it shown later can only be the probe's doing.
    program.hideContainer();
    const std::size_t first = program.journalSize();
    program.now([](WindowManager& wm) { return (wm.stackHostProbe("hidden-show:11"), true); });
    EXPECT_TRUE(program.logged("stacks: host-probe exposed hidden child wid=11"));
    // Read with only the work due now: a run to idleness would let the pass hide it again.
    EXPECT_TRUE(program.now([&](WindowManager&) { return program.world.container(program.tileHost.space)->shown; }));
    // By 0.16 s the pass has found the exposed child and issued its retry. The confirmation must
    // not be there yet, so exactly one line is expected.
    program.world.advance(0.16);
    EXPECT_EQ(program.lines(), std::vector<std::string>{"tileHost: hidden stack visibility retry=issued wid=11 "
                                                        "bundle=com.example.editor trigger=bridge-hidden-child"});
    program.world.advance(0.12);
    EXPECT_EQ(program.lines().back(), "tileHost: hidden stack visibility confirmed wid=11 bundle=com.example.editor");
    EXPECT_FALSE(program.onLane([&] { return program.world.container(program.tileHost.space)->shown; }));
    // One bridge call shows the container and another hides it again. The bound is a lower one, so
    // further calls do no harm.
    EXPECT_GE(program.count("bridge.performSync", first), 2u);
}

TEST(StackProbes, TheHiddenShowProbeRefusesWhatIsNoHiddenChild) {
    struct Row {
        const char* name;
        std::string probe;
        // Applied in the same pass as the probe and just before it, so no other work can undo the
        // change in between.
        std::function<void(HiddenChildProgram&, WindowManager&)> change;
        std::string line;
    };
    const auto none = [](HiddenChildProgram&, WindowManager&) {};
    // The refusal quotes the text after the colon as it was given, so an empty id leaves nothing
    // behind the equals sign. The id beyond 32 bits is 4294967296 + 11: cut down to 32 bits it
    // would name the real child 11.
    const std::string refused = "stacks: host-probe hidden-show refused wid-or-plan=";
    const std::vector<Row> rows{
        {"letters", "hidden-show:abc", none, refused + "abc"},
        {"nothing", "hidden-show:", none, refused},
        {"beyond 32 bits", "hidden-show:4294967307", none, refused + "4294967307"},
        {"a negative id", "hidden-show:-11", none, refused + "-11"},
        {"a window without a host", "hidden-show:12", none, refused + "12"},
        {"a shown child",
         "hidden-show:+11",
         [](HiddenChildProgram& p, WindowManager&) {
             // The id "+11" is a valid way to write 11, so this row is refused for what the window
             // shows: its visible part equals its whole shape.
             p.window->stackPresentation->visible = Rect{40, 60, 800, 600};
             p.window->stackPresentation->shape = Rect{40, 60, 800, 600};
         },
         refused + "+11"},
        {"a host not hidden", "hidden-show:11",
         [](HiddenChildProgram&, WindowManager& wm) { wm.model.tileHosts.at(11).hidden = false; }, refused + "11"},
        {"any other text", "Status", none, "stacks: host-probe unknown command 'Status'"},
    };
    for (const Row& row : rows) {
        HiddenChildProgram program;
        program.now([&](WindowManager& wm) {
            row.change(program, wm);
            wm.stackHostProbe(row.probe);
            return true;
        });
        EXPECT_TRUE(program.logged(row.line)) << row.name;
        EXPECT_FALSE(program.logged("host-probe exposed")) << row.name;
        // A refused probe has exposed nothing and must not leave an audit pass scheduled.
        EXPECT_FALSE(program.now([](WindowManager& wm) { return bool(wm.context().stackChromeAuditWork); })) << row.name;
    }
}

TEST(StackProbes, ARefusedShowIsReported) {
    HiddenChildProgram program;
    program.hideContainer();
    // The fault is matched by the class of the operation, so the probe gets as far as the bridge
    // and has to report the refusal instead of claiming an exposure.
    program.fault("bridge.performSync", {{"class", "SLSBridgedShowSpacesOperation"}}, "refuse:reported");
    program.now([](WindowManager& wm) { return (wm.stackHostProbe("hidden-show:11"), true); });
    EXPECT_TRUE(program.logged("stacks: host-probe hidden-show command refused wid=11"));
    EXPECT_FALSE(program.logged("host-probe exposed"));
}

TEST(StackProbes, OnlyAFloatIsMovedAndNothingElseIsWritten) {
    HiddenChildProgram program;
    program.run([&](WindowManager&) { return (program.canvas->windows[1]->setFloating(true), true); });
    const std::size_t first = program.journalSize();
    program.now([](WindowManager& wm) { return (wm.simMoveFloat(12, Point{300, 200}), true); });
    EXPECT_EQ(program.onLane([&] { return program.world.window(12).window->frame.origin; }), (Point{300, 200}));
    // A move may write the position, but any write that names the size fails the test.
    for (const auto& call : program.calls("ax.setAttribute", first))
        EXPECT_EQ(call.find("AXSize"), std::string::npos) << call;

    const std::size_t before = program.journalSize();
    // 11 is tiled. The count of zero writes shows that it is turned away before any attribute is
    // touched, not moved and put back.
    program.now([](WindowManager& wm) { return (wm.simMoveFloat(11, Point{0, 0}), true); });
    EXPECT_TRUE(program.logged("simMoveFloat: wid=11 is not a float"));
    EXPECT_EQ(program.count("ax.setAttribute", before), 0u);
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.floatingWindow(12) != nullptr; }), true);
    EXPECT_EQ(program.run([](WindowManager& wm) { return wm.floatingWindow(11); }), nullptr);
}

TEST(StackProbes, WindowIDsAreDecimalWithAnOptionalSign) {
    // The range is 0 to 4294967295, so "-0" passes and "-1" does not, and 4294967296 is refused
    // instead of wrapping round to 0. After the optional sign there must be at least one digit and
    // nothing but digits.
    const std::vector<std::pair<std::string, std::optional<WindowNumber>>> rows{
        {"11", 11}, {"+11", 11}, {"-0", 0}, {"4294967295", 4294967295u}, {"4294967296", std::nullopt},
        {"-1", std::nullopt}, {"", std::nullopt}, {"+", std::nullopt}, {"1x", std::nullopt}, {" 1", std::nullopt}};
    for (const auto& [text, id] : rows) EXPECT_EQ(StackProbes::parseWindowID(text), id) << text;
}

}  // namespace
}  // namespace kestrune
