/*
 * Checks text selection at three levels. Measured lines of text are asked which byte a point falls
 * on and which word holds it. Then a bare host and a ViewTextSelection are fed pointer events
 * directly, and the selected text and the pixels are compared. Last, a whole window in a simulated
 * desktop gets real clicks, drags and key chords, and the pasteboard tells what was chosen.
 * Positions in the text are byte offsets throughout, turned into points by measuring the laid-out
 * glyphs, so the tests depend on no fixed glyph widths.
 */
#include "Kestrune/Views/TextSystem.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewLayout.hpp"
#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewProbe.hpp"
#include "Kestrune/Views/ViewRenderer.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "Kestrune/Views/ViewTextField.hpp"
#include "Kestrune/Views/ViewTextSelection.hpp"
#include "Kestrune/Views/ViewWindowHost.hpp"
#include "Platform/HotKeys/HotKeyTypes.hpp"
#include "tests/Kestrune/DisplayModel/DisplayWorld.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

// Selectable text: where a point falls among the glyphs, a press and drag,
// a double click, Select All and Copy in a window of the simulated Mac, a
// click elsewhere, and the selection drawn behind the glyphs while a text
// with nothing selected draws as a plain one.

namespace kestrune {
namespace {

ViewText selectionLine(const std::string& text) { return ViewText{{TextRun{text, 13}}, std::nullopt}; }

TEST(TextSystemHits, PointsFallOnTheNearestBoundaryAndWordsAreTheTextSystems) {
    TextSystem text;
    const ViewText line = selectionLine("hello world");
    const TextMetrics metrics = text.measure(line);
    EXPECT_EQ(text.plainText(line), "hello world");

    // Eleven bytes are the whole line, so its range must be a single rectangle as large as the
    // measured text. The count is asserted, not just expected, because the lines after it index
    // the first element. A range that starts where it ends, such as 4 to 4, gives no rectangle at
    // all, not one of zero width.
    const auto all = text.rangeRects(line, 0, 11);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_NEAR(all[0].minX(), 0, 0.01);
    EXPECT_NEAR(all[0].width(), metrics.width, 0.01);
    EXPECT_NEAR(all[0].height(), metrics.height, 0.01);
    EXPECT_TRUE(text.rangeRects(line, 4, 4).empty());

    // Byte 0 is the "h" and byte 6 the "w", after the five letters of "hello" and a space. Their
    // rectangles give the table its x values, so the quarter and three-quarter points stay in the
    // right half of the glyph whatever font is used.
    const Rect h = text.rangeRects(line, 0, 1).at(0);
    const Rect w = text.rangeRects(line, 6, 7).at(0);
    const double middle = metrics.height / 2;
    const struct {
        double x;
        double y;
        std::size_t index;
    } points[] = {
        {-20, middle, 0},                         // before the text: its start
        {h.minX() + h.width() * 0.25, middle, 0},  // a glyph's leading half
        {h.minX() + h.width() * 0.75, middle, 1},  // its trailing half
        {w.minX() + 0.5, -40, 6},                 // above the line: the line all the same
        {metrics.width + 50, middle, 11},         // past the end: the end
    };
    for (const auto& point : points) EXPECT_EQ(text.characterIndex(line, {point.x, point.y}), point.index) << point.x;

    // The accented letter takes two bytes, 3 and 4, so the first word ends at 5 and not at 4. The
    // space is a range of its own, 5 to 6, and "au" is 6 to 8. The text is 13 bytes long though it
    // has 12 characters; index 13 is its end and gives the empty range 13 to 13.
    const ViewText accented = selectionLine("caf\xC3\xA9 au lait");
    const struct {
        std::size_t index;
        std::pair<std::size_t, std::size_t> word;
    } words[] = {{1, {0, 5}}, {3, {0, 5}}, {5, {5, 6}}, {7, {6, 8}}, {13, {13, 13}}};
    for (const auto& word : words) EXPECT_EQ(text.wordRange(accented, word.index), word.word) << word.index;
    EXPECT_EQ(text.characterIndex(accented, {text.measure(accented).width + 1, 1}), 13u) << "bytes, not characters";

    // The one bad byte becomes the three bytes of U+FFFD, so the plain text is four bytes long
    // where the input had two. Offsets therefore have to be counted in the plain text, not in the
    // string handed in.
    EXPECT_EQ(text.plainText(selectionLine("a\xFF")), "a\xEF\xBF\xBD") << "a bad byte is laid out as U+FFFD";
}

/// A tree of a selectable line and a plain one, drawn through a host that
/// decorates it as a window does.
struct SelectionTree {
    TextSystem text;
    // The selection and the host below both take the text system, so it is declared before them:
    // members are built in the order of declaration and destroyed in reverse.
    ViewTextSelection selection{text};
    ViewColor highlight = ViewPalette::of(ViewEnvironment()).selectedTextBackground;
    bool selectable = true;
    ViewHost host{text, [] { return 0.0; }};

