/*
 * Runs a SwitcherController with real panels inside a simulated process and checks its life from
 * show to hide: focus capture and return, card limits, panels per display, keys, local events and
 * hover previews. ShownSwitcher builds the process, makes Safari the active application and
 * records the controller's callbacks as strings in told. Calls on the controller go through its
 * lane helper, while the world is moved from outside it. Tests that check for side effects note
 * the journal's length first and examine only the entries after it.
 */
#include "tests/Kestrune/Switcher/SwitcherModelFixture.hpp"

#include "Kestrune/Previews/WindowPreviewPopoverController.hpp"
#include "Kestrune/Switcher/KeyablePanel.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kestrune {
namespace {

using namespace kestrune::testing;

// Display A (1440 x 900, menu bar 25, Dock 70 at the bottom) with Desktops 1
// and 2; with `second`, display B to its right with Desktop 3. Safari's and
// Mail's windows on Desktop 1, Notes' on Desktop 2.
std::string showScenario(bool second = false) {
    std::string displays =
        R"({"id": 1, "uuid": "AAAA1111-0000", "frame": [0, 0, 1440, 900], "menuBar": 25,
            "dock": {"edge": "bottom", "size": 70}, "desktops": [1, 2], "current": 1})";
    if (second)
        displays += R"(, {"id": 2, "uuid": "BBBB2222-0000", "frame": [1440, 0, 1440, 900], "menuBar": 25,
                          "desktops": [3], "current": 3})";
    return R"({"format": 1, "displays": [)" + displays + R"(],
      "apps": [
        {"pid": 601, "bundle": "com.apple.Safari", "name": "Safari", "windows": [
          {"id": 61, "element": 1, "title": "Apple", "frame": [40, 60, 900, 700], "spaces": [1]}]},
        {"pid": 602, "bundle": "com.apple.mail", "name": "Mail", "windows": [
          {"id": 62, "element": 1, "title": "Inbox", "frame": [80, 80, 900, 700], "spaces": [1]}]},
        {"pid": 603, "bundle": "com.apple.Notes", "name": "Notes", "windows": [
          {"id": 63, "element": 1, "title": "Groceries", "frame": [80, 80, 600, 500], "spaces": [2]}]}],
      "trust": {"accessibility": ["org.kestrune.Kestrune"], "screenCapture": ["org.kestrune.Kestrune"]}})";
}

// A controller on the process that records what it tells.
struct ShownSwitcher {
    explicit ShownSwitcher(const std::string& config = "", bool second = false)
        : process({}, config, showScenario(second)) {
        // Comes before the first show, because the application active at that moment is the one
        // the controller remembers and later returns to.
        process.world->activate(601);
        lane([&] {
            controller = SwitcherController::make(process.context.get());
            SwitcherController& c = *controller;
            // These callbacks capture this, so a ShownSwitcher must stay where it was built.
            c.onSelectionChanged = [this](std::optional<StripSelection> selection) {
                told.push_back(selection ? "selection " + std::to_string(selection->count()) : "no selection");
            };
            c.onInputOwnershipChanged = [this](bool owns) { told.push_back(owns ? "keyboard" : "keyboard back"); };
            c.onQuickJumpContextChanged = [this] { told.push_back("quick jump"); };
            c.onClosed = [this](bool failed) { told.push_back(failed ? "closed, nobody to return to" : "closed"); };
        });
    }
    ~ShownSwitcher() {
        // The controller is released on the lane and while the process still exists, before the
        // members are destroyed.
        lane([&] { controller.reset(); });
    }
    // Wraps a function without a result in one that returns true, so the tests can pass plain
    // blocks. ASSERT macros fit in such blocks because those return nothing; a failed one leaves
    // the block, not the test.
    void lane(const std::function<void()>& fn) {
        sim::onLane(*process.host, [&] {
            fn();
            return true;
        }, 0);
    }
    // Lists the journal's activation entries from index first on. Passing an earlier journalSize
    // leaves out what happened before that point.
    std::vector<std::string> activations(std::size_t first = 0) const {
        std::vector<std::string> out;
        const auto entries = process.world->journal().entries(process.host->pid());
        for (std::size_t i = first; i < entries.size(); ++i)
            if (entries[i].method == "workspace.activate") out.push_back(entries[i].text());
        return out;
    }
    std::size_t journalSize() const { return process.world->journal().entries(process.host->pid()).size(); }
    // Looks the panel up with at, which throws if that display has none, so a missing panel is not
    // mistaken for one that isn't key.
    bool key(const std::string& uuid) {
        const auto& panel = controller->panels.at(uuid);
        return panel->panels().isKey(panel->id());
    }
    bool shown(const std::string& uuid) {
        const auto& panel = controller->panels.at(uuid);
        return panel->panels().isVisible(panel->id());
    }

