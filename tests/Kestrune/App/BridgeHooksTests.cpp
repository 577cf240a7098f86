/*
 * Calls the delegate's bridge, scroll and chrome callbacks directly or through posted
 * notifications, then checks what they left in the log, the step texts, the controllers' fields or
 * the simulated world. Except for the symbolic link test, each test builds its own program, so no
 * state passes from one to the next. Work on the delegate runs inside now(), and where an effect
 * comes from a timer or a posted notification the test advances the virtual clock before it
 * checks. The log and the step list build up while a program runs, so a check on new steps first
 * takes a mark and compares only what follows it.
 */
#include "tests/Kestrune/App/AppDelegateFixture.hpp"

#include "Kestrune/StackChrome/StackBackdropController.hpp"
#include "tests/Kestrune/StackChrome/StackChromeItems.hpp"
#include "Kestrune/Diagnostics/ExecutableLocation.hpp"
#include "Platform/Graphics/InputEvents.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

// The command bridge's hooks, the stack chrome's and chord scroll's stack
// wiring, and the chrome slots the overlays are given. The delegate is made
// but not launched; each test wires what it needs and calls the hooks in one
// main-queue turn at the current virtual time.

namespace kestrune {
namespace {

// The display the stack items, zones and space lookups are keyed by. The last test's expected step
// spells this value out, so the two must change together.
constexpr const char* pointerDisplay = "HHHHHHHH-7777";

// Creates the delegate, then wires the bridge and the stack scroll in one turn. Overlays, previews
// and the status menu stay unwired here; a test that needs them wires them itself.
class BridgeProgram : public DelegateProgram {
public:
    BridgeProgram() {
        create();
        now([](AppDelegate& d) {
            d.wireBridge();
            d.wireStackScroll();
        });
    }
    /// The steps `act` left, in order.
    std::vector<std::string> stepsOf(const std::function<void(AppDelegate&)>& act) {
        // The count before the call marks where its steps begin: with 5 texts before and 7 after,
        // the result is the texts at indexes 5 and 6. This relies on the list only growing while
        // act runs.
        const std::size_t first = stepTexts().size();
        now(act);
        const auto texts = stepTexts();
        return {texts.begin() + static_cast<std::ptrdiff_t>(first), texts.end()};
    }
    std::vector<std::string> dumpLines() {
        std::string text;
        now([&](AppDelegate& d) { text = d.keybindingsDump(); });
        std::vector<std::string> lines;
        std::istringstream in(text);
        // getline drops the line feeds and adds no empty line for a final one, so back() is the
        // last line of text and size() - 2 the one before it.
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    SpaceId currentSpace() {
        SpaceId space = 0;
        now([&](AppDelegate&) {
            // A display without a current space is reported as 0, which the caller must rule out
            // before using the result.
            space = context->skyLight().managedDisplayCurrentSpace(pointerDisplay).value_or(0);
        });
        return space;
    }
};

// Finds a command's row in the dump; an empty string means that it has none.
std::string lineOf(const std::vector<std::string>& lines, const CommandIdentity& command) {
    // The colon and space end the id, so a command whose id merely starts with this one is not
    // taken for it: "  a: " does not match a row starting "  ab: ".
    const std::string prefix = "  " + command.id() + ": ";
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0) return line;
    return "";
}

TEST(BridgeHooks, TheKeybindingsDumpShowsEveryCommandItsChangesConflictsAndFailures) {
    BridgeProgram program;
    std::optional<CommandIdentity> unbound, bound, other;
    KeyChord boundChord;
    program.now([&](AppDelegate& d) {
        // The commands are picked from whatever the bindings hold, not by name, so the test does
        // not depend on a particular preset: the first command without a chord, and the first two
        // that have one.
        for (const auto& [command, chords] : d.keybindings->allBindings()) {
            if (chords.empty() && !unbound) unbound = command;
            if (chords.empty()) continue;
            if (!bound) {
                bound = command;
                boundChord = chords.front();
            } else if (!other) {
                other = command;
            }
        }
    });
    // All three are dereferenced from here on, so the test must stop if the bindings lack one of
    // them.
    ASSERT_TRUE(unbound && bound && other);

    auto lines = program.dumpLines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines.front(), "keybindings dump:");
    // The three extra lines are the heading, the conflicts line and the failures line. The sum
    // holds only while there is no conflict to list.
    EXPECT_EQ(lines.size(), CommandIdentity::all().size() + 3) << "a line a command, conflicts, failures";
    EXPECT_EQ(lineOf(lines, *unbound), "  " + unbound->id() + ": (unbound)");
    EXPECT_EQ(lineOf(lines, *bound), "  " + bound->id() + ": " + boundChord.displayString()) << "no star: as preset";
    EXPECT_EQ(lines[lines.size() - 2], "  conflicts: none");
    EXPECT_EQ(lines.back(), "  registration failures: none");

