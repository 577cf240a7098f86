/*
 * Builds the header tree of a DesktopBlock over a SwitcherModel and checks its node ids, texts,
 * colours, help and tap handlers, and at the end its picture. BlockHeaderScene owns the model and
 * what a block is constructed over, and block() fills a block from the snapshot as it stands at
 * that call. A tree returned by header() does not follow later changes, so the tests alter the
 * block or the model and build again. Handlers are taken from the nodes and run directly; their
 * effect is read back from the model or its callbacks.
 */
#include "Kestrune/SwitcherView/DesktopBlock.hpp"
#include "Kestrune/Views/UX.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "tests/Kestrune/Switcher/SwitcherModelFixture.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <cairo.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kestrune {
namespace {

using testing::switcherDesktop;
using testing::switcherMonitor;
using testing::switcherWindow;

// Depth-first search with the node itself first, so of two nodes with one id the earlier in tree
// order wins. A missing id gives null, which the tests use to check absence. The result points
// into the tree passed in: it is lost with that tree, and also when the variable holding the tree
// is assigned a new one.
const ViewNode* headerNode(const ViewNode& node, const std::string& id) {
    if (node.id == id) return &node;
    for (const ViewNode& child : node.children)
        if (const ViewNode* found = headerNode(child, id)) return found;
    return nullptr;
}

// Reads the first run alone. A node without text, or with no runs, gives an empty string and so
// compares like a blank label.
std::string headerText(const ViewNode& node) {
    return node.text && !node.text->runs.empty() ? node.text->runs[0].text : std::string();
}

/// One monitor whose desktop 10 ("Desktop 2", current) holds two windows.
struct BlockHeaderScene {
    // A block reads this model at each header() call, not at construction: the tests change the
    // selection and see it in the next tree of the same block. The scene must therefore outlive
    // the blocks it hands out.
    SwitcherModel model;
    std::map<SpaceId, Rect> drops;
    std::map<SpaceId, BlockBoxes> boxes;
    bool dragActive = false;