    SwitcherProcess process;
    std::shared_ptr<SwitcherController> controller;
    std::vector<std::string> told;
};

// Follows one controller through a show, a second show while visible, a hide and a second hide.
// The steps build on each other, and told is cleared between them so that each comparison covers
// one step.
TEST(SwitcherShow, AShowCapturesFocusCoversThePointersDisplayAndAHideHandsItBack) {
    ShownSwitcher s;
    s.lane([&] {
        SwitcherController& c = *s.controller;
        // The seed supplies the selection at show time: with 62 toggled on, the model starts with
        // exactly that window selected.
        c.selectionSeed = [] {
            StripSelection seed;
            seed.toggle(62);
            return seed;
        };
        c.show(false, false, false);
        EXPECT_TRUE(c.visible);
        EXPECT_EQ(c.presentationGeneration, 1u);
        ASSERT_TRUE(c.previousApp);
        EXPECT_EQ(c.previousApp->pid, 601);
        EXPECT_EQ(c.previousWindowID, std::optional<WindowNumber>(61));
        EXPECT_TRUE(c.mouseDownMonitor);
        EXPECT_EQ(c.model.cardSizeLimits(), (SwitcherCardSizing::Caps{960, 720, false}));
        // The insets come from the scenario: 25 at the top for the menu bar, 70 at the bottom for
        // the Dock. The panel itself still covers the full 1440 x 900.
        EXPECT_EQ(c.model.safeInsets, (SwitcherCardSizing::Insets{25, 0, 70, 0}));
        EXPECT_EQ(c.model.panelSize, (Size{1440, 900}));
        EXPECT_EQ(c.model.sizePreset(), SwitcherCardSizing::Preset::large);
        EXPECT_EQ(c.model.selection().ids(), (std::vector<std::uint32_t>{62}));
        ASSERT_EQ(c.panels.size(), 1u);
        EXPECT_TRUE(s.key("AAAA1111-0000") && s.shown("AAAA1111-0000"));
        EXPECT_EQ(c.activePanel(), c.panels.at("AAAA1111-0000"));
    });
    // The cursor's first place tells quick jump too.
    EXPECT_EQ(s.told, (std::vector<std::string>{"quick jump", "selection 1", "keyboard", "quick jump"}));
    EXPECT_EQ(s.process.logLines("switcher shown:"),
              (std::vector<std::string>{"switcher shown: 3 windows across 1 monitors on 1 display(s)"}));

    // Shown: only the mode changes.
    s.told.clear();
    // Taken before the second show and used for the hide as well. That works since the second show
    // is checked to activate nothing.
    const std::size_t mark = s.journalSize();
    s.lane([&] {
        // Emptied by hand so that a second capture would be visible. It is put back at the end of
        // the block because the hide below needs an application to return to.
        s.controller->previousApp = std::nullopt;
        s.controller->show(true, false, false);
        EXPECT_EQ(s.controller->model.mode(), SwitcherJump::Mode::jump);
        EXPECT_EQ(s.controller->presentationGeneration, 1u);
        EXPECT_FALSE(s.controller->previousApp) << "no capture again";
        s.controller->previousApp = s.process.host->workspace().application(601);
    });
    EXPECT_TRUE(s.told.empty());
    const auto entries = s.process.world->journal().entries(s.process.host->pid());
    // Goes through the entries since the mark only; the first show did place and order panels, and
    // its entries would fail the check.
    for (std::size_t i = mark; i < entries.size(); ++i)
        for (const char* moved : {"panel.setFrame", "panel.orderFront", "panel.makeKey"})
            EXPECT_NE(entries[i].method, moved) << entries[i].text();
    EXPECT_TRUE(s.activations(mark).empty()) << "nothing activated";
    EXPECT_EQ(s.process.logLines("switcher shown:").size(), 1u);

    // A cancel's hide: the panel ordered out and kept, Safari activated whole (no window hand-back bound).
    s.told.clear();
    s.lane([&] {
        s.controller->hide(true, true);
        EXPECT_FALSE(s.controller->visible);
        EXPECT_FALSE(s.controller->previousApp || s.controller->previousWindowID || s.controller->mouseDownMonitor);
        EXPECT_EQ(s.controller->panels.size(), 1u);
        EXPECT_FALSE(s.shown("AAAA1111-0000"));
        EXPECT_EQ(s.controller->model.mode(), SwitcherJump::Mode::jump) << "the mode stays";
    });
    // The model's selection emptied, then none told.
    EXPECT_EQ(s.told, (std::vector<std::string>{"selection 0", "no selection", "keyboard back", "quick jump", "closed"}));
    const auto activated = s.activations(mark);
    ASSERT_EQ(activated.size(), 1u);
    EXPECT_NE(activated[0].find("601"), std::string::npos) << activated[0];

    // Hidden: it only clears the drags and the selection.
    s.told.clear();
    s.lane([&] {
        // A drag begun while hidden, to show that this early path still clears it. Apart from that
        // it reports the empty selection, but neither a keyboard hand-back nor a close.
        s.controller->model.setDraggingWindow(61);
        s.controller->hide(true, true);
        EXPECT_FALSE(s.controller->model.draggingID());
    });
    EXPECT_EQ(s.told, (std::vector<std::string>{"no selection"}));
}

