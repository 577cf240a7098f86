/*
 * Checks the preview card of a desktop: its header, renaming, summary, window list, hover and
 * pictures. CardScene puts one card on a real model and pill list, and turns each callback into a
 * line of text, so a test compares both what was called and in which order. Card buttons are
 * pressed through the node's own tap action, and keys go through the host. The callbacks change no
 * desktop, so a scene keeps showing the names and windows it was given. The last test draws a card
 * twice, once from a copied tree, to hold the renderer's clipping shortcut to the full result.
 */
#include "Kestrune/Minimap/MinimapModel.hpp"
#include "Kestrune/MinimapPreviewCard/MinimapPreviewCardHost.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"
#include "Kestrune/Views/ViewRenderer.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace kestrune::minimap_preview_card_view_tests {

MinimapPreviewWindow window(WindowNumber id, std::optional<std::int64_t> lane = std::nullopt, bool focused = false) {
    MinimapPreviewWindow w;
    w.id = id;
    w.title = "Window " + std::to_string(id);
    w.appName = "App";
    w.width = 800;
    w.height = 600;
    w.isFocused = focused;
    w.lane = lane;
    return w;
}

// The index and the space are separate on purpose of lookup: a card finds its desktop by index,
// while the model's callbacks get the space. The tests use 1 and 42, so a mix-up shows in the
// recorded calls.
MinimapDesktop desktop(std::int64_t index, std::int64_t number, SpaceId space) {
    MinimapDesktop d;
    d.index = index;
    d.number = number;
    d.spaceID = space;
    return d;
}

PanelEvent key(std::uint16_t code, std::string characters = {}) {
    PanelEvent event;
    event.kind = PanelEvent::Kind::keyDown;
    event.keyCode = code;
    // With no characters given, the event's field keeps its default instead of being set to an
    // empty string.
    if (!characters.empty()) event.characters = std::move(characters);
    return event;
}

// A card on a model whose desktop callbacks record what they get.
struct CardScene {
    TextSystem text;
    // The model and the pills are shared pointers because the card holds them as well as the
    // scene.
    std::shared_ptr<MinimapModel> model = std::make_shared<MinimapModel>();
    std::shared_ptr<MinimapDesktopPills> pills = std::make_shared<MinimapDesktopPills>();
    MinimapPreviewCardHost host{text, [] { return 0.0; }};
    std::vector<std::string> calls;

    explicit CardScene(std::vector<MinimapDesktop> desktops, std::int64_t shown = 1, bool vertical = false) {
        pills->setDesktops(std::move(desktops));
        model->onRenameDesktop = [this](SpaceId s, const std::string& name) {
            calls.push_back("rename " + std::to_string(s) + " [" + name + "]");
        };
        model->onSuggestName = [this](SpaceId s) { calls.push_back("suggest " + std::to_string(s)); };
        model->onClearDesktopName = [this](SpaceId s) { calls.push_back("clear " + std::to_string(s)); };
        model->onCloseAllWindows = [this](SpaceId s) { calls.push_back("close all " + std::to_string(s)); };
        model->onRemoveDesktop = [this](SpaceId s) { calls.push_back("remove " + std::to_string(s)); };
        // The card is filled in completely before setCard moves it into the host, so the callbacks
        // are in place and the desktops are already in pills when it is handed over.
        MinimapPreviewCardView card;
        card.model = model;
        card.pills = pills;
        card.desktopID = shown;
        card.vertical = vertical;
        card.onJump = [this](SpaceId s, WindowNumber w) {
            calls.push_back("jump " + std::to_string(s) + " " + std::to_string(w));
        };
        card.onDismiss = [this] { calls.push_back("dismiss"); };
        card.onBeginEdit = [this] { calls.push_back("begin edit"); };
        card.onEndEdit = [this] { calls.push_back("end edit"); };
        card.onInteractionBegan = [this] { calls.push_back("interaction began"); };
        card.onInteractionEnded = [this] { calls.push_back("interaction ended"); };
        card.onEditingChange = [this](bool on) { calls.push_back(on ? "editing" : "not editing"); };
        card.onWindowHover = [this](const MinimapPreviewWindow& w, bool current) {
            calls.push_back("hover " + std::to_string(w.id) + (current ? " current" : ""));
        };
        card.onWindowHoverEnd = [this] { calls.push_back("hover end"); };
        host.setCard(std::move(card));
    }
    const PlacedNode* find(const std::string& id) const { return host.host().find(id); }
    // "(absent)" tells a missing node from one whose help text is empty; textOf below uses the
    // same word for a node that has no text.
    std::string help(const std::string& id) const {
        const PlacedNode* placed = find(id);
        return placed ? placed->node->helpText : "(absent)";
    }
    std::string textOf(const std::string& id) const {
        const PlacedNode* placed = find(id);
        if (!placed || !placed->node->text) return "(absent)";
        std::string all;
        for (const TextRun& run : placed->node->text->runs) all += run.text;
        return all;
    }
    void tap(const std::string& id) {
        const PlacedNode* placed = find(id);
        ASSERT_NE(placed, nullptr) << id;
        ASSERT_TRUE(placed->node->onTap) << id;
        // The action is copied before it runs, because it may rebuild the tree and destroy the
        // node that owns it. The refresh afterwards lets the next find see the new state.
        const auto action = placed->node->onTap;
        action();
        host.refresh();
    }
    void type(const PanelEvent& event) { host.handle(event, 100); }
};