    BlockHeaderScene() {
        SwitcherDesktop desktop =
            switcherDesktop(10, 2, {switcherWindow(1, "Mail", "Inbox"), switcherWindow(2, "Editor", "notes.md")}, true);
        model.loadSnapshot(SwitcherSnapshot{{switcherMonitor(1, "AAAA1111-0000", {desktop})}});
        // Desktop 10 counts as closable, which goes with the "close-all" button the tests expect
        // at the end of its row.
        model.closableSpaces = {10};
    }
    // The custom name, the AI flag and the windows are taken from the snapshot at the time of the
    // call, so a test that changes the name through the model needs a new block() to see it. The
    // label, the ids, the width and isCurrent are set by hand.
    DesktopBlock block() {
        DesktopBlock made{model, drops, boxes, dragActive};
        const SwitcherDesktop& desktop = model.snapshot().monitors[0].desktops[0];
        made.label = "Desktop 2";
        made.customName = desktop.customName;
        made.nameIsAI = desktop.nameIsAI;
        made.isCurrent = true;
        made.windows = desktop.windows;
        made.displayUUID = "AAAA1111-0000";
        made.spaceID = 10;
        made.width = 600;
        return made;
    }
};

// Cuts the two characters "b-" from the id of each child of the button row, so "b-close-all"
// becomes "close-all"; the header has to be built with the prefix "b". Without the row the list is
// empty. Vectors compare by position, so the tests check the order of the buttons too.
std::vector<std::string> buttonIDs(const ViewNode& header) {
    std::vector<std::string> ids;
    if (const ViewNode* buttons = headerNode(header, "b-buttons"))
        for (const ViewNode& button : buttons->children) ids.push_back(button.id.substr(2));
    return ids;
}

// The steps build on one another: the block keeps what earlier steps set on it, so a later
// expectation holds for the sum of the changes before it.
TEST(DesktopBlockHeader, TheTitleRowShowsTheBadgeMarkerAndTheButtonsItsDesktopAllows) {
    BlockHeaderScene scene;
    DesktopBlock block = scene.block();
    ViewNode header = block.header("b");
    EXPECT_EQ(headerText(*headerNode(header, "b-name")), "Desktop 2");
    EXPECT_FALSE(headerNode(header, "b-auto-named"));
    EXPECT_TRUE(headerNode(header, "b-current"));
    EXPECT_EQ(buttonIDs(header), (std::vector<std::string>{"rename", "suggest", "close-all"}));
    EXPECT_EQ(headerNode(header, "b-rename")->helpText, "Rename Desktop 2");
    EXPECT_EQ(headerNode(header, "b-name")->padding, (EdgeInsets{2, 7, 2, 7}));

    // The blanks around the name are left out of what is shown: " Work " reads "Work" in the badge
    // and in the help of the close button. The name also brings the "clear-name" button, between
    // "suggest" and "close-all".
    block.customName = " Work ";
    block.nameIsAI = true;
    header = block.header("b");
    EXPECT_EQ(headerText(*headerNode(header, "b-name")), "Work");
    EXPECT_EQ(headerNode(header, "b-auto-named")->helpText, "Auto-named — edit to make it yours");
    EXPECT_EQ(buttonIDs(header), (std::vector<std::string>{"rename", "suggest", "clear-name", "close-all"}));
    EXPECT_EQ(headerNode(header, "b-close-all")->helpText, "Close all windows on Work");

    // A name of blanks is no name.
    block.customName = "   ";
    // nameIsAI is still true from the step before, yet the auto-named marker is gone: the flag
    // counts only together with a name that has something besides blanks. The badge and the rename
    // help fall back to the label.
    header = block.header("b");
    EXPECT_EQ(headerText(*headerNode(header, "b-name")), "Desktop 2");
    EXPECT_FALSE(headerNode(header, "b-auto-named"));
    EXPECT_EQ(buttonIDs(header), (std::vector<std::string>{"rename", "suggest", "close-all"}));
    EXPECT_EQ(headerNode(header, "b-rename")->helpText, "Rename Desktop 2");

    // Selected: white on the accent; highlighted: the accent on its tint.
    scene.model.setSelectedID(SwitcherItemID::desktop(10));
    header = block.header("b");
    const ViewNode* pill = headerNode(header, "b-name");
    EXPECT_EQ(pill->foreground, UX::white);
    EXPECT_EQ(pill->backgrounds[0].fill, AccentColor().current());
    EXPECT_TRUE(pill->styleAnimation);
    // The selection is cleared first, so the highlighted look is seen alone; a selected pill is
    // drawn white on the accent instead.
    scene.model.setSelectedID(std::nullopt);
    scene.model.setHighlighted({SwitcherItemID::desktop(10)});
    block.reduceMotion = true;
    header = block.header("b");
    // Looked up again because the assignment to header replaced the tree the old pointer led into.
    pill = headerNode(header, "b-name");
    EXPECT_EQ(pill->foreground, AccentColor().current());
    EXPECT_EQ(pill->backgrounds[0].fill, UX::accent14.resolved(AccentColor()));
    EXPECT_FALSE(pill->styleAnimation);

    // A full-screen desktop has no buttons; the "Other" block no padding, click or buttons.
    block.isFullscreen = true;
    header = block.header("b");
    EXPECT_FALSE(headerNode(header, "b-buttons"));
    DesktopBlock other = scene.block();
    // With both ids dropped the header loses its tap handler, its buttons and the padding of {2,
    // 7, 2, 7} around the name, while the name and summary nodes stay.
    other.spaceID.reset();
    other.displayUUID.reset();
    other.label = "Other";
    other.summary = "Stray windows";
    const ViewNode otherHeader = other.header("b");
    EXPECT_EQ(headerNode(otherHeader, "b-name")->padding, EdgeInsets{});
    EXPECT_FALSE(headerNode(otherHeader, "b-name")->onTap);
    EXPECT_FALSE(headerNode(otherHeader, "b-buttons"));
    EXPECT_EQ(headerNode(otherHeader, "b-summary")->padding, EdgeInsets{});
}

TEST(DesktopBlockHeader, TheButtonsRenameSuggestClearAndCloseThroughTheModel) {
    BlockHeaderScene scene;
    std::vector<std::string> calls;
    scene.model.onSuggestName = [&](SpaceId space) { calls.push_back("suggest " + std::to_string(space)); };
    scene.model.onCloseAllWindows = [&](const std::string& display, SpaceId space) {
        calls.push_back("close " + display + " " + std::to_string(space));
    };
    DesktopBlock block = scene.block();
    // Set on the block alone; the snapshot has no such name yet. That is enough for the rename
    // draft to start as "Work" and for the eraser to be in the row.
    block.customName = "Work";
    const ViewNode header = block.header("b");
    headerNode(header, "b-rename")->onTap();
    EXPECT_EQ(scene.model.editingSpaceID(), std::optional<SpaceId>(10));
    EXPECT_EQ(scene.model.nameDraft(), "Work");
    // Ends the edit begun by the rename tap before the other buttons are tried.
    scene.model.cancelRename();
    headerNode(header, "b-suggest")->onTap();
    headerNode(header, "b-close-all")->onTap();
    // Switched on after the header was built, and the second close tap then adds nothing: the
    // handler looks at the model when it runs, not when the tree is made. So two taps leave one
    // "close" entry in calls.
    scene.model.floatsOnly = true;
    headerNode(header, "b-close-all")->onTap();
    EXPECT_EQ(calls, (std::vector<std::string>{"suggest 10", "close AAAA1111-0000 10"}));
    // Without its callback the eraser still clears the name the snapshot shows.
    scene.model.setCustomName(std::string("Work"), 10);
    // This header was built before setCustomName put the name in the snapshot, and its handler
    // still takes the name from "Work" to none there.
    headerNode(header, "b-clear-name")->onTap();
    EXPECT_EQ(scene.model.snapshot().monitors[0].desktops[0].customName, std::nullopt);
}

TEST(DesktopBlockHeader, ARenameIsTheModelsDraftDrawnWithItsCaretAndEndsWithTheNewName) {
    BlockHeaderScene scene;
    std::vector<std::string> renamed;
    scene.model.onRenameDesktop = [&](SpaceId, const std::string& name) { renamed.push_back(name); };
    // Makes a new block and header at each call, so it shows the model as it is now. It returns a
    // copy of the node, since the tree it was found in is a temporary that ends with the call.
    const auto draft = [&] { return *headerNode(scene.block().header("b"), "b-draft"); };
    // Without a current name the draft starts empty, so the field shows the label in the tertiary
    // colour; the first typed text turns it primary.
    scene.model.beginRename(10, std::nullopt);
    DesktopBlock summarized = scene.block();
    // A summary is given so that its absence from the tree is the work of the rename and not of a
    // block that had none.
    summarized.summary = "two windows";
    ViewNode header = summarized.header("b");
    EXPECT_FALSE(headerNode(header, "b-title-row")) << "the rename row replaces the title row";
    EXPECT_FALSE(headerNode(header, "b-summary"));
    EXPECT_EQ(headerText(*headerNode(header, "b-rename-hint")), "↩ save   esc cancel");
    EXPECT_EQ(headerText(draft()), "Desktop 2") << "the label as placeholder";
    EXPECT_EQ(draft().foreground, UX::resolvedColor(UX::textStyle(UX::TextLevel::tertiary, 0)));
    ASSERT_TRUE(headerNode(header, "b-caret"));
    EXPECT_EQ(headerNode(header, "b-caret")->fixedHeight, 15);

    scene.model.handleKey(SwitcherKey{SwitcherKey::SelectAll{}});
    header = scene.block().header("b");
    EXPECT_TRUE(headerNode(header, "b-caret")) << "select-all of an empty draft selects nothing";
    scene.model.handleKey(SwitcherKey{SwitcherKey::Text{"Wo"}});
    EXPECT_EQ(headerText(draft()), "Wo");
    EXPECT_EQ(draft().foreground, UX::resolvedColor(UX::textStyle(UX::TextLevel::primary, 0)));
    // With "Wo" selected the caret gives way to an accent fill at 0.35 behind the draft, and the
    // next typed text takes the place of the whole selection instead of being added to it.
    scene.model.handleKey(SwitcherKey{SwitcherKey::SelectAll{}});
    header = scene.block().header("b");
    EXPECT_FALSE(headerNode(header, "b-caret"));
    EXPECT_EQ(headerNode(header, "b-draft")->backgrounds[0].fill, withOpacity(AccentColor().current(), 0.35));
    scene.model.handleKey(SwitcherKey{SwitcherKey::Text{" Work "}});
    EXPECT_EQ(headerText(draft()), " Work ") << "typing replaces the selected draft";
    scene.model.handleKey(SwitcherKey{SwitcherKey::Commit{}});
    // The callback gets the blanks that the header leaves out. It merely records the name, and the
    // test loads no snapshot here, so the name in the next header was put there by the commit
    // itself.
    EXPECT_EQ(renamed, (std::vector<std::string>{" Work "})) << "as typed";
    header = scene.block().header("b");
    EXPECT_EQ(headerText(*headerNode(header, "b-name")), "Work") << "normalized, at once";
}

/// `count` minimized windows from 101 on, in desktop 10's block.
std::vector<SwitcherWindow> minimizedWindows(int count) {
    std::vector<SwitcherWindow> windows;
    for (int i = 0; i < count; ++i) {
        // Titles count from "w1", so a title's number is the window id less 100: window 104 is
        // "w4". The expected overflow help is read this way.
        SwitcherWindow window = switcherWindow(static_cast<WindowNumber>(101 + i), "App", "w" + std::to_string(i + 1));
        window.minimized = true;
        windows.push_back(std::move(window));
    }
    return windows;
}

// The prefix "switcher-window-" has 16 characters, so "switcher-window-103" gives "103". The
// overflow chip adds its own text, such as "+2", taken from its first grandchild. Children with
// other ids, the section's title among them, are passed over.
std::vector<std::string> chipIDs(const ViewNode& section) {
    std::vector<std::string> ids;
    for (const ViewNode& child : section.children)
        if (child.id.rfind("switcher-window-", 0) == 0) ids.push_back(child.id.substr(16));
        else if (child.id.ends_with("-overflow")) ids.push_back(headerText(child.children[0].children[0]));
    return ids;
}

TEST(DesktopBlockHeader, ASectionShowsFiveChipsOrFourAndAnOverflowKeepingTheSelectionInSight) {
    struct Case {
        int count;
        std::optional<WindowNumber> selected;
        std::vector<std::string> shown;
        std::string overflowHelp;
    };
    // Five windows fit as they are. Six show four chips and 6 - 4 = 2 behind the overflow. With
    // eight and 107 selected, 107 takes the fourth place from 104, so the overflow stands for 104,
    // 105, 106 and 108, and its help names w4, w5, w6 and w8.
    const Case cases[] = {
        {5, std::nullopt, {"101", "102", "103", "104", "105"}, ""},
        {6, std::nullopt, {"101", "102", "103", "104", "+2"}, "Restore w5\nRestore w6"},
        {8, 107, {"101", "102", "103", "107", "+4"}, "Restore w4\nRestore w5\nRestore w6\nRestore w8"},
    };
    for (const Case& c : cases) {
        BlockHeaderScene scene;
        DesktopBlock block = scene.block();
        block.minimized = minimizedWindows(c.count);
        block.showWindowHelp = true;
        scene.model.setSelectedID(c.selected ? std::optional(SwitcherItemID::window(*c.selected)) : std::nullopt);
        const ViewNode header = block.header("b");
        const ViewNode* section = headerNode(header, "b-minimized");
        ASSERT_TRUE(section) << c.count;
        EXPECT_EQ(chipIDs(*section), c.shown) << c.count;
        const ViewNode* overflow = headerNode(header, "b-minimized-overflow");
        // A missing overflow chip counts as empty help, which lets the case of five windows share
        // this check.
        EXPECT_EQ(overflow ? overflow->helpText : "", c.overflowHelp) << c.count;
        EXPECT_EQ(headerText(section->children[0]), "MINIMIZED");
        // The section's title turns to the accent when the selected window is one of its own, as
        // in the case of eight.
        EXPECT_EQ(section->children[0].foreground,
                  c.selected ? AccentColor().current() : UX::resolvedColor(UX::textStyle(UX::TextLevel::secondary, 0)));
    }
}

TEST(DesktopBlockHeader, AChipCommitsItsWindowAndNamesItselfForTheUser) {
    BlockHeaderScene scene;
    std::vector<WindowNumber> committed;
    scene.model.onCommit = [&](const SwitcherTarget& target) { committed.push_back(target.window.windowID); };
    // A copy is altered and loaded back whole, so that the model knows windows 3, 4 and 5. The
    // block's minimized and floating lists are then filled by hand, since block() takes over the
    // desktop's windows list alone.
    SwitcherDesktop desktop = scene.model.snapshot().monitors[0].desktops[0];
    SwitcherWindow hidden = switcherWindow(3, "Notes", "notes.md");
    hidden.minimized = true;
    SwitcherWindow later = switcherWindow(4, "Mail", "Draft");
    later.minimized = true;
    // 2027-01-05 14:05 UTC, a Tuesday; now is the same day, and one day before.
    const auto snooze = std::chrono::sys_days{std::chrono::year{2027} / 1 / 5} + std::chrono::hours{14} +
                        std::chrono::minutes{5};
    later.snoozedUntil = snooze;
    SwitcherWindow floating = switcherWindow(5, "Clock", "Timer");
    floating.isUtility = true;
    desktop.minimized = {hidden, later};
    desktop.windows.push_back(floating);
    scene.model.loadSnapshot(SwitcherSnapshot{{switcherMonitor(1, "AAAA1111-0000", {desktop})}});
    // "A" is read out as "Quick Jump A". "Unavailable" is a placeholder that gives its chip no
    // badge, hence the two children expected of window 4.
    scene.model.setJumpLabels({{3, "A"}, {4, "Unavailable"}});
    DesktopBlock block = scene.block();
    block.minimized = desktop.minimized;
    block.floating = {floating};
    // London keeps UTC in January, so the 14:05 UTC set above reads 14:05 in the labels as well.
    block.dateFormat = SnoozeDateFormat{"Europe/London", "en_GB"};
    // This is 11:05 on the day the snooze ends, so the time alone is named.
    block.now = snooze - std::chrono::hours{3};
    ViewNode header = block.header("b");
    const ViewNode* chip = headerNode(header, "switcher-window-3");
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->accessibility.label, "notes.md, minimized window");
    EXPECT_EQ(chip->accessibility.hint, "Restore notes.md");
    EXPECT_EQ(chip->helpText, "") << "no tooltip without the window help";
    EXPECT_EQ(chip->accessibility.value, "Quick Jump A");
    EXPECT_TRUE(chip->accessibility.traits.contains(AccessibilityTrait::button));
    EXPECT_TRUE(chip->contextMenu);
    const ViewNode* snoozed = headerNode(header, "switcher-window-4");
    ASSERT_TRUE(snoozed);
    EXPECT_EQ(snoozed->accessibility.label, "Draft — snoozed until 14:05");
    EXPECT_EQ(snoozed->children.size(), 2u) << "menu reporter and tile; no badge for the placeholder label";
    // 24 hours before the end it is still Monday, and the weekday joins the time: "Tue 14:05".
    block.now = snooze - std::chrono::hours{24};
    // Held in a tree of its own, because header and the pointers into it are still needed for the
    // checks and the tap below.
    const ViewNode dayBefore = block.header("b");
    EXPECT_EQ(headerNode(dayBefore, "switcher-window-4")->accessibility.hint, "Draft — snoozed until Tue 14:05");
    const ViewNode* utility = headerNode(header, "switcher-window-5");
    ASSERT_TRUE(utility);
    EXPECT_EQ(utility->accessibility.label, "Timer, floating window");
    EXPECT_FALSE(utility->contextMenu) << "a utility window has no menu";
    EXPECT_TRUE(headerNode(header, "b-snoozed"));
    EXPECT_TRUE(headerNode(header, "b-floating"));