// hide first offers the remembered window to onRestoreFocus and activates the application itself
// only if the callback is unset or refuses. The activation count tells the two routes apart.
TEST(SwitcherShow, FocusGoesBackAsThePreviousApplicationNowStands) {
    struct Row {
        const char* what;
        bool restoreFocus;
        bool notify;
        std::optional<bool> restoreAnswer;  // none: unset
        bool quit;
        std::size_t activations;
        std::vector<std::string> told;
    };
    // In the row for the application that quit, the callback would answer true, but the
    // application is gone by then: nothing is activated and onClosed receives true. The last row
    // has notify off, so focus returns with no closing message at all.
    const Row rows[] = {
        {"the window handed back", true, true, true, false, 0, {"closed"}},
        {"the hand-back refused", true, true, false, false, 1, {"closed"}},
        {"the application quit meanwhile", true, true, true, true, 0, {"closed, nobody to return to"}},
        {"no restore", false, true, true, false, 0, {"closed"}},
        {"restored without notice", true, false, std::nullopt, false, 1, {}},
    };
    for (const Row& row : rows) {
        ShownSwitcher s;
        s.lane([&] {
            if (row.restoreAnswer)
                s.controller->onRestoreFocus = [answer = *row.restoreAnswer](WindowNumber, Pid) { return answer; };
            s.controller->show(false, false, false);
        });
        // Quits after the show, so the controller has already remembered the application and finds
        // it gone only on hiding.
        if (row.quit) s.process.world->quit(601);
        const std::size_t mark = s.journalSize();
        s.told.clear();
        s.lane([&] { s.controller->hide(row.restoreFocus, row.notify); });
        // Keeps the two closing messages and drops the selection and keyboard ones, which the rows
        // do not describe.
        std::erase_if(s.told, [](const std::string& t) { return t != "closed" && t.rfind("closed,", 0) != 0; });
        EXPECT_EQ(s.told, row.told) << row.what;
        EXPECT_EQ(s.activations(mark).size(), row.activations) << row.what;
    }
}