// Tooltips name the desktop by its number even when the title shows a custom name, so "Mail" still
// has "Rename Desktop 2". The spacer is there exactly when at least one of the two close buttons
// is. A blank name counts as none, which also hides the automatic-name marker and the clear button
// although nameIsAI is set.
TEST(MinimapPreviewCardView, HeaderTextsAndTooltipsFollowTheDesktop) {
    struct Case {
        const char* shows;
        std::optional<std::string> custom;
        bool ai;
        std::int64_t closable;
        int desktops;
        std::string title, marker, clear, closeAll, closeDesktop;
        bool spacer;
    } cases[] = {
        {"plain, alone, nothing to close", std::nullopt, false, 0, 1, "Desktop 2", "(absent)", "(absent)", "(absent)",
         "(absent)", false},
        {"a custom name, three windows, two desktops", "  Mail  ", false, 3, 2, "Mail", "(absent)",
         "Clear custom name", "Close all 3 windows on Desktop 2", "Close Desktop 2", true},
        {"one window: no plural", std::nullopt, false, 1, 1, "Desktop 2", "(absent)", "(absent)",
         "Close all 1 window on Desktop 2", "(absent)", true},
        {"automatic name", "Research", true, 0, 2, "Research", "Auto-named \u2014 edit to make it yours",
         "Clear custom name", "(absent)", "Close Desktop 2", true},
        {"a blank custom name is none, marker too", " \n ", true, 0, 1, "Desktop 2", "(absent)", "(absent)",
         "(absent)", "(absent)", false},
    };
    for (const Case& c : cases) {
        std::vector<MinimapDesktop> desktops;
        MinimapDesktop shown = desktop(1, 2, 42);
        shown.customName = c.custom;
        shown.nameIsAI = c.ai;
        shown.closableWindowCount = c.closable;
        desktops.push_back(shown);
        // A second desktop is what makes the close-desktop button appear; the only desktop cannot
        // be closed.
        if (c.desktops == 2) desktops.push_back(desktop(2, 3, 43));
        CardScene scene(desktops);
        EXPECT_EQ(scene.textOf("preview-card-title"), c.title) << c.shows;
        EXPECT_EQ(scene.help("preview-card-rename"), "Rename Desktop 2") << c.shows;
        EXPECT_EQ(scene.help("preview-card-suggest"), "Suggest a name from this desktop's contents") << c.shows;
        EXPECT_EQ(scene.help("preview-card-auto-named"), c.marker) << c.shows;
        EXPECT_EQ(scene.help("preview-card-clear"), c.clear) << c.shows;
        EXPECT_EQ(scene.help("preview-card-close-all"), c.closeAll) << c.shows;
        EXPECT_EQ(scene.help("preview-card-close-desktop"), c.closeDesktop) << c.shows;
        const PlacedNode* header = scene.find("preview-card-header");
        ASSERT_NE(header, nullptr);
        const bool spacer = std::any_of(header->node->children.begin(), header->node->children.end(),
                                        [](const ViewNode& n) { return n.kind == ViewNode::Kind::spacer; });
        EXPECT_EQ(spacer, c.spacer) << c.shows;
    }
}