    SelectionTree() {
        // The builder keeps a pointer to this struct and reads the selectable flag on each build.
        // A test that changes the flag sees no effect until it calls rebuild, and the struct must
        // not be moved or copied once built.
        host.setRoot(
            [this] {
                ViewNode root;
                root.kind = ViewNode::Kind::vstack;
                root.padding = EdgeInsets{10, 10, 10, 10};
                root.spacing = 8;
                root.alignment = ViewNode::Alignment::topLeading;
                root.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 0, ViewColor{1, 1, 1, 1}, std::nullopt, 0, {}});
                for (const char* id : {"line", "other"}) {
                    ViewNode line;
                    line.kind = ViewNode::Kind::text;
                    line.id = id;
                    line.text = selectionLine(std::string(id) == "line" ? "alpha beta gamma" : "elsewhere");
                    line.foreground = ViewColor{0, 0, 0, 1};
                    line.selectable = selectable && std::string(id) == "line";
                    root.children.push_back(std::move(line));
                }
                // Decorating comes last, when both lines are already children of the root, and it
                // changes the tree in place before the host gets it. It runs on each build, which
                // is how a new selection comes to be drawn and how a line that is no longer
                // selectable loses its own.
                selection.decorate(root, highlight);
                return root;
            },
            240);
    }
    /// The point of the line's text at this byte's leading edge, a little inside.
    Point at(std::size_t index) {
        const PlacedNode* line = host.find("line");
        const ViewText& shown = *line->node->text;
        // Half a point inside the glyph lies in its leading half, so the point resolves to the
        // index itself. At the end of the text there is no glyph to measure, so the point is taken
        // half a point before the full width, in the last glyph's trailing half: index 16 of
        // "alpha beta gamma" gives the end.
        const double x = index < text.plainText(shown).size() ? text.rangeRects(shown, index, index + 1).at(0).minX() + 0.5
                                                              : text.measure(shown).width - 0.5;
        return {line->frame.minX() + x, line->frame.midY()};
    }
    bool send(PanelPointerEvent::Kind kind, Point location, std::int64_t clicks = 1) {
        // The event is handled against the tree as it now stands, and only then is the host
        // rebuilt, so that the next point, lookup or render sees the selection it made. The result
        // tells whether the selection took the event; false means it is left to the tree.
        const bool took = selection.handle(PanelPointerEvent{kind, location, 0, clicks}, host);
        host.rebuild();
        return took;
    }
    std::vector<std::uint32_t> pixels() {
        ViewSurface surface({240, 60}, 1);
        host.render(surface);
        return surface.pixels();
    }
};