// A new process per row, as the configuration is handed over when it is built.
TEST(SwitcherShow, TheCardSettingsAreReadOnlyWhenSetExplicitly) {
    struct Row {
        const char* config;
        SwitcherCardSizing::Caps caps;
        std::optional<SwitcherCardSizing::Preset> preset;
    };
    // An unset limit keeps its default: max-width = 700 yields 700 x 720, which matches no preset.
    // 600.0 by 400.0 shows that decimal values are accepted and that matching limits are
    // recognised as the small preset. A value of the wrong type is passed over as if it were not
    // set.
    const Row rows[] = {
        {"", {960, 720, false}, SwitcherCardSizing::Preset::large},
        {"[switcher]\nmax-width = 700\n", {700, 720, false}, std::nullopt},
        {"[switcher]\nmax-width = 600.0\nmax-height = 400.0\nfull-height = false\n", {600, 400, false},
         SwitcherCardSizing::Preset::small},
        {"[switcher]\nmax-width = \"wide\"\n", {960, 720, false}, SwitcherCardSizing::Preset::large},
    };
    for (const Row& row : rows) {
        ShownSwitcher s(row.config);
        s.lane([&] {
            s.controller->show(false, false, false);
            EXPECT_EQ(s.controller->model.cardSizeLimits(), row.caps) << row.config;
            EXPECT_EQ(s.controller->model.sizePreset(), row.preset) << row.config;
        });
    }
}

TEST(SwitcherShow, EveryDisplayGetsAPanelOnlyWhenTheSettingSaysSo) {
    ShownSwitcher all("[switcher]\non-all-displays = true\n", true);
    // x = 2000 lies on the second display, which spans 1440 to 2880, so the key panel must be the
    // second one and not simply the first made.
    all.process.world->moveMouse(Point{2000, 400});
    all.lane([&] {
        all.controller->show(false, false, false);
        ASSERT_EQ(all.controller->panels.size(), 2u);
        EXPECT_TRUE(all.shown("AAAA1111-0000") && all.shown("BBBB2222-0000"));
        EXPECT_FALSE(all.key("AAAA1111-0000"));
        EXPECT_TRUE(all.key("BBBB2222-0000")) << "the pointer's display";
        EXPECT_EQ(all.controller->activePanel(), all.controller->panels.at("BBBB2222-0000"));
        all.controller->hide(false, false);
    });
    // Then on one: the other's panel goes, and a later show there makes a fresh one.
    std::shared_ptr<KeyablePanel> first;
    all.lane([&] {
        // Holding on to the old panel keeps its address in use, so the comparison below can't be
        // fooled by a new panel allocated in the same place.
        first = all.controller->panels.at("AAAA1111-0000");
        // The pointer has not moved, so the list passed in holds the second display alone, and the
        // panel of the display left out is removed.
        all.controller->syncPanels({*DisplayInfo::underPointer(all.process.context->displayModel())});
        EXPECT_EQ(all.controller->panels.size(), 1u);
        EXPECT_TRUE(all.controller->panels.contains("BBBB2222-0000"));
        all.controller->show(false, false, false);
        EXPECT_NE(all.controller->panels.at("AAAA1111-0000"), first);
    });

    ShownSwitcher canvas("[switcher]\non-all-displays = true\n", true);
    canvas.lane([&] {
        // The third argument opens the canvas, which overrides the setting for all displays. The
        // hide then puts the presentation back to card, so the next show does not inherit the
        // canvas.
        canvas.controller->show(false, false, true);
        EXPECT_EQ(canvas.controller->panels.size(), 1u) << "the canvas uses one panel";
        EXPECT_EQ(canvas.controller->model.presentation(), SwitcherPresentation::canvas);
        canvas.controller->hide(false, false);
        EXPECT_EQ(canvas.controller->model.presentation(), SwitcherPresentation::card);
    });
    ShownSwitcher one("[switcher]\non-all-displays = false\n", true);
    one.lane([&] {
        one.controller->show(false, false, false);
        EXPECT_EQ(one.controller->panels.size(), 1u);
    });
}