    // The bound command's chord given to another command too: a change and a conflict.
    program.now([&](AppDelegate& d) { d.bridge->onBindAdd(*other, boundChord); });
    lines = program.dumpLines();
    EXPECT_EQ(lineOf(lines, *other).substr(lineOf(lines, *other).size() - 2), " *");
    // The star marks a command whose own binding was changed. Sharing a chord with another command
    // does not earn one.
    EXPECT_EQ(lineOf(lines, *bound).find(" *"), std::string::npos);
    const std::string conflict = "  conflict " + boundChord.displayString() + " ⇒ ";
    const auto found = std::find_if(lines.begin(), lines.end(),
                                    [&](const std::string& line) { return line.rfind(conflict, 0) == 0; });
    ASSERT_NE(found, lines.end());
    EXPECT_NE(found->find(bound->id()), std::string::npos);
    // The comma shows that more than one command is listed, without fixing their order.
    EXPECT_NE(found->find(", "), std::string::npos);

    // Resetting the command drops its override: no star, no conflict.
    program.now([&](AppDelegate& d) { d.bridge->onBindReset(*other); });
    lines = program.dumpLines();
    EXPECT_EQ(lineOf(lines, *other).find(" *"), std::string::npos);
    EXPECT_EQ(lines[lines.size() - 2], "  conflicts: none");