// Suggesting and clearing a name leave the card open. Each of the two close actions first reaches
// the model and then dismisses, so the order of the pairs in the list matters.
TEST(MinimapPreviewCardView, ButtonsReachTheModelWithTheSpaceAndTheCloseActionsDismiss) {
    MinimapDesktop shown = desktop(1, 2, 42);
    shown.customName = "Mail";
    shown.closableWindowCount = 2;
    CardScene scene({shown, desktop(2, 3, 43)});
    scene.tap("preview-card-suggest");
    scene.tap("preview-card-clear");
    scene.tap("preview-card-close-all");
    scene.tap("preview-card-close-desktop");
    EXPECT_EQ(scene.calls,
              (std::vector<std::string>{"suggest 42", "clear 42", "close all 42", "dismiss", "remove 42", "dismiss"}));
}

TEST(MinimapPreviewCardView, RenameCommitsTheDraftOnceAndEscapeKeepsTheName) {
    MinimapDesktop shown = desktop(1, 2, 42);
    shown.customName = " Mail ";
    shown.nameIsAI = true;
    {
        CardScene scene({shown});
        scene.tap("preview-card-rename");
        // Opening the field announces the edit before the editing flag changes; ending it reports
        // the same three steps, again with the flag last.
        EXPECT_EQ(scene.calls, (std::vector<std::string>{"begin edit", "interaction began", "editing"}));
        ASSERT_NE(scene.find("preview-card-name-field"), nullptr);
        EXPECT_EQ(scene.host.state()->draftName, "Mail") << "the draft starts from the normalised name";
        EXPECT_EQ(scene.find("preview-card-name-field")->frame.width(), MinimapPreviewCardView::fieldWidth);
        EXPECT_EQ(scene.find("preview-card-rename"), nullptr) << "the field alone while editing";
        scene.calls.clear();
        // The typed letter lands at the end of the draft, so "Mail" becomes "Mails", and Return
        // then commits it without the spaces of the stored name.
        scene.type(key(0, "s"));
        scene.type(key(36, "\r"));
        // A focus loss after the commit commits nothing more.
        PanelEvent resigned;
        resigned.kind = PanelEvent::Kind::resignedKey;
        scene.type(resigned);
        EXPECT_EQ(scene.calls, (std::vector<std::string>{"rename 42 [Mails]", "end edit", "interaction ended",
                                                         "not editing"}));
        EXPECT_EQ(scene.find("preview-card-name-field"), nullptr);
    }
    {
        CardScene scene({shown});
        scene.tap("preview-card-rename");
        scene.type(key(0, "x"));
        scene.calls.clear();
        // Escape ends the edit with the same three calls as a commit but without a rename, and it
        // empties the draft.
        scene.type(key(53, "\x1b"));
        EXPECT_EQ(scene.calls, (std::vector<std::string>{"end edit", "interaction ended", "not editing"}));
        EXPECT_EQ(scene.host.state()->draftName, "");
        scene.tap("preview-card-rename");
        EXPECT_EQ(scene.host.state()->draftName, "Mail") << "the next rename starts from the stored name again";
    }
    {
        // Focus lost while editing commits, also an unchanged automatic name.
        CardScene scene({shown}, 1, true);
        scene.tap("preview-card-rename");
        EXPECT_EQ(scene.find("preview-card-name-field")->frame.width(), MinimapPreviewCardView::railFieldWidth);
        scene.calls.clear();
        PanelEvent resigned;
        resigned.kind = PanelEvent::Kind::resignedKey;
        scene.type(resigned);
        // The second loss of focus finds no edit in progress, so the rename is recorded once. The
        // commit itself happens although the draft was not changed: the stored name is automatic,
        // and committing "Mail" passes it on as a name the user accepted.
        scene.type(resigned);
        EXPECT_EQ(scene.calls, (std::vector<std::string>{"rename 42 [Mail]", "end edit", "interaction ended",
                                                         "not editing"}));
    }
}