TEST(SwitcherShow, TheEntryRoutinesShowCycleAndSwitchBetweenTheFullAndTheFloatSwitcher) {
    ShownSwitcher s;
    s.lane([&] {
        SwitcherController& c = *s.controller;
        // The same call opens a hidden switcher and moves the cursor of a visible one. A step of 1
        // followed by -1 has to end on the first item again.
        c.toggleOrCycle(1);
        ASSERT_TRUE(c.visible);
        const auto first = c.model.selectedID();
        c.toggleOrCycle(1);
        EXPECT_NE(c.model.selectedID(), first);
        c.toggleOrCycle(-1);
        EXPECT_EQ(c.model.selectedID(), first);

        // The float switcher over a shown one re-shows it scoped, keeping Safari to return to.
        c.showFloats([] { return std::set<WindowNumber>{62}; }, 1);
        EXPECT_TRUE(c.visible && c.floatScope && c.model.floatsOnly);
        EXPECT_EQ(c.model.targets.size(), 1u);
        ASSERT_TRUE(c.previousApp);
        EXPECT_EQ(c.previousApp->pid, 601);
        // Over a float switcher this does not step the cursor but shows the full switcher again.
        // The application to return to is still Safari, taken over from the first show.
        c.toggleOrCycle(1);
        EXPECT_TRUE(c.visible);
        EXPECT_FALSE(c.floatScope) << "re-shown whole";
        ASSERT_TRUE(c.previousApp);
        EXPECT_EQ(c.previousApp->pid, 601);
        c.hide(false, false);

        // Hidden: the float switcher opens on its scope.
        c.showFloats([] { return std::set<WindowNumber>{61, 62}; }, 1);
        EXPECT_TRUE(c.visible && c.floatScope && c.model.floatsOnly);
        EXPECT_EQ(c.model.targets.size(), 2u);
    });
}

TEST(SwitcherShow, APanelIsMadeOnceWithItsOptionsAndItsKeysReachTheModel) {
    ShownSwitcher s;
    const std::size_t mark = s.journalSize();
    s.lane([&] { s.controller->show(false, false, false); });
    std::vector<std::string> created;
    const auto entries = s.process.world->journal().entries(s.process.host->pid());
    // Counts creations from the mark onwards; exactly one may appear for a show on one display.
    for (std::size_t i = mark; i < entries.size(); ++i)
        if (entries[i].method == "panel.create") created.push_back(entries[i].text());
    ASSERT_EQ(created.size(), 1u);
    EXPECT_NE(created[0].find("101"), std::string::npos) << created[0];
    EXPECT_NE(created[0].find("321"), std::string::npos) << created[0];
    EXPECT_NE(created[0].find("NSAppearanceNameDarkAqua"), std::string::npos) << created[0];

    // Typed on the keyboard, the query reaches the model; in jump mode the cancel key is the jump's.
    s.process.world->pressKey(1, 0);  // s
    // The key press is made in the world and not through the model, so time has to move on before
    // the query is read.
    s.process.world->advance(0.05);
    s.lane([&] { EXPECT_EQ(s.controller->model.query(), "s"); });
    s.lane([&] {
        const auto panel = s.controller->activePanel();
        // The return value says whether the cancel was taken. In search mode it is not and the
        // switcher stays open; in jump mode it is, and the switcher closes.
        EXPECT_FALSE(panel->onQuickJumpCancel()) << "search mode";
        s.controller->model.setMode(SwitcherJump::Mode::jump);
        EXPECT_TRUE(panel->onQuickJumpCancel());
        EXPECT_FALSE(s.controller->visible) << "the cancel closed it";
    });
    // Two calls but one log line: the cancel that was not taken leaves no trace.
    EXPECT_EQ(s.process.logLines("switcher cancel"), (std::vector<std::string>{"switcher cancel"}));
}

