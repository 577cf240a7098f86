/*
 * Exercises a FirstMouseHostingView on a simulated 1440 × 900 panel: when its tree is rebuilt,
 * which cursor it shows, when the size hover opens, and how clicks and context menus reach its
 * nodes. HostingRig builds the panel, root view and hosting view on the process's lane and takes
 * them down there too. Some tests hand events straight to the view through cursorAt and moveTo,
 * while others move or click the simulated mouse so that events arrive through the panel. Expected
 * cursors are read from the simulated world, not from what the view returns.
 */
#include "Kestrune/Switcher/FirstMouseHostingView.hpp"
#include "Kestrune/Switcher/KeyablePanel.hpp"
#include "Kestrune/SwitcherView/SwitcherView.hpp"
#include "tests/Kestrune/Switcher/SwitcherModelFixture.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {
namespace {

using testing::SwitcherProcess;

// The panel's frame, the view's size and the flip in hostingPointer all use this height; if they
// differed, test points would land in the wrong place.
constexpr double hostingPanelHeight = 900;

/// A pointer event of the panel at a content point (top-left), as the window gives it (bottom-left).
PanelEvent hostingPointer(PanelEvent::Kind kind, Point content) {
    PanelEvent event;
    event.kind = kind;
    // A content y of 110 becomes 900 - 110 = 790. The flip holds for a view of this height, not
    // for one resized by a test.
    event.location = {content.x, hostingPanelHeight - content.y};
    return event;
}

/// A 1440 × 900 switcher panel with top inset 25 over a model, its root view a SwitcherView.
struct HostingRig {
    // Declared first, so it is there before the members that use it and is destroyed after them.
    SwitcherProcess process;
    std::shared_ptr<SwitcherModel> model = std::make_shared<SwitcherModel>();
    std::shared_ptr<KeyablePanel> panel;
    std::unique_ptr<SwitcherView> root;
    std::shared_ptr<FirstMouseHostingView> hosting;
    int announcements = 0;
    int entered = 0;