TEST(MinimapPreviewCardView, SummaryLinesAndTheWindowsSection) {
    using Lines = std::pair<std::optional<std::string>, std::optional<std::string>>;
    // The text splits at its first line break only, so the rest keeps its own breaks. Text made of
    // nothing but line breaks gives neither part, and a single line has no rest.
    EXPECT_EQ(MinimapPreviewCardView::summaryLines("Mail\nInbox\nDrafts"), (Lines{"Mail", "Inbox\nDrafts"}));
    EXPECT_EQ(MinimapPreviewCardView::summaryLines("\n\n\n"), (Lines{}));
    EXPECT_EQ(MinimapPreviewCardView::summaryLines("One line"), (Lines{"One line", std::nullopt}));

    MinimapDesktop shown = desktop(1, 2, 42);
    shown.summary = "Mail\nInbox\nDrafts";
    {
        CardScene scene({shown});
        EXPECT_EQ(scene.textOf("preview-card-summary-first"), "Mail");
        EXPECT_EQ(scene.textOf("preview-card-summary-rest"), "Inbox\nDrafts");
        EXPECT_EQ(scene.textOf("preview-card-no-windows"), "No windows");
        EXPECT_EQ(scene.find("preview-card-no-windows")->frame.height(), 24);
        EXPECT_LE(scene.find("preview-card-summary")->frame.width(), 560);
    }
    shown.summary = "\n\n";
    for (int i = 1; i <= 9; ++i) shown.previewWindows.push_back(window(static_cast<WindowNumber>(i)));
    {
        CardScene scene({shown}, 1, true);
        EXPECT_EQ(scene.find("preview-card-summary"), nullptr) << "line breaks only: no text";
        int tiles = 0;
        // Each tile found adds one. The vertical column shows 6 of the 9 windows, and the
        // remaining 3 make the "+3 more" text.
        for (int i = 1; i <= 9; ++i) tiles += scene.find("preview-card-tile-" + std::to_string(i)) != nullptr;
        EXPECT_EQ(tiles, 6);
        EXPECT_EQ(scene.textOf("preview-card-more"), "+3 more");
    }
    // A lane on just the fifth window is enough to replace the column with rows, even in the
    // vertical form, and the rows have no limit of six: window 9 is there.
    shown.previewWindows[4].lane = 0;
    {
        CardScene scene({shown}, 1, true);
        EXPECT_EQ(scene.find("preview-card-column"), nullptr) << "a lane: the rows, with every window";
        EXPECT_NE(scene.find("preview-card-rows-window-9"), nullptr);
    }
    // The icon is 6 smaller than the given size at 26 and 28, and stays at 22 for the larger 60.
    EXPECT_EQ(MinimapPreviewCardView::columnIconSide(26), 20);
    EXPECT_EQ(MinimapPreviewCardView::columnIconSide(28), 22);
    EXPECT_EQ(MinimapPreviewCardView::columnIconSide(60), 22);
}

// Entering window 8 before leaving 7 is the order in which a late exit arrives. The exit of 7 is
// ignored because 8 was reported last, so "hover end" appears once, for 8. The " current" suffix
// comes from the desktop's isCurrent flag.
TEST(MinimapPreviewCardView, TileHoverEndsOnlyForTheTileLastReportedAndAClickJumps) {
    MinimapDesktop shown = desktop(1, 2, 42);
    shown.isCurrent = true;
    shown.previewWindows = {window(7), window(8)};
    CardScene scene({shown}, 1, true);
    const MinimapPreviewCardView& card = scene.host.card();
    card.tileHover(window(7), true);
    card.tileHover(window(8), true);
    card.tileHover(window(7), false);
    card.tileHover(window(8), false);
    scene.tap("preview-card-tile-8");
    EXPECT_EQ(scene.calls,
              (std::vector<std::string>{"hover 7 current", "hover 8 current", "hover end", "jump 42 8"}));
}

// The only desktop has index 1 and the card asks for 5, so nothing is found and the card shrinks
// to a 1 by 1 size with no header instead of failing.
TEST(MinimapPreviewCardView, ACardWhoseDesktopLeftThePillsIsAClearPoint) {
    CardScene scene({desktop(1, 2, 42)}, 5);
    EXPECT_EQ(scene.host.fittingSize(), (Size{1, 1}));
    EXPECT_EQ(scene.find("preview-card-header"), nullptr);
}