// handleLocalEvent returns false for an event it swallows and true for one that is to travel on to
// the panel. State such as optionHeld is set by hand before each event, so the cases do not need
// real key presses.
TEST(SwitcherShow, TheMonitorSwallowsWhatTheSwitcherTakes) {
    ShownSwitcher s;
    s.lane([&] {
        SwitcherController& c = *s.controller;
        c.show(false, false, false);
        const auto event = [](std::uint32_t type, std::uint64_t flags, std::uint16_t keyCode = 0) {
            MonitorEvent e;
            e.type = type;
            e.modifierFlags = flags;
            e.keyCode = keyCode;
            return e;
        };
        // A key-up while a switcher panel is key.
        EXPECT_FALSE(c.handleLocalEvent(event(eventType::keyUp, 0, 38)));
        // Option let go during an Option strip drag ends the preview; without one it is only noted.
        c.optionHeld = true;
        c.model.setStripDrag(StripReorderPreview{});
        // No modifier flags in the event means Option has been released.
        EXPECT_FALSE(c.handleLocalEvent(event(eventType::flagsChanged, 0)));
        EXPECT_FALSE(c.model.stripDrag());
        EXPECT_FALSE(c.optionHeld);
        c.optionHeld = true;
        EXPECT_TRUE(c.handleLocalEvent(event(eventType::flagsChanged, 0)));
        EXPECT_FALSE(c.optionHeld);
        // Escape during a card drag cancels the drag; without one it goes on to the panel.
        c.model.setDraggingWindow(61);
        EXPECT_FALSE(c.handleLocalEvent(event(eventType::keyDown, 0, 53)));
        EXPECT_FALSE(c.model.draggingID());
        EXPECT_TRUE(c.visible);
        // The same key a second time: the first press used up the drag, so this one is passed on.
        // The monitor itself does not close the switcher.
        EXPECT_TRUE(c.handleLocalEvent(event(eventType::keyDown, 0, 53)));
        // A press notes its modifiers.
        c.model.dragEndedForPress = true;
        EXPECT_TRUE(c.handleLocalEvent(event(eventType::leftMouseDown, 0x100000)));
        EXPECT_EQ(c.model.mouseDownModifiers, 0x100000u);
        EXPECT_FALSE(c.model.dragEndedForPress);
    });

    // On the keyboard: Escape during a drag reaches the monitor and not the panel.
    s.lane([&] {
        // The query is there as a witness: if the panel received the Escape as well, it would be
        // emptied.
        s.controller->model.handleKey(SwitcherKey{SwitcherKey::Text{"ma"}});
        s.controller->model.setDraggingWindow(62);
    });
    s.process.world->pressKey(53, 0);
    s.process.world->advance(0.05);
    s.lane([&] {
        EXPECT_FALSE(s.controller->model.draggingID());
        EXPECT_EQ(s.controller->model.query(), "ma") << "the panel's Escape would have cleared the query";
    });
}

TEST(SwitcherShow, AHoverShowsAPreviewOnlyWhereTheMinimapShows) {
    ShownSwitcher s;
    auto popover = std::make_shared<WindowPreviewPopoverController>();
    SwitcherWindow card = switcherWindow(61, "Safari", "Apple", 601);
    // Puts the pointer on the first display, whose uuid is the one the minimap callback is asked
    // about.
    s.process.world->moveMouse(Point{300, 300});
    s.lane([&] {
        popover->attach(*s.process.context);
        popover->isActive = [] { return true; };
        s.controller->windowPreview = popover;
        s.controller->show(false, false, false);
        // isMinimapShown is still unset, which counts as no minimap.
        s.controller->model.onWindowHover(card, true);
        EXPECT_FALSE(popover->requestedWindowID) << "no minimap on that display";
        s.controller->isMinimapShown = [](const std::string& uuid) { return uuid == "AAAA1111-0000"; };
        s.controller->model.onWindowHover(card, true);
        EXPECT_EQ(popover->requestedWindowID, std::optional<WindowNumber>(61));
        EXPECT_EQ(popover->sourceWindow, s.controller->panels.at("AAAA1111-0000")->windowNumber());
        // Calling an empty std::function throws, so the test stops here if none was set.
        ASSERT_TRUE(popover->canShow);
        EXPECT_TRUE(popover->canShow());
        // The callback is replaced after the preview was requested. canShow must ask it again and
        // not repeat an answer stored at hover time, because the minimap can disappear in between.
        s.controller->isMinimapShown = [](const std::string&) { return false; };
        EXPECT_FALSE(popover->canShow()) << "asked again";

        // The card being dragged is 62 and the one hovered is 61, so a drag of any card suppresses
        // the preview, not only a drag of the hovered one.
        s.controller->model.setDraggingWindow(62);
        s.controller->model.onWindowHover(card, true);
        EXPECT_FALSE(popover->requestedWindowID) << "a drag hides it at once";
    });
}

}  // namespace
}  // namespace kestrune