    // A typed query dims what it does not match; a click commits, modifiers or not.
    scene.model.setQuery("zzz");
    const ViewNode filtered = block.header("b");
    EXPECT_EQ(headerNode(filtered, "switcher-window-3")->opacity, 0.35);
    scene.model.mouseDownModifiers = modifierFlag::command;
    // The commit of window 3 shows that neither the held Command key nor the query that does not
    // match it gets in the way of the chip's click.
    headerNode(header, "switcher-window-3")->onTap();
    EXPECT_EQ(committed, (std::vector<WindowNumber>{3}));
    // Jump mode and a rename show no chips.
    scene.model.setMode(SwitcherJump::Mode::jump);
    const ViewNode jumping = block.header("b");
    EXPECT_FALSE(headerNode(jumping, "b-chips"));
}

TEST(DesktopBlockHeader, TheHeaderLooksAsItDid) {
    BlockHeaderScene scene;
    TextSystem text;
    DesktopBlock rest = scene.block();
    rest.customName = "Research";
    rest.nameIsAI = true;
    rest.summary = "Mail and notes for the trip";
    rest.minimized = minimizedWindows(6);
    rest.text = &text;
    scene.model.setSelectedID(SwitcherItemID::desktop(10));
    ViewNode column;
    column.kind = ViewNode::Kind::vstack;
    column.alignment = ViewNode::Alignment::topLeading;
    column.spacing = 12;
    column.padding = {10, 10, 10, 10};
    column.fixedWidth = 620;
    // header() gives a finished tree, so the resting header pushed here keeps its selected look
    // when the rename begins. The placeholder and the selected draft are caught the same way, from
    // one block between two states of the model.
    column.children.push_back(rest.header("rest"));
    scene.model.beginRename(10, std::nullopt);
    DesktopBlock renaming = scene.block();
    column.children.push_back(renaming.header("placeholder"));
    scene.model.handleKey(SwitcherKey{SwitcherKey::Text{"Trip"}});
    scene.model.handleKey(SwitcherKey{SwitcherKey::SelectAll{}});
    column.children.push_back(renaming.header("selected"));
    ViewHost host(text, [] { return 0.0; });
    // The caret blinks by the wall clock; held at one moment, it looks the same in each run and
    // can be compared with a stored picture.
    host.wallClock = [] { return Caret::referenceDate; };
    host.setRoot([&] { return column; }, 620);
    // 620 by 170 points at scale 2 make 1240 by 340 pixels. The redraw covers them whole and lays
    // the dark ground first, so the headers are drawn over it.
    ViewSurface surface({620, 170}, 2);
    surface.redraw({{0, 0, surface.pixelWidth(), surface.pixelHeight()}}, [&](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.12, 0.12, 0.14);
        cairo_paint(cr);
        host.draw(cr);
    });
    expectLikeGolden(surface, std::filesystem::path(testSourceDir()) /
                                  "tests/Kestrune/SwitcherView/golden/switcher-block-header@2x.png");
}

}  // namespace
}  // namespace kestrune