// A desktop with an automatic custom name, a two-line summary and two lanes
// of windows; and the vertical minimap's window column with its more-count.
TEST(MinimapPreviewCardView, GoldenPictures) {
    const auto golden = [](const char* name) {
        return std::filesystem::path(testSourceDir()) / "tests/Kestrune/MinimapPreviewCard/golden" / name;
    };
    {
        MinimapDesktop shown = desktop(1, 2, 42);
        shown.customName = "Research";
        shown.nameIsAI = true;
        shown.closableWindowCount = 4;
        shown.summary = "Papers and notes\nReading about strips and lanes";
        shown.previewWindows = {window(1, 0, true), window(2, 0), window(3, 1), window(4, 1)};
        shown.previewWindows[2].width = 1200;
        CardScene scene({shown, desktop(2, 3, 43)});
        // The surface takes the card's own fitting size, so the picture is the card alone; a
        // change in its layout changes the picture's size too.
        const Size size = scene.host.fittingSize();
        ViewSurface surface(size, 2);
        scene.host.host().render(surface);
        expectLikeGolden(surface, golden("preview-card@2x.png"));
    }
    {
        MinimapDesktop shown = desktop(1, 2, 42);
        // Nine windows without lanes in the vertical form draw the column of six tiles with the
        // "+3 more" text, the second tile being the focused one.
        for (int i = 1; i <= 9; ++i) shown.previewWindows.push_back(window(static_cast<WindowNumber>(i), std::nullopt, i == 2));
        CardScene scene({shown}, 1, true);
        const Size size = scene.host.fittingSize();
        ViewSurface surface(size, 2);
        scene.host.host().render(surface);
        expectLikeGolden(surface, golden("preview-card-rail@2x.png"));
    }
}

// A copy of a drawn tree in which every clip is applied whole: a child
// that draws free paths keeps its parent's clip over it.
struct EveryClipKept {
    // The copied PlacedNodes point at these nodes, and copy adds more while it still holds a
    // reference to an earlier one. A deque keeps its elements in place when it grows at the end; a
    // vector would move them and leave those pointers dangling.
    std::deque<ViewNode> nodes;
    PlacedNode copy(const PlacedNode& placed, bool parentClips) {
        ViewNode& node = nodes.emplace_back(*placed.node);
        // The function returns an empty list, so it draws nothing; its presence alone makes the
        // renderer keep the parent's clip over this child. A node that already has paths keeps its
        // own.
        if (parentClips && !node.paths) node.paths = [](Size) { return ViewPathList{}; };
        PlacedNode out{&node, placed.frame, {}, nullptr};
        // Only the direct parent's clip is passed down, so each level decides afresh for its own
        // children.
        for (const PlacedNode& child : placed.children) out.children.push_back(copy(child, node.clipShape.has_value()));
        return out;
    }
};

// The renderer leaves a card's curved clip off the children that lie well
// inside it; the picture is the one drawn with every clip, byte for byte.
TEST(MinimapPreviewCardView, TheCardDrawsAsUnderEveryClip) {
    // Windows alternate between lanes 0 and 1, the first is focused, and widths cycle through 600,
    // 640, 680, 720 and 760, so the cards in a row differ in length.
    const auto lanes = [](int count, bool longTitles) {
        std::vector<MinimapPreviewWindow> all;
        for (int i = 0; i < count; ++i) {
            MinimapPreviewWindow w = window(static_cast<WindowNumber>(1000 + i), i % 2, i == 0);
            if (longTitles) w.title += " — a document with a long title";
            w.width = 600 + 40.0 * (i % 5);
            w.height = 700;
            all.push_back(w);
        }
        return all;
    };
    struct Case {
        const char* shows;
        std::vector<MinimapPreviewWindow> windows;
        bool vertical;
    } cases[] = {
        {"twelve windows in two lanes", lanes(12, true), false},
        {"four windows", lanes(4, false), false},
        {"the vertical column", {window(1), window(2, std::nullopt, true), window(3), window(4)}, true},
        {"no windows", {}, false},
    };
    for (const Case& c : cases) {
        MinimapDesktop shown = desktop(1, 2, 42);
        shown.customName = "Research";
        shown.nameIsAI = true;
        // The closable count follows the number of windows, so the case without windows also draws
        // a header without the close-all button.
        shown.closableWindowCount = static_cast<std::int64_t>(c.windows.size());
        shown.summary = "Papers and notes\nReading the lane layout paper, drafting the summary";
        shown.previewWindows = c.windows;
        CardScene scene({shown, desktop(2, 3, 43)}, 1, c.vertical);
        const Size size = scene.host.fittingSize();
        ViewSurface drawn(size, 2);
        scene.host.host().render(drawn);

        // kept owns the nodes that whole points at, so it must outlive the render below. The root
        // has no parent and starts with false.
        EveryClipKept kept;
        const PlacedNode whole = kept.copy(scene.host.host().tree(), false);
        ViewSurface want(size, 2);
        ViewRenderer::render(want, whole, scene.text);
        // Comparing inside EXPECT_TRUE makes a mismatch print the name of the case and not the
        // contents of both pixel buffers.
        EXPECT_TRUE(drawn.pixels() == want.pixels()) << c.shows;
    }
}

}  // namespace kestrune::minimap_preview_card_view_tests
