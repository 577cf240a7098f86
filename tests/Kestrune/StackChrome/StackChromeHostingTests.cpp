/*
 * Checks what `hostChrome` does with a single panel, both when hosting succeeds and when one of
 * its steps is refused. `hostOne` makes a panel, puts it on screen and hosts it; the tests then
 * compare the returned record, the simulated window server's containers and panels, and the log.
 * Hosting runs to its end inside `hostOne`, so a fault has to be added before that call. The last
 * test goes through `update` instead, to see which environment value makes trace lines appear.
 */
#include "tests/Kestrune/StackChrome/StackChromeFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "KestruneRules/Identity/UUID.hpp"

namespace kestrune {
namespace {

struct HostingRun {
    // Shared, so the panel can still be asked for its frame, alpha and visibility after `hostOne`
    // has returned.
    std::shared_ptr<StackChromePanel> panel;
    // Empty when hosting was refused. The panel above is set either way, so a test can look at
    // what the refusal left behind.
    std::optional<StackBackdropController::Hosted> hosted;
};

/// A fresh panel of `kind`, shown on Desktop 1, then hosted at `target` within `bounds`.
HostingRun hostOne(ChromeProgram& program, StackChromeKind kind, const Rect& target, const Rect& bounds) {
    HostingRun run;
    program.now([&] {
        Host& host = *program.host;
        StackChromePanel::Content content;
        if (kind == StackChromeKind::backdrop) content = std::make_shared<CardView>();
        else content = std::make_shared<ScrollbarView>();
        run.panel = StackChromePanel::make(host.panels(), host.workspace(), kind, content, true);
        // A small frame away from the targets, so a panel found at its home was moved there by the
        // hosting.
        run.panel->setFrame(Rect{200, 200, 10, 10}, false);
        // The panel has to be on a Desktop before it is hosted: the refusal test expects it back
        // on Desktop 1 and still visible.
        run.panel->orderFrontRegardless();
        run.hosted = program.chrome->hostChrome(*run.panel, kind, target, bounds);
    });
    return run;
}

TEST(StackChromeHosting, AHostedPanelSitsInsideItsBoundsAndItsContainerShiftsItToTheTarget) {
    struct Row {
        const char* name;
        StackChromeKind kind;
        Rect target;
        // The panel's own frame: the target pushed inside the bounds at its full size. A target at
        // x -30 gives a home at x 0.
        Rect home;
        // Target less home, here -30 - 0 = -30, and zero when the target already fits.
        Point translation;
        // The container's clip: the whole bounds for a card, but a 1 × 1 rect for a scrollbar,
        // whose clip to the gutter comes when its stack is placed.
        Rect shape;
    };
    const Rect bounds = chromeFrameA;
    const std::vector<Row> rows{
        {"inside", StackChromeKind::backdrop, {100, 50, 400, 800}, {100, 50, 400, 800}, {0, 0}, bounds},
        {"30 points out to the left", StackChromeKind::backdrop, {-30, 50, 400, 800}, {0, 50, 400, 800}, {-30, 0},
         bounds},
        {"a scrollbar off its bounds", StackChromeKind::scrollbar, {-100, 50, 26, 800}, {0, 50, 26, 800},
         {-100, 0}, {0, 0, 1, 1}},
    };
    for (const Row& row : rows) {
        ChromeProgram program;
        const HostingRun run = hostOne(program, row.kind, row.target, bounds);
        ASSERT_TRUE(run.hosted) << row.name;
        EXPECT_EQ(run.hosted->home, row.home) << row.name;
        EXPECT_EQ(run.hosted->translation, row.translation) << row.name;
        EXPECT_EQ(run.hosted->bounds, bounds) << row.name;
        EXPECT_TRUE(run.hosted->shown) << row.name;
        EXPECT_EQ(run.panel->frame(), row.home) << row.name;
        EXPECT_DOUBLE_EQ(run.panel->alpha(), restingAlpha(row.kind)) << row.name;
        const sim::ContainerState& container = program.container(run.hosted->space);
        // The container's transform runs against the translation: -30 in the record is +30 here.
        EXPECT_EQ(container.transform, AffineTransform::translation(-row.translation.x, -row.translation.y))
            << row.name;
        EXPECT_EQ(container.shape, row.shape) << row.name;
        EXPECT_EQ(program.panel(run.panel->windowNumber()).window.spaces, std::vector<SpaceId>{run.hosted->space})
            << row.name << ": alone in its container";
        const std::string prefix = "org.kestrune.Kestrune.stack-chrome.";
        // `rfind` from position 0 can match at the start only, so this tests the prefix. It must
        // hold before `substr` cuts the prefix off below.
        ASSERT_EQ(container.name.rfind(prefix, 0), 0u) << container.name;
        EXPECT_TRUE(UUID::parse(container.name.substr(prefix.size()))) << container.name;
        // The log writes the home with one decimal, so the expected text is formatted the same
        // way.
        char home[96];
        std::snprintf(home, sizeof home, "%.1f,%.1f,%.1f,%.1f", row.home.minX(), row.home.minY(), row.home.width(),
                      row.home.height());
        EXPECT_TRUE(program.logged("stacks: chrome host " + std::string(label(row.kind)) +
                                   " wid=" + std::to_string(run.panel->windowNumber()) +
                                   " space=" + std::to_string(run.hosted->space) + " level=0 home=" + home))
            << row.name;
    }
}

TEST(StackChromeHosting, ARefusedHostingLeavesThePanelPlainAtItsRestingAlphaAndNoContainer) {
    const char* create = "SLSBridgedSpaceCreateOperation";
    const char* level = "SLSBridgedSpaceGetAbsoluteLevelOperation";
    const char* add = "SLSBridgedSpaceAddWindowsAndRemoveFromSpacesOperation";
    const char* spaces = "SLSBridgedCopySpacesForWindowsOperation";
    struct Row {
        const char* name;
        StackChromeKind kind;
        const char* cls;
        const char* effect;
        /// Calls of the class the fault lets pass first (the container's own set-up reads its level).
        int pass;
        // The end of the log line, with both readings in it: an unreadable level shows as `nil`,
        // and a panel reported on spaces 1 and 2 as `membership [1, 2]`.
        const char* warning;
    };
    const std::vector<Row> rows{
        {"create refused, card", StackChromeKind::backdrop, create, "null", 0, " container create refused"},
        {"create refused, scrollbar", StackChromeKind::scrollbar, create, "null", 0, " container create refused"},
        {"level unreadable", StackChromeKind::scrollbar, level, "null", 1, " hosting refused (level nil, membership [])"},
        {"level not 0", StackChromeKind::backdrop, level, "value:3", 1, " hosting refused (level 3, membership [])"},
        {"not added", StackChromeKind::backdrop, add, "refuse:reported", 0, " hosting refused (level 0, membership [])"},
        {"joined elsewhere too", StackChromeKind::backdrop, spaces, "value:[1, 2]", 1,
         " hosting refused (level 0, membership [1, 2])"},
    };
    for (const Row& row : rows) {
        ChromeProgram program;
        // The calls the fault lets pass go to a harmless record set before it.
        if (row.pass > 0)
            program.addFault(axFault("bridge.performSync", {{"class", row.cls}}, "latency:0.0001",
                                     static_cast<std::uint64_t>(row.pass)));
        // Takes effect once the record above is used up. With `pass` 1 the first call of the class
        // is merely delayed and the second one gets the effect; with `pass` 0 the first call gets
        // it.
        program.addFault(axFault("bridge.performSync", {{"class", row.cls}}, row.effect, 1));
        const HostingRun run = hostOne(program, row.kind, Rect{100, 50, 400, 800}, chromeFrameA);
        EXPECT_FALSE(run.hosted) << row.name;
        EXPECT_TRUE(program.logged("stacks: chrome " + std::string(label(row.kind)) +
                                   " wid=" + std::to_string(run.panel->windowNumber()) + row.warning))
            << row.name;
        EXPECT_DOUBLE_EQ(run.panel->alpha(), restingAlpha(row.kind)) << row.name;
        EXPECT_TRUE(program.chromeContainers().empty()) << row.name;
        EXPECT_EQ(program.panel(run.panel->windowNumber()).window.spaces, std::vector<SpaceId>{1})
            << row.name << ": back on its Desktop";
        EXPECT_TRUE(run.panel->isVisible()) << row.name;
    }
}

TEST(StackChromeHosting, DestroyingAHostTakesThePanelOutAndTheContainerAway) {
    ChromeProgram program;
    const HostingRun run = hostOne(program, StackChromeKind::backdrop, Rect{100, 50, 400, 800}, chromeFrameA);
    ASSERT_TRUE(run.hosted);
    program.now([&] { program.chrome->destroyChromeHost(*run.hosted, *run.panel, "backdrop"); });
    EXPECT_FALSE(run.panel->isVisible());
    const auto& spaces = program.panel(run.panel->windowNumber()).window.spaces;
    // Counts the container's own id alone, so the check holds whatever other spaces the panel is
    // still listed on.
    EXPECT_EQ(std::count(spaces.begin(), spaces.end(), run.hosted->space), 0);
    EXPECT_TRUE(program.chromeContainers().empty());
    EXPECT_TRUE(program.logged("stacks: chrome destroy backdrop wid=" + std::to_string(run.panel->windowNumber()) +
                               " space=" + std::to_string(run.hosted->space) + " destroyed=true"));
    EXPECT_FALSE(run.panel->isClosed()) << "the controller closes it with its entry";
}

TEST(StackChromeHosting, OnlyTheValueOneTurnsTheStackTraceOn) {
    struct Row {
        std::optional<std::string> value;
        bool on;
    };
    // The value is compared as a whole: `true` and `0` leave tracing off just as an unset variable
    // does.
    for (const Row& row : {Row{"1", true}, Row{"true", false}, Row{"0", false}, Row{std::nullopt, false}}) {
        std::map<std::string, std::string> environment;
        if (row.value) environment["KESTRUNE_STACK_TRACE"] = *row.value;
        // The environment goes in at construction, so each row needs a program of its own.
        ChromeProgram program(environment);
        program.update({ChromeProgram::itemOnA("s", 40)}, chromeDisplayA);
        // Moves the stack by 40 points, which gives its hosted panels a transform to trace.
        program.update({ChromeProgram::itemOnA("s", 80)}, chromeDisplayA);
        EXPECT_EQ(program.logged("STACKTRACE"), row.on) << row.value.value_or("(unset)");
    }
}

}  // namespace
}  // namespace kestrune