TEST(ViewTextSelection, APressAndDragSelectsTheCharactersBetweenAndIsDrawnBehindTheGlyphs) {
    SelectionTree tree;
    const auto plain = tree.pixels();
    tree.selectable = false;
    tree.host.rebuild();
    EXPECT_EQ(tree.pixels(), plain) << "with nothing selected a selectable text draws as a plain one";
    tree.selectable = true;
    tree.host.rebuild();

    using Kind = PanelPointerEvent::Kind;
    EXPECT_TRUE(tree.send(Kind::leftDown, tree.at(6)));
    EXPECT_EQ(tree.pixels(), plain) << "a press alone places the insertion point and draws nothing";
    // Both drags extend from the press at byte 6. The second one moves the end from 8 to 10, which
    // is the space after the word, so bytes 6 to 10 are chosen: "beta".
    EXPECT_TRUE(tree.send(Kind::leftDragged, tree.at(8)));
    EXPECT_TRUE(tree.send(Kind::leftDragged, tree.at(10)));
    EXPECT_TRUE(tree.send(Kind::leftUp, tree.at(10)));
    EXPECT_EQ(tree.selection.selectedText(), "beta");

    // Over the top of "e", which rises less than the line: the highlight; before "beta", the background.
    ViewSurface surface({240, 60}, 1);
    tree.host.render(surface);
    surface.flush();
    const PlacedNode* line = tree.host.find("line");
    const Rect e = tree.text.rangeRects(*line->node->text, 7, 8).at(0);
    const Rect beta = tree.text.rangeRects(*line->node->text, 6, 10).at(0);
    const auto pixel = [&](double x) {
        return surface.row(static_cast<int>(std::floor(line->frame.minY() + 1)))[static_cast<int>(
            std::floor(line->frame.minX() + x))];
    };
    // The expected pixel is built as alpha, red, green and blue from the top byte down. A channel
    // of 0.5 gives 127.5 and rounds to 128. The comparison is exact, so the highlight has to cover
    // the white background fully, with no glyph edge mixed in.
    const auto channel = [](double value) { return static_cast<std::uint32_t>(std::lround(value * 255)); };
    const std::uint32_t highlight = 0xff000000u | channel(tree.highlight.red) << 16 | channel(tree.highlight.green) << 8 |
                                    channel(tree.highlight.blue);
    EXPECT_EQ(pixel(e.midX()), highlight) << "the selection is filled in the selected-text colour";
    EXPECT_EQ(pixel(beta.minX() - 3), 0xffffffffu) << "nothing before it";

    // A drag back past the press selects backwards; a double click, a word.
    tree.send(Kind::leftDown, tree.at(6));
    // The press stays the fixed end: from byte 6 back to byte 0 takes in the space at byte 5,
    // hence the trailing blank in the expected text.
    tree.send(Kind::leftDragged, tree.at(0));
    tree.send(Kind::leftUp, tree.at(0));
    EXPECT_EQ(tree.selection.selectedText(), "alpha ");
    tree.send(Kind::leftDown, tree.at(13), 1);
    tree.send(Kind::leftUp, tree.at(13), 1);
    EXPECT_EQ(tree.selection.selectedText(), std::nullopt);
    // Byte 13 lies in "gamma", bytes 11 to 16. The drag goes on to byte 1 in "alpha", which would
    // stretch a single click's selection over nearly the whole line.
    tree.send(Kind::leftDown, tree.at(13), 2);
    tree.send(Kind::leftDragged, tree.at(1), 2);
    tree.send(Kind::leftUp, tree.at(1), 2);
    EXPECT_EQ(tree.selection.selectedText(), "gamma") << "a double click's drag keeps the word";
    EXPECT_TRUE(tree.selection.selectAll());
    EXPECT_EQ(tree.selection.selectedText(), "alpha beta gamma");

    // A press elsewhere clears it and goes on to the tree.
    const PlacedNode* other = tree.host.find("other");
    EXPECT_FALSE(tree.send(Kind::leftDown, {other->frame.midX(), other->frame.midY()}));
    EXPECT_EQ(tree.selection.selection(), std::nullopt);
    EXPECT_FALSE(tree.selection.selectAll()) << "no selectable text was pressed last";
    EXPECT_EQ(tree.pixels(), plain);
}

TEST(ViewTextSelection, ATextThatChangesOrLeavesTheTreeLosesItsSelection) {
    SelectionTree tree;
    using Kind = PanelPointerEvent::Kind;
    tree.send(Kind::leftDown, tree.at(0));
    tree.send(Kind::leftDragged, tree.at(5));
    ASSERT_EQ(tree.selection.selectedText(), "alpha");
    // The line stays in the tree and only its flag changes, so the rebuild alone must drop the
    // selection. The drag that follows still belongs to the press made before, and must not start
    // a new selection from it.
    tree.selectable = false;
    tree.host.rebuild();
    EXPECT_EQ(tree.selection.selection(), std::nullopt) << "no longer selectable";
    tree.send(Kind::leftDragged, tree.at(8));
    EXPECT_EQ(tree.selection.selection(), std::nullopt) << "the rest of the press selects nothing";
}

constexpr const char* selectionScenario = R"({"format": 1, "os": {"major": 15, "minor": 0},
  "displays": [{"id": 1, "uuid": "A", "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1]}],
  "apps": [{"pid": 501, "bundle": "com.example.editor", "name": "Editor", "windows": [
    {"id": 101, "title": "a", "frame": [10, 40, 400, 300], "spaces": [1]}]}]})";

/// A window of the program at (100, 60) from the top-left corner: a
/// selectable line, a plain one and a text field, with the Edit menu's
/// Copy and Select All as the program installs them.
struct SelectionWindow : testing::DisplayWorld {
    std::unique_ptr<ViewWindowHost> window;
    std::string name = "Desk";
    bool nameFocused = false;