    /// `tree`, when given, is the root in place of the SwitcherView's.
    explicit HostingRig(FirstMouseHostingView::Root tree = {}, bool active = true) {
        model->safeInsets.top = 25;
        // Counts the model's change announcements, which lets a test show that an unchanged value
        // was not written again.
        model->willChange.push_back([this] { ++announcements; });
        process.onLane([&] {
            PanelOptions options;
            options.frame = {{0, 0}, {1440, hostingPanelHeight}};
            panel = KeyablePanel::make(process.host->panels(), options);
            root = std::make_unique<SwitcherView>(*model, "AAAA1111-0000");
            ProcessContext& context = *process.context;
            // The default tree holds a plain pointer to `root`, so `root` must live as long as
            // this view can build.
            hosting = std::make_shared<FirstMouseHostingView>(context.viewCommits(), context.logger(),
                                                              context.textSystem(), panel->id(),
                                                              tree ? tree : [view = root.get()](Size size) {
                                                                  return view->body(size);
                                                              });
            hosting->cursorModel = model;
            hosting->onMouseEntered = [this] { ++entered; };
            hosting->setSize({1440, hostingPanelHeight});
            // The weak pointer keeps the panel's handler from holding the view alive. Once the
            // view is gone, events report as not handled.
            panel->onEvent = [weak = std::weak_ptr<FirstMouseHostingView>(hosting)](const PanelEvent& event) {
                const auto held = weak.lock();
                return held && held->handle(event);
            };
            // The program sets the cursor while it is frontmost.
            Workspace& workspace = process.host->workspace();
            if (active) workspace.activate(workspace.currentApplication().pid);
            process.host->panels().orderFrontRegardless(panel->id());
            return true;
        });
    }
    // The view goes first because its tree may point into `root`, and the panel last. The resets
    // run on the lane, as the construction did.
    ~HostingRig() {
        process.onLane([&] {
            hosting.reset();
            root.reset();
            panel.reset();
            return true;
        });
    }
    CursorKind cursorAt(Point content) {
        process.onLane([&] { return hosting->handle(hostingPointer(PanelEvent::Kind::cursorUpdate, content)); });
        return process.world->cursorShown();
    }
    // Hands the view a moved event; the simulated world's own pointer is not moved.
    void moveTo(Point content) {
        process.onLane([&] { return hosting->handle(hostingPointer(PanelEvent::Kind::moved, content)); });
    }
};

TEST(FirstMouseHostingView, AnOrderedOutPanelsTreeWaitsForTheCommitAfterItsNextShow) {
    HostingRig rig;
    // Lets the work left by the rig's setup finish, so that it isn't counted below.
    rig.process.world->advance(0.1);
    std::uint64_t drawn = 0;
    const auto builds = [&] {
        std::uint64_t count = 0;
        rig.process.onLane([&] {
            count = rig.hosting->host().builds();
            return true;
        });
        return count;
    };
    rig.process.onLane([&] {
        // The count, the ordering out and the change share one lane call, so no commit from
        // another call comes between them.
        drawn = rig.hosting->host().builds();
        rig.process.host->panels().orderOut(rig.panel->id());
        rig.hosting->modelWillChange();
        return true;
    });
    rig.process.world->advance(0.1);
    EXPECT_EQ(builds(), drawn) << "nothing built for a panel no one sees";

    rig.process.onLane([&] {
        rig.process.host->panels().orderFront(rig.panel->id());
        // The change made while hidden and this one together cost a single build, hence drawn + 1
        // below.
        rig.hosting->modelWillChange();
        return true;
    });
    rig.process.world->advance(0.1);
    EXPECT_EQ(builds(), drawn + 1) << "built once at the commit after the show";
}

TEST(FirstMouseHostingView, TheTrackingAreaCoversTheBoundsAndIsReplacedOnEveryUpdate) {
    HostingRig rig;
    using Area = FirstMouseHostingView::TrackingArea;
    // The area is in place once the rig is built, since the test has not asked for an update yet.
    EXPECT_EQ(rig.hosting->cursorArea, (Area{{0, 0, 1440, 900}, 647}));
    const WindowNumber number = rig.panel->windowNumber();
    EXPECT_EQ(rig.process.world->state().panels.at(number).tracking, 647u);
    rig.process.onLane([&] {
        rig.hosting->setSize({800, 600});
        rig.hosting->updateTrackingAreas();
        return true;
    });
    EXPECT_EQ(rig.hosting->cursorArea, (Area{{0, 0, 800, 600}, 647}));
    EXPECT_EQ(rig.process.world->state().panels.at(number).tracking, 647u);
    EXPECT_TRUE(rig.hosting->acceptsFirstMouse(PanelEvent{}));
}

TEST(FirstMouseHostingView, TheCursorFollowsTheCardsEdgesAndCorners) {
    HostingRig rig;
    // The card is centred below the top inset: x = (1440 - 960) / 2 = 240 and y = 25 + (875 - 720)
    // / 2 = 102.5. Its right edge is therefore at 1200 and its bottom edge at 822.5, which the
    // points below are measured from.
    ASSERT_EQ(FirstMouseHostingView::cardRect({1440, 900}, *rig.model), (Rect{240, 102.5, 960, 720}));
    struct Case {
        Point at;
        int os;
        CursorKind cursor;
    };
    // The left edge's band is 16 points deep and includes its end: 256 = 240 + 16 still resizes,
    // while 256.5 shows the arrow. Near a corner the corner cursor wins over both edges; on 14
    // that is the crosshair, on 15 and 26 a frame resize cursor.
    const std::vector<Case> cases = {
        {{250, 110}, 15, CursorKind::frameResizeTopLeft},
        {{250, 110}, 14, CursorKind::crosshair},
        {{1190, 110}, 15, CursorKind::frameResizeTopRight},
        {{250, 818}, 15, CursorKind::frameResizeBottomLeft},
        {{1195, 818}, 15, CursorKind::frameResizeBottomRight},
        {{1195, 818}, 26, CursorKind::frameResizeBottomRight},
        {{256, 400}, 15, CursorKind::resizeLeftRight},
        {{256.5, 400}, 15, CursorKind::arrow},
        {{1190, 400}, 15, CursorKind::resizeLeftRight},
        {{720, 104}, 15, CursorKind::resizeUpDown},
        {{720, 810}, 15, CursorKind::resizeUpDown},
        {{720, 400}, 15, CursorKind::arrow},
        // On the edge counts as inside; a point past it is outside.
        {{240, 400}, 15, CursorKind::resizeLeftRight},
        {{239.5, 400}, 15, CursorKind::arrow},
        {{720, 50}, 15, CursorKind::arrow},
    };
    for (const Case& c : cases) {
        // Setting the system version by hand keeps the result independent of the machine running
        // the test.
        rig.hosting->osMajor = c.os;
        EXPECT_EQ(rig.cursorAt(c.at), c.cursor) << c.at.x << "," << c.at.y << " on " << c.os;
    }
    rig.hosting->osMajor = 15;

    // The model's hover cursor wins wherever the pointer is.
    rig.model->hoverCursor = CursorKind::openHand;
    EXPECT_EQ(rig.cursorAt({250, 110}), CursorKind::openHand);
    // This point is outside the card, where the arrow would show without a hover cursor.
    EXPECT_EQ(rig.cursorAt({10, 10}), CursorKind::openHand);
    // On the canvas: the arrow, or the hover cursor.
    rig.process.onLane([&] {
        rig.model->setPresentation(SwitcherPresentation::canvas);
        return true;
    });
    EXPECT_EQ(rig.cursorAt({256, 400}), CursorKind::openHand);
    rig.model->hoverCursor.reset();
    // The same point gave resizeLeftRight in the table, so the card's edges no longer count on the
    // canvas.
    EXPECT_EQ(rig.cursorAt({256, 400}), CursorKind::arrow);
}

TEST(FirstMouseHostingView, WithoutAModelOrAPanelSizeOnlyTheArrowOrTheFloorCard) {
    SwitcherProcess process;
    // The view is a local of this one lane call, so it is built, used and destroyed on the lane.
    process.onLane([&] {
        Workspace& workspace = process.host->workspace();
        workspace.activate(workspace.currentApplication().pid);
        auto panel = KeyablePanel::make(process.host->panels(), PanelOptions{});
        ProcessContext& context = *process.context;
        FirstMouseHostingView hosting(context.viewCommits(), context.logger(), context.textSystem(), panel->id(),
                                      [](Size) { return ViewNode{}; });
        hosting.osMajor = 15;
        auto model = std::make_shared<SwitcherModel>();
        hosting.cursorModel = model;
        // A panel of no size: the floor card at the region's centre, and a cursor test against it.
        EXPECT_EQ(FirstMouseHostingView::cardRect({0, 0}, *model).size, (Size{560, 320}));
        // The view was given no size, so it works from the same floor card. The card's origin lies
        // exactly on two edges, which count as inside.
        EXPECT_EQ(hosting.resizeCursor(FirstMouseHostingView::cardRect({0, 0}, *model).origin),
                  CursorKind::frameResizeTopLeft);
        // A cursor other than the arrow is put up first, so the arrow seen below must come from
        // cursorUpdate.
        process.host->graphics().setCursor(CursorKind::closedHand);
        model->hoverCursor = CursorKind::openHand;
        // Drops the last reference to the model. If the view kept it alive, the open hand set just
        // before would show instead of the arrow.
        model.reset();
        hosting.cursorUpdate(PanelEvent{});
        EXPECT_EQ(process.world->cursorShown(), CursorKind::arrow);
        PanelEvent moved;
        moved.kind = PanelEvent::Kind::moved;
        // Moving and leaving must also cope with the model being gone.
        hosting.handle(moved);
        hosting.mouseExited();
        EXPECT_EQ(process.world->cursorShown(), CursorKind::arrow);
        return true;
    });
}

TEST(FirstMouseHostingView, TheSizeHoverOpensOverTheButtonAndStaysOverThePicker) {
    HostingRig rig;
    const auto hover = [&] { return rig.model->sizeHover(); };
    // This point is over the button, 30 points in from the card's right edge and 22.5 above its
    // bottom.
    rig.moveTo({1170, 800});
    EXPECT_TRUE(hover());
    rig.moveTo({1020, 700});
    EXPECT_TRUE(hover()) << "the open picker keeps it";
    // Three points further left is outside the picker, so the hover ends.
    rig.moveTo({1017, 700});
    EXPECT_FALSE(hover());
    // The same point kept the hover two moves ago. Now it starts closed, so the result depends on
    // the state before the move and not on position alone.
    rig.moveTo({1020, 700});
    EXPECT_FALSE(hover()) << "the picker opens nothing by itself";

    // An unchanged value is not written again.
    rig.moveTo({1170, 800});
    const int announced = rig.announcements;
    // The pointer moves 5 points each way and stays over the button, so the hover remains true and
    // the model has nothing to announce.
    rig.moveTo({1175, 805});
    EXPECT_EQ(rig.announcements, announced);
    // Leaving the view ends it.
    rig.process.onLane([&] { return rig.hosting->handle(hostingPointer(PanelEvent::Kind::exited, {1500, 800})); });
    EXPECT_FALSE(hover());

    // On the canvas it never changes.
    rig.process.onLane([&] {
        rig.model->setPresentation(SwitcherPresentation::canvas);
        return true;
    });
    // The same point opened the hover in the first step.
    rig.moveTo({1170, 800});
    EXPECT_FALSE(hover());
}

TEST(FirstMouseHostingView, ThePointerEnteringAndTheCardsEdgeOnTheSimulatedMac) {
    HostingRig rig;
    // Both moves are inside the panel, so the pointer enters once.
    rig.process.world->moveMouse({100, 100});
    rig.process.world->moveMouse({300, 300});
    // An empty call gives the lane a turn between the simulated input and the check.
    rig.process.onLane([] { return true; });
    EXPECT_EQ(rig.entered, 1);
    // This is 5 points inside the card's left edge at 240 and far from its corners, so the edge
    // cursor is due.
    rig.process.world->moveMouse({245, 400});
    rig.process.onLane([] { return true; });
    EXPECT_EQ(rig.process.world->cursorShown(), CursorKind::resizeLeftRight);
}

TEST(FirstMouseHostingView, AFirstClickReachesTheViewsWhileTheProgramIsInactive) {
    // Declared before the rig because the tree's tap handler refers to it; the rig is destroyed
    // first.
    int taps = 0;
    HostingRig rig(
        [&taps](Size size) {
            ViewNode button;
            button.id = "tap-target";
            button.kind = ViewNode::Kind::box;
            // The node fills the whole view, so the click below can't miss it.
            button.minWidth = size.width;
            button.minHeight = size.height;
            button.onTap = [&taps] { ++taps; };
            return button;
        },
        false);
    // Without this guard the test could pass with the program already in front, proving nothing
    // about a first click.
    ASSERT_NE(rig.process.world->state().frontmost, rig.process.host->pid());
    rig.process.world->click({400, 400}, false, 0, 1);
    rig.process.onLane([] { return true; });
    EXPECT_EQ(taps, 1);
}

// A right click on a node with a context menu shows it at the pointer and runs
// the chosen item; a menu closed without a choice runs nothing.
TEST(FirstMouseHostingView, ARightClickShowsTheContextMenuAndRunsTheChoice) {
    std::vector<std::string> ran;
    HostingRig rig([&ran](Size size) {
        ViewNode card;
        card.id = "menu-target";
        card.kind = ViewNode::Kind::box;
        card.minWidth = size.width;
        card.minHeight = size.height;
        // The menu is built when this function is called, and its items write to `ran`, which
        // therefore has to outlive the rig.
        card.contextMenu = [&ran] {
            ViewMenu menu;
            // The item's action copies a pointer to a string literal, which stays valid after the
            // loop ends.
            for (const char* title : {"Minimize", "Close Window"})
                menu.items.push_back({ViewMenuItem::Role::normal, title, {}, [&ran, title] { ran.push_back(title); }});
            return menu;
        };
        return card;
    });
    // The choice is set before the click, so it is ready when the menu opens.
    rig.process.world->scriptMenuChoice(std::vector<sim::World::MenuStep>{std::string("Close Window")});
    rig.process.world->click({400, 400}, true, 0, 1);
    rig.process.onLane([] { return true; });
    EXPECT_EQ(ran, std::vector<std::string>{"Close Window"});
    // A nullopt is the menu closing without a choice. The list must still hold the one entry from
    // the first click.
    rig.process.world->scriptMenuChoice(std::nullopt);
    rig.process.world->click({400, 400}, true, 0, 1);
    rig.process.onLane([] { return true; });
    EXPECT_EQ(ran, std::vector<std::string>{"Close Window"});
}

}  // namespace
}  // namespace kestrune