    // The hook writes the whole text as one INFO entry.
    program.now([](AppDelegate& d) { d.bridge->onBindDump(); });
    EXPECT_TRUE(program.logged("keybindings dump:"));
}

TEST(BridgeHooks, TheAboutDumpTellsWhereTheProgramRunsFrom) {
    BridgeProgram program;
    program.now([](AppDelegate& d) { d.bridge->onAboutDump(); });
    // The tail keeps a many-line entry as its lines, each with its line feed.
    std::vector<std::string> tail = program.context->logger().tailSnapshot();
    // The line feeds must go before the search, since the heading is matched by its end and the
    // values below are compared whole.
    for (std::string& line : tail)
        if (!line.empty() && line.back() == '\n') line.pop_back();
    // Only the end of the heading is matched, so whatever the logger writes before the level does
    // not matter.
    const auto first = std::find_if(tail.begin(), tail.end(),
                                    [](const std::string& line) { return line.ends_with("INFO  about dump:"); });
    ASSERT_NE(first, tail.end());
    // No executable in the bundle: the first argument, not a path, kept as it is.
    const std::vector<std::string> expected{"Executable:  kestrune", "Resolved:    kestrune", "Bundle:      ",
                                            "Working Dir: " + std::filesystem::current_path().string()};
    // The range is half open, so it covers the four lines after the heading. With the heading at
    // index 10, those are 11 to 14.
    EXPECT_EQ(std::vector<std::string>(first + 1, std::min(first + 5, tail.end())), expected);
}

TEST(BridgeHooks, ExecutableLocationFollowsLinksOfAnAbsolutePath) {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/kestrune-exe-XXXXXX";
    const std::filesystem::path root = ::mkdtemp(pattern);
    std::ofstream(root / "real") << "#!";
    std::filesystem::create_symlink(root / "real", root / "link");
    // The expected path is made canonical too, because on macOS /tmp is itself a symbolic link and
    // the plain root would not compare equal.
    EXPECT_EQ(resolvingSymlinks((root / "link").string()), std::filesystem::canonical(root / "real").string());
    EXPECT_EQ(resolvingSymlinks("link"), "link") << "relative: as written";
    // canonical fails on a path that does not exist, so only the directory is resolved and the
    // missing name is appended. The function is expected to do the same: resolve the part that
    // exists and keep the rest.
    EXPECT_EQ(resolvingSymlinks((root / "gone").string()), (std::filesystem::canonical(root) / "gone").string());
    // The checks above are EXPECTs, so a failed one still reaches this removal.
    std::filesystem::remove_all(root);
}

TEST(BridgeHooks, ARecoveryEventPostsItsWorkspaceNotificationToThisProcessOnly) {
    BridgeProgram program;
    std::vector<std::string> heard;
    // Holds the subscriptions while the events are sent; they are dropped in a main-queue turn at
    // the end of the test.
    std::vector<WorkspaceSubscription> kept;
    program.now([&](AppDelegate&) {
        for (std::string_view name : {willSleepNotification, screensDidSleepNotification, didWakeNotification,
                                      screensDidWakeNotification})
            kept.push_back(program.host->workspace().observe(
                name, [&](const WorkspaceNotification& note) { heard.push_back(note.name); }));
    });
    // The last two are no recovery events and must post nothing, so six calls give four
    // notifications, in the order of the calls.
    for (const char* event : {"willSleep", "screensDidSleep", "didWake", "screensDidWake", "sleep", ""})
        program.now([&](AppDelegate& d) { d.bridge->onRecoveryEvent(event); });
    program.world.advance(0.01);
    EXPECT_EQ(heard, (std::vector<std::string>{std::string(willSleepNotification),
                                               std::string(screensDidSleepNotification),
                                               std::string(didWakeNotification),
                                               std::string(screensDidWakeNotification)}));
    program.now([&](AppDelegate&) { kept.clear(); });
}

TEST(BridgeHooks, AScrollbarProbeShowsOnlyWhatChangedAndAlwaysDumps) {
    BridgeProgram program;
    program.now([](AppDelegate& d) { d.bridge->onStackScrollbarDrag(true); });
    EXPECT_TRUE(program.logged("stacks: scrollbar hook drag=on stacks=[] — no scrollbar shown (no stack overflows on "
                               "screen)"));

    const Rect display{0, 0, 1600, 1000};
    std::vector<std::shared_ptr<ScrollbarView>> views;
    program.now([&](AppDelegate& d) {
        StackBackdropController& stacks = d.windowManager->stackBackdrops();
        stacks.update({overflowingStackItem("s1", pointerDisplay, Rect{40, 40, 400, 900}, display),
                       overflowingStackItem("s2", pointerDisplay, Rect{500, 40, 400, 900}, display),
                       overflowingStackItem("s3", pointerDisplay, Rect{1000, 40, 400, 900}, display)},
                      pointerDisplay);
        // The views are kept beyond this turn so that the same three bars can be followed through
        // every later step. The names given to them below rely on the order s1, s2, s3.
        for (const auto& [id, view] : stacks.visibleScrollbars()) views.push_back(view);
    });
    ASSERT_EQ(views.size(), 3u);
    // tie makes these names references to the vector's elements, so views must not be resized
    // while they are in use.
    const auto& [plain, dragged, frozen] = std::tie(views[0], views[1], views[2]);
    dragged->forcedDrag = true;
    frozen->frozen = true;
    program.now([](AppDelegate& d) { d.bridge->onStackScrollbarDrag(true); });
    // A woken bar has alpha 1 and a bar at rest 0.65. Only the first bar is woken: the second
    // already had the forced drag, and the third is frozen.
    EXPECT_DOUBLE_EQ(plain->alpha(), 1);
    EXPECT_EQ(plain->activity, 1);
    EXPECT_DOUBLE_EQ(dragged->alpha(), 0.65) << "already dragged: untouched";
    EXPECT_EQ(dragged->activity, 0);
    EXPECT_TRUE(frozen->forcedDrag) << "a frozen bar takes the flag";
    EXPECT_DOUBLE_EQ(frozen->alpha(), 0.65) << "but is not woken";
    // The log gives the alphas as they are after the hook has acted, so the woken bar already
    // shows 1.00, and bars the hook left alone are listed as well.
    EXPECT_TRUE(program.logged(
        "stacks: scrollbar hook drag=on stacks=[s1(slot=12pt alpha=1.00) s2(slot=12pt alpha=0.65) "
        "s3(slot=12pt alpha=0.65)]"));
    program.world.advance(0.31);
    EXPECT_DOUBLE_EQ(plain->alpha(), 1) << "held by the forced drag";
    program.now([](AppDelegate& d) { d.bridge->onStackScrollbarDrag(false); });
    program.world.advance(0.31 + 0.5);
    // 0.81 s after the release, less 0.3 s of idling, the fade has run for 0.51 s. The exact
    // middle between 1 and 0.65 is 0.825, hence a tolerance and not equality.
    EXPECT_NEAR(plain->alpha(), 0.825, 0.01) << "let go and idle for 0.3 s: half-way through the fade";
    program.world.advance(0.5);
    EXPECT_DOUBLE_EQ(plain->alpha(), 0.65) << "back at rest";

    program.now([](AppDelegate& d) { d.bridge->onStackScrollbarAnnounce(); });
    // An announcement wakes both bars that are not frozen, including the one the test had marked
    // as dragged, now that the drag is off.
    EXPECT_DOUBLE_EQ(plain->alpha(), 1);
    EXPECT_DOUBLE_EQ(dragged->alpha(), 1);
    EXPECT_DOUBLE_EQ(frozen->alpha(), 0.65);
    program.world.advance(1.0);
    // Announced again before the first fade was due: that fade does nothing.
    program.now([](AppDelegate& d) { d.bridge->onStackScrollbarAnnounce(); });
    // This is 1.3 s after the first announcement but only 0.3 s after the second. A fade left over
    // from the first would show here as an alpha below 1.
    program.world.advance(0.3);
    EXPECT_DOUBLE_EQ(plain->alpha(), 1);
    // Now 2.3 s have passed since the second announcement, enough for its own fade to finish.
    program.world.advance(1.0 + 1.0);
    EXPECT_DOUBLE_EQ(plain->alpha(), 0.65);
    EXPECT_TRUE(program.logged("stacks: scrollbar hook announce stacks=[s1("));
}

TEST(BridgeHooks, HooksReachTheirOperationWithTheirFixedArguments) {
    BridgeProgram program;
    // One row a hook: the call and the exact list of steps it must leave. An extra step fails the
    // row as much as a missing one.
    struct Case {
        const char* name;
        std::function<void(CommandBridge&)> call;
        std::vector<std::string> steps;
    };
    // The rows share one program and run in order. The second expects false only because the first
    // has already switched the keys on.
    const std::vector<Case> cases{
        {"ghost keys", [](CommandBridge& b) { b.onToggleGhostKeys(); }, {"GhostKeysController.setShowShortcutKeys true"}},
        {"ghost keys again", [](CommandBridge& b) { b.onToggleGhostKeys(); },
         {"GhostKeysController.setShowShortcutKeys false"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(program.stepsOf([&](AppDelegate& d) { c.call(*d.bridge); }), c.steps) << c.name;
    // The switcher's select reaches the switcher, which lists no window 2.
    program.now([](AppDelegate& d) { d.bridge->onSwitcherSelect(2); });
    EXPECT_TRUE(program.logged("switcherSelect: wid 2 not enumerated in snapshot"));

    // The float host's switch on only allows a later creation.
    program.now([](AppDelegate& d) {
        // The flag is set first so that the hook has something to clear; otherwise the check after
        // it would pass without the hook doing anything.
        d.windowManager->floats.floatHostCreateFailed = true;
        d.bridge->onFloatHostToggle(true);
        EXPECT_FALSE(d.windowManager->floats.floatHostCreateFailed);
        EXPECT_FALSE(d.windowManager->floats.floatHostSpace.has_value()) << "nothing is created";
        d.bridge->onFloatHostRefuseRelease(true);
        EXPECT_TRUE(d.windowManager->floats.floatHostDebugRefuseRelease);
    });
}

// The Smart Strip verbs: a refused promotion is logged with its reason; a
// sort the desktop cannot take changes nothing.
TEST(BridgeHooks, TheSmartStripVerbsReachPromotionAndSort) {
    BridgeProgram program;
    program.now([&](AppDelegate& d) {
        program.host->defaults().userDefaults().standard()->setBool("labsSmartStripsEnabled", true);
        // A name of nothing but white space counts as empty. Window 4242 is in no strip either,
        // yet the name is the reason logged, so the name is checked first.
        d.bridge->onSimSmartStripPromote(4242, " \n ");
        d.bridge->onSimSmartStripPromote(4242, "Mail");
        // Neither a named bundle nor nullopt may lead to a "sorted" line.
        d.bridge->onSimSmartStripSort("com.example.mail");
        d.bridge->onSimSmartStripSort(std::nullopt);
    });
    // The dash is written as an escape, and it must match the logged text exactly.
    EXPECT_TRUE(program.logged("smart-strips: promotion of wid=4242 refused \u2014 name is empty"));
    EXPECT_TRUE(program.logged("smart-strips: promotion of wid=4242 refused \u2014 the window is in no strip"));
    EXPECT_FALSE(program.logged("smart-strips: sorted"));
}

// The send verbs reach the manager's sends: a window no canvas holds is
// sent off-space, and a drop that did not start parks nothing.
TEST(BridgeHooks, TheSendVerbsReachTheManagersSends) {
    BridgeProgram program;
    program.now([](AppDelegate& d) {
        // The two calls use different unknown spaces so that each leaves a log line of its own,
        // showing that the extra argument of the second leads to the same refusal.
        d.bridge->onWindowSendSpace(4242, 999, {});
        d.bridge->onWindowSendSpace(4242, 998, {4242, 0});
        d.bridge->onWindowSend(4242, 1);
        d.bridge->onWindowSendDisplay(4242, "FFFFFFFF-0000");
        EXPECT_TRUE(d.windowManager->refreshing.pendingArrangement.empty());
    });
    EXPECT_TRUE(program.logged("sendWindow(off-space): unknown target space 999"));
    EXPECT_TRUE(program.logged("sendWindow(off-space): unknown target space 998"));
}

// The stack probe and the selection dump arrive as the bridge's
// notifications, each logged before it reaches the manager; a probe without
// text and any other command are dropped without a word. The float move's
// hook reaches the manager.
TEST(BridgeHooks, TheStackProbeFloatMoveAndSelectionDumpReachTheManager) {
    BridgeProgram program;
    // Taken from the bridge itself, so the test posts under the very name the bridge uses.
    const std::string name = CommandBridge::notificationName();
    program.now([&](AppDelegate& d) {
        d.bridge->start(true, program.context->host().workspace(), program.context->logger(), {});
        // Only the first and the fifth are accepted. The selection dump must match as a whole,
        // case included, so a colon or a letter more makes it a different command.
        for (const char* command : {"stackHostProbe:hidden-show:x", "stackHostProbe:", "selectionDump:", "SelectionDump",
                                    "selectionDump", "selectionDumps"})
            program.context->host().workspace().postDistributed(name, std::string(command));
        // A notification may also come without any text, and it must be ignored like an unknown
        // command.
        program.context->host().workspace().postDistributed(name, std::nullopt);
        d.bridge->onSimMoveFloat(4242, 10, 20);
    });
    program.world.advance(0.1);
    std::vector<std::string> said;
    // Cuts off what the logger puts before the message but keeps the line feed, which is why the
    // expected strings end in one.
    for (const std::string& line : program.logLines("INFO  bridge ")) said.push_back(line.substr(line.find("bridge ")));
    EXPECT_EQ(said, (std::vector<std::string>{"bridge stackHostProbe:hidden-show:x\n", "bridge selectionDump\n"}));
    // The probe's text is split once more on its way: hidden-show is the command and x its
    // argument, refused because it is neither a window id nor a plan.
    for (const char* line : {"stacks: host-probe hidden-show refused wid-or-plan=x", "simMoveFloat: wid=4242 is not a float",
                             "selection dump:"})
        EXPECT_TRUE(program.logged(line)) << line;
    EXPECT_FALSE(program.logged("stacks: host-probe unknown command")) << "the empty probe reached the chrome";
}

// "select:" cuts its text at every colon and drops the empty fields: a
// display, a window id and an intent word, "replace" when none is given. A
// form too short or with an id that is no window number does nothing and
// logs nothing.
TEST(BridgeHooks, TheSelectVerbTakesADisplayAWindowAndAnIntent) {
    BridgeProgram program;
    const std::string name = CommandBridge::notificationName();
    std::vector<std::string> calls;
    program.now([&](AppDelegate& d) {
        // Puts a recorder in place of the hook, so the test sees the parsed arguments themselves
        // and not the effect of a selection.
        d.bridge->onSelect = [&](const std::string& display, WindowNumber window, const std::string& intent) {
            calls.push_back(display + " " + std::to_string(window) + " " + intent);
        };
        d.bridge->start(true, program.context->host().workspace(), program.context->logger(), {});
        // The second form leaves the fields ABC, 007 and toggle once the empty ones are dropped,
        // and 007 is read as 7. In the third, the intent keeps its case and the field after it is
        // ignored. 4294967296 is 2 to the power of 32, one more than 32 bits hold, and 7x is
        // refused whole, not read as 7.
        for (const char* command : {"select:ABC:7", "select::ABC::007:toggle", "select:ABC:8:Toggle:more", "select:ABC",
                                    "select:", "select:ABC:x", "select:ABC:-1", "select:ABC:4294967296", "select:ABC:7x"})
            program.context->host().workspace().postDistributed(name, std::string(command));
    });
    program.world.advance(0.1);
    EXPECT_EQ(calls, (std::vector<std::string>{"ABC 7 replace", "ABC 7 toggle", "ABC 8 Toggle"}));
    std::vector<std::string> said;
    for (const std::string& line : program.logLines("INFO  bridge ")) said.push_back(line.substr(line.find("bridge ")));
    EXPECT_EQ(said, (std::vector<std::string>{"bridge select ABC wid=7 intent=replace\n",
                                              "bridge select ABC wid=7 intent=toggle\n",
                                              "bridge select ABC wid=8 intent=Toggle\n"}));
}

// "backdrop." hands all that follows its full stop to the backdrop hook,
// logging the verb line; nothing after it, or no full stop, does nothing.
TEST(BridgeHooks, TheBackdropFormHandsItsRestToTheHook) {
    BridgeProgram program;
    const std::string name = CommandBridge::notificationName();
    std::vector<std::string> calls;
    program.now([&](AppDelegate& d) {
        d.bridge->onBackdrop = [&](const std::string& where) { calls.push_back(where); };
        d.bridge->start(true, program.context->host().workspace(), program.context->logger(), {});
        // Colons are not separators here, so "x:y" arrives in one piece, and the verb's case
        // matters.
        for (const char* command : {"backdrop.front", "backdrop.behind", "backdrop.", "backdrop.x:y", "backdrop", "Backdrop.front"})
            program.context->host().workspace().postDistributed(name, std::string(command));
    });
    program.world.advance(0.1);
    EXPECT_EQ(calls, (std::vector<std::string>{"front", "behind", "x:y"}));
    std::vector<std::string> said;
    for (const std::string& line : program.logLines("INFO  bridge ")) said.push_back(line.substr(line.find("bridge ")));
    EXPECT_EQ(said, (std::vector<std::string>{"bridge backdrop.front\n", "bridge backdrop.behind\n",
                                              "bridge backdrop.x:y\n"}));
}

// The simulated override names no window: the rule is written and nothing is switched.
TEST(BridgeHooks, TheSimulatedOverrideWritesTheRuleOnly) {
    BridgeProgram program;
    program.now([](AppDelegate& d) {
        d.bridge->onSimOverride("com.a", "T", "window", "ignore", true);
        // Although the action is x, the rule written is a float rule for the whole application, as
        // the log line below shows.
        d.bridge->onSimOverride("com.a", "", "app", "x", true);
        // Asking about the window titled T finds both rules: the one written for that title and
        // the one for its application.
        const WindowRuleState state = d.windowManager->ruleState("com.a", "T");
        EXPECT_TRUE(state.windowIgnore);
        EXPECT_TRUE(state.appFloat);
    });
    EXPECT_TRUE(program.logged("menu override ignore window on bundle=com.a title='T' app='com.a'"));
    EXPECT_TRUE(program.logged("menu override float app on bundle=com.a app='com.a'"));
    // A "float wid=" line would mean that a window had been floated, beyond the writing of the
    // rule.
    EXPECT_FALSE(program.logged("float wid="));
}

TEST(BridgeHooks, TheFloatHostSwitchTearsTheHostDownAtOnceAndOnAllowsTheNextOne) {
    BridgeProgram program;
    WindowManager& manager = *program.delegate->windowManager;
    const auto space = program.onLane([&] { return manager.ensureFloatHostSpace(); });
    ASSERT_TRUE(space);
    program.now([](AppDelegate& d) { d.bridge->onFloatHostToggle(false); });
    // No time is advanced between the hook and this check, so the teardown must be complete when
    // the hook returns.
    EXPECT_EQ(program.world.container(*space), nullptr);
    EXPECT_EQ(manager.floats.floatHostSpace, std::nullopt);

    // Stands for an earlier failed creation. While the flag is set no host is made, and switching
    // the host on must clear it for the next attempt to succeed.
    manager.floats.floatHostCreateFailed = true;
    EXPECT_EQ(program.onLane([&] { return manager.ensureFloatHostSpace(); }), std::nullopt);
    program.now([](AppDelegate& d) { d.bridge->onFloatHostToggle(true); });
    EXPECT_TRUE(program.onLane([&] { return manager.ensureFloatHostSpace(); }));
}

TEST(BridgeHooks, TheOverviewPreEntryNeedsItsSymbolicHotKey) {
    BridgeProgram program;
    // Counts the events posted since the world was made, so each check compares two counts and not
    // a fixed number.
    const auto posts = [&] {
        const auto entries = program.world.journal().entries();
        return std::count_if(entries.begin(), entries.end(),
                             [](const sim::JournalEntry& entry) { return entry.method == "graphics.post"; });
    };
    // Mission Control's hot key switched off: no hand-off, no key posted.
    sim::World::SymbolicHotKey entry = program.world.symbolicHotKeys()[32];
    // entry is a copy; a change to it takes effect only through setSymbolicHotKey.
    entry.enabled = false;
    program.world.setSymbolicHotKey(32, entry);
    auto before = posts();
    program.now([](AppDelegate& d) { d.bridge->onPreEnterOverview(false); });
    // Gives a delayed post time to happen, so that an unchanged count really means none was sent.
    program.world.advance(0.5);
    EXPECT_EQ(posts(), before);
    // Switched on, with a key: the shortcut is posted, down then up.
    entry.enabled = true;
    // An entry with the code 0xFFFF has no key to post, so it is given one here.
    if (entry.value.keyCode == 0xFFFF) entry.value.keyCode = 126;
    program.world.setSymbolicHotKey(32, entry);
    before = posts();
    program.now([](AppDelegate& d) { d.bridge->onPreEnterOverview(false); });
    program.world.advance(0.5);
    EXPECT_EQ(posts(), before + 2);
}

TEST(StackScrollWiring, AGestureForAnotherDesktopDoesNothingAndTheChromeReachesTheManager) {
    BridgeProgram program;
    const SpaceId current = program.currentSpace();
    ASSERT_NE(current, 0u);
    StackScrollZone zone;
    zone.id = StackID("s1");
    zone.displayUUID = pointerDisplay;
    // Stack s1 on the display's current canvas: each request reaches the manager, which leaves its note.
    program.now([](AppDelegate& d) {
        const auto current = d.windowManager->currentCanvas(std::string(pointerDisplay));
        ASSERT_TRUE(current);
        // Lanes are on and window 1 is assigned to s1, so the manager can find the stack that the
        // requests name. Stack s2 is never set up, and its request must leave no note.
        current->first->lanesEnabled = true;
        current->first->stackOf[1] = StackID("s1");
    });
    const auto noted = [&](const std::function<void(AppDelegate&)>& request) {
        std::optional<std::string> note;
        program.now([&](AppDelegate& d) {
            // Cleared before each request, so a note left by an earlier one cannot be taken for
            // this one's answer.
            d.windowManager->notes.lastActionNote.reset();
            request(d);
            note = d.windowManager->notes.lastActionNote;
        });
        return note;
    };
    const auto scroll = [&](SpaceId space) {
        // The space is the one the gesture began on. If it is no longer the display's current
        // space, the scroll is dropped before it reaches the manager.
        return noted([&](AppDelegate& d) { d.chordScroll->onStackScroll(zone, SpaceKey{pointerDisplay, space}, 12); });
    };
    EXPECT_EQ(scroll(current), "Coming soon: stack scrolling");
    EXPECT_FALSE(scroll(current + 100)) << "the display switched Desktops since";
    EXPECT_EQ(noted([](AppDelegate& d) { d.windowManager->stackBackdrops().onScrollTo(StackID("s1"), pointerDisplay, 0.5); }),
              "Coming soon: stack scrolling");
    EXPECT_EQ(noted([](AppDelegate& d) { d.windowManager->stackBackdrops().onScrollBy(StackID("s1"), pointerDisplay, 3); }),
              "Coming soon: stack scrolling");
    EXPECT_FALSE(noted([](AppDelegate& d) { d.windowManager->stackBackdrops().onScrollBy(StackID("s2"), "D", 3); }));

    // Tracks follow the zones; an empty list clears them.
    zone.track = Rect(1, 2, 3, 4);
    program.now([&](AppDelegate& d) { d.windowManager->stackBackdrops().onZonesChanged({zone}); });
    program.now([&](AppDelegate& d) { EXPECT_EQ(d.chordDrag->engine->stackTracks.get().size(), 1u); });
    program.now([&](AppDelegate& d) { d.windowManager->stackBackdrops().onZonesChanged({}); });
    program.now([&](AppDelegate& d) {
        // The same empty list must clear both engines: the tracks held for chord drag and the
        // zones held for chord scroll.
        EXPECT_TRUE(d.chordDrag->engine->stackTracks.get().empty());
        EXPECT_TRUE(d.chordScroll->engine->stackZones.get().empty());
    });
}

TEST(StackScrollWiring, OnlyWindowsDrawnInTheStripCoverAStack) {
    // This test needs managed windows, so it launches the delegate and waits for the manager to
    // start, where the others only create it.
    DelegateProgram program;
    program.create();
    program.finishLaunching();
    program.world.advanceUntil([&] { return program.delegate->windowManager->startup.started; }, 5);
    program.now([](AppDelegate& d) {
        // The test's own account of being out of the strip. It is applied again after the marking
        // to work out the expected set without asking the delegate.
        const auto out = [](const ManagedWindow& w) {
            return w.isFloating() || w.minimized || w.hiddenByApp || w.nativeFullscreenSuspended;
        };
        std::vector<std::shared_ptr<ManagedWindow>> windows;
        // Only windows that start in the strip are marked, so clearing the marks at the end brings
        // back the state found here.
        for (const auto& window : d.windowManager->allManagedWindows())
            if (!out(*window)) windows.push_back(window);
        ASSERT_GE(windows.size(), 2u);
        // Each way of being out of the strip, in turn; the last window stays in it.
        const auto mark = [&](std::size_t i, bool on) {
            switch (i % 4) {
            case 0: windows[i]->setFloating(on); break;
            case 1: windows[i]->hiddenByApp = on; break;
            case 2: windows[i]->nativeFullscreenSuspended = on; break;
            default: windows[i]->minimized = on; break;
            }
        };
        // At most four are marked, one for each case of the switch, and the last window is left
        // alone. With three windows, two are marked: the first made floating, the second hidden.
        const std::size_t marked = std::min<std::size_t>(4, windows.size() - 1);
        for (std::size_t i = 0; i < marked; ++i) mark(i, true);
        std::set<WindowNumber> expected;
        for (const auto& window : d.windowManager->allManagedWindows())
            if (!out(*window)) expected.insert(window->windowID);
        EXPECT_EQ(d.stackCoverExclusions(), expected);
        d.pushStackCovers();
        EXPECT_TRUE(expected.count(windows.back()->windowID));
        for (std::size_t i = 0; i < marked; ++i) EXPECT_FALSE(expected.count(windows[i]->windowID)) << i;
        // The engine has a list stamped now.
        EXPECT_TRUE(std::isfinite(d.chordScroll->engine->stackCovers.get().at));
        for (std::size_t i = 0; i < marked; ++i) mark(i, false);
    });
}

TEST(ChromeSlots, TheLimelightBorderPreviewAndHUDSlotsAreFilled) {
    BridgeProgram program;
    program.now([](AppDelegate& d) {
        d.wireOverlays();
        d.wirePreviews();
        d.installStatusMenu();
    });
    program.now([](AppDelegate& d) {
        LimelightController& limelight = *d.limelightController;
        EXPECT_TRUE(limelight.navTapRunning()) << "the desktop hooks want the tap";
        // A failed ASSERT in a lambda leaves only the lambda, so it protects the calls after it in
        // this turn but does not end the test.
        ASSERT_TRUE(limelight.onDesktopGesture && limelight.onDesktopKey && limelight.isCanvasPanActive);
        ASSERT_TRUE(d.border->suppressesMoveEcho && d.border->presentationForWindow);
        EXPECT_FALSE(d.border->presentationForWindow(999999)) << "not hosted";
        ASSERT_TRUE(d.ghostKeys->commandTitle);
        EXPECT_EQ(d.ghostKeys->commandTitle(KeyChord{0xFFFF, 0}), std::nullopt);
        ASSERT_TRUE(d.preview->cachedImage && d.preview->provideImage);
    });
    // Taken after the wiring, so the steps the wiring itself left are not compared.
    const std::size_t mark = program.stepTexts().size();
    Task<WindowThumbnailCache::Lookup> answer;
    program.now([&](AppDelegate& d) {
        d.limelightController->onDesktopKey(23, modifierFlag::control);
        answer = d.preview->provideImage(5, true);
        // The task is declared outside the turn because it must outlive it: it is started here and
        // read only after the clock has been advanced.
        answer.start(program.context->host().mainQueue());
    });
    // Runs what is already due without moving the clock, so the answer must need no timer.
    program.world.advance(0);
    ASSERT_TRUE(answer.isDone());
    EXPECT_EQ(answer.value(), WindowThumbnailCache::Lookup{}) << "previews off: none";
    const auto texts = program.stepTexts();
    const std::vector<std::string> steps(texts.begin() + static_cast<std::ptrdiff_t>(mark), texts.end());
    // The one step comes from the desktop key; asking for a preview image while previews are off
    // leaves none.
    EXPECT_EQ(steps, (std::vector<std::string>{"noteRecoveryUserNavigation HHHHHHHH-7777"}));
}

}  // namespace
}  // namespace kestrune