    SelectionWindow() : DisplayWorld(selectionScenario) {
        run([&] {
            // The panel's frame is measured from the bottom of the 900-point display, while clicks
            // are measured from the top. A window 120 high whose top is 60 down has its bottom
            // edge at 900 - 60 - 120 = 720. The two helpers that give screen points add the same
            // 100 and 60, so these numbers must change together.
            PanelOptions options{"Selection", {100, 900 - 60 - 120, 300, 120}};
            options.titled = true;
            options.fullSizeContentView = true;
            options.titlebarTransparent = true;
            window = std::make_unique<ViewWindowHost>(*context, options, [this](const ViewEnvironment& environment) {
                ViewNode root;
                root.kind = ViewNode::Kind::vstack;
                root.padding = EdgeInsets{30, 10, 10, 10};
                root.spacing = 8;
                root.alignment = ViewNode::Alignment::topLeading;
                for (const char* id : {"line", "other"}) {
                    ViewNode line;
                    line.kind = ViewNode::Kind::text;
                    line.id = id;
                    line.text = selectionLine(std::string(id) == "line" ? "alpha beta gamma" : "elsewhere");
                    line.selectable = std::string(id) == "line";
                    root.children.push_back(std::move(line));
                }
                ViewTextField field;
                field.id = "field";
                // The bindings refer to the fixture's own members, so the test can read from them
                // what was typed and whether the field has the focus.
                field.binding = ViewBinding<std::string>::of(name);
                field.focus = ViewBinding<bool>::of(nameFocused);
                root.children.push_back(field.node(environment));
                return root;
            });
            MenuItemDescription copy;
            copy.title = "Copy";
            copy.action = "copy:";
            copy.keyEquivalent = "c";
            MenuItemDescription selectAll = copy;
            selectAll.title = "Select All";
            selectAll.action = "selectAll:";
            selectAll.keyEquivalent = "a";
            MenuItemDescription edit;
            edit.title = "Edit";
            edit.submenu = {copy, selectAll};
            Panels& panels = host->panels();
            panels.setMainMenu(MenuDescription{{edit}});
            host->workspace().activate(host->pid(), 0);
            panels.makeKey(window->panel());
            panels.orderFront(window->panel());
            return true;
        });
    }
    ~SelectionWindow() {
        // The window goes first, inside run like the rest of the work on it. Its builder refers to
        // the name and focus members, which are declared after it and would otherwise be destroyed
        // before it.
        run([&] {
            window.reset();
            return true;
        });
    }
    /// The screen point (top-left) at a byte's glyph of the line, a little inside its leading edge.
    Point at(std::size_t index) {
        // Only a point, copied out, leaves the call, never a pointer into the tree. There is no
        // branch for the end of the text here, so the index must be that of a byte before it.
        return run([&] {
            const PlacedNode* line = window->view().find("line");
            const ViewText& shown = *line->node->text;
            const Rect glyph = context->textSystem().rangeRects(shown, index, index + 1).at(0);
            return Point{100 + line->frame.minX() + glyph.minX() + 0.5, 60 + line->frame.midY()};
        });
    }
    Point centre(const std::string& id) {
        return run([&] {
            const Rect frame = window->view().find(id)->frame;
            return Point{100 + frame.midX(), 60 + frame.midY()};
        });
    }
    void copy() {
        world.pressKey(8, carbonModifier::command);
        world.runUntilIdle();
    }
};

TEST(ViewTextSelectionInAWindow, DragDoubleClickAndSelectAllCopyWhatTheyChoseAndAClickElsewhereClearsIt) {
    SelectionWindow scene;
    scene.world.drag(scene.at(6), scene.at(10), 0);
    scene.world.runUntilIdle();
    scene.copy();
    EXPECT_EQ(scene.world.pasteboard(), "beta");
    EXPECT_TRUE(scene.run([&] { return bool(scene.window->view().find("line")->node->paths); })) << "drawn";

    // The same spot is clicked with a count of one and then two, as a double click arrives. Byte
    // 12 is inside "gamma". These clicks also make the line the text last pressed, which Select
    // All relies on next.
    scene.world.click(scene.at(12), false, 0, 1);
    scene.world.click(scene.at(12), false, 0, 2);
    scene.world.runUntilIdle();
    scene.copy();
    EXPECT_EQ(scene.world.pasteboard(), "gamma");

    scene.world.pressKey(0, carbonModifier::command);  // ⌘A
    scene.world.runUntilIdle();
    scene.copy();
    EXPECT_EQ(scene.world.pasteboard(), "alpha beta gamma");

    // The field takes the focus back; the selection is gone and Copy copies nothing.
    scene.world.click(scene.centre("field"), false, 0, 1);
    scene.world.runUntilIdle();
    EXPECT_TRUE(scene.nameFocused);
    EXPECT_FALSE(scene.run([&] { return bool(scene.window->view().find("line")->node->paths); }));
    // The count is taken before the chords, since comparing the text alone would miss a copy that
    // wrote the same words again.
    const auto changes = scene.world.pasteboardChangeCount();
    scene.copy();
    scene.world.pressKey(0, carbonModifier::command);
    scene.world.runUntilIdle();
    EXPECT_EQ(scene.world.pasteboardChangeCount(), changes);
    EXPECT_EQ(scene.name, "Desk") << "the Edit menu's chords type nothing";

    // A press on the selectable text takes the focus from the field.
    scene.world.click(scene.at(0), false, 0, 1);
    scene.world.runUntilIdle();
    EXPECT_FALSE(scene.nameFocused);
}

}  // namespace
}  // namespace kestrune
