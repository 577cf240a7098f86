/*
 * Runs a finish card, its backdrop and a keybinding store inside a simulated display world, then
 * checks them from two sides: the view through a ViewProbe and the windows through the world. Data
 * flows from finishConfig into the KeybindingStore, through FinishRow::rows into plain rows, and
 * from these into the card's show. The scene builds, shows and drops its objects inside run, while
 * world.advance moves the clock between steps. The spokenChord test stands apart and needs no
 * scene.
 */
#include "Kestrune/Keybindings/KeybindingStore.hpp"
#include "Kestrune/Onboarding/FinishRow.hpp"
#include "Kestrune/Onboarding/FinishView.hpp"
#include "Kestrune/Onboarding/FinishWindowController.hpp"
#include "Kestrune/Onboarding/OnboardingBackdrop.hpp"
#include "Kestrune/Onboarding/SpokenChord.hpp"
#include "Kestrune/Views/ViewProbe.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "Kestrune/Views/ViewWindowHost.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"
#include "tests/Kestrune/DisplayModel/DisplayWorld.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <filesystem>

// The finish card: its rows from the lessons shown and the keys bound now,
// the card over the backdrop, its dismissal, its picture; and how a chord
// is spoken.

namespace kestrune {
namespace {

constexpr const char* finishScenario = R"({"format": 1, "os": {"major": 15, "minor": 0},
  "displays": [{"id": 1, "uuid": "A", "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1]}],
  "apps": [{"pid": 501, "bundle": "com.example.editor", "name": "Editor", "windows": [
    {"id": 101, "title": "a", "frame": [10, 40, 600, 400], "spaces": [1]}]}]})";

// Two chords for scrollLeft (the first counts), none for the overview.
constexpr const char* finishConfig =
    "[keybindings.overrides]\nscrollLeft = [\"ctrl-alt-cmd-j\", \"ctrl-alt-cmd-k\"]\ntoggleZoomOverview = []\n";

struct FinishScene : testing::DisplayWorld {
    std::shared_ptr<KeybindingStore> keybindings;
    std::shared_ptr<OnboardingBackdrop> backdrop;
    std::unique_ptr<FinishWindowController> card;

    FinishScene() : DisplayWorld(finishScenario, finishConfig) {
        run([&] {
            keybindings = KeybindingStore::create(context->sharedConfigStore());
            backdrop = std::make_shared<OnboardingBackdrop>(*context);
            card = std::make_unique<FinishWindowController>(*context, backdrop);
            return true;
        });
    }
    ~FinishScene() {
        // The card goes before the backdrop it was built on, and all three are let go inside run
        // while the DisplayWorld base is still alive. Left to the members' own destructors, this
        // would happen outside run.
        run([&] {
            card.reset();
            backdrop.reset();
            keybindings.reset();
            return true;
        });
    }
    std::string first(const char* command) {
        // Needs a known command id with at least one chord. toggleZoomOverview, bound to an empty
        // list in finishConfig, would leave front() nothing to return.
        return keybindings->effectiveChords(*CommandIdentity::fromID(command)).front().displayString();
    }
    std::vector<FinishRow> rows() {
        return run([&] {
            // Rows keep the order of these ids and an unknown one takes no place, so resize is
            // rows[1] and switcher is rows[4].
            return FinishRow::rows({"moveAlong", "nope", "resize", "overview", "strips", "switcher"}, *keybindings);
        });
    }
    void show() {
        const auto shown = rows();
        run([&] {
            card->show(shown);
            return true;
        });
    }
    ViewProbe probe() { return ViewProbe(card->hosting()->view(), &card->hosting()->focusChain()); }
};

TEST(FinishCard, RowsNameTheLessonsShownWithTheKeysBoundNow) {
    FinishScene scene;
    const auto rows = scene.rows();
    ASSERT_EQ(rows.size(), 5u) << "the unknown id gives no row";
    // scrollLeft has two chords in finishConfig but only the first is listed, so J appears and K
    // doesn't. A space joins it to the first chord of scrollRight, which has no override.
    EXPECT_EQ(rows[0], (FinishRow{"moveAlong", "Move along the Strip", "rectangle.split.3x1",
                                  "⌃⌥⌘J " + scene.first("scrollRight")}));
    EXPECT_EQ(rows[1].symbol, "arrow.left.and.right.square");
    EXPECT_EQ(rows[1].keys, scene.first("shrinkWidth") + " " + scene.first("growWidth"));
    // The empty override list gives empty keys here; the words "No shortcut" come in only when the
    // view shows the row.
    EXPECT_EQ(rows[2], (FinishRow{"overview", "See the whole Desktop", "square.grid.2x2", ""}));
    EXPECT_EQ(rows[3].symbol, "rectangle.split.1x2");
    EXPECT_EQ(rows[4].symbol, "magnifyingglass");
}

TEST(FinishCard, ShowsOverTheBackdropAndDoneOrCloseRemovesBoth) {
    FinishScene scene;
    scene.show();
    scene.show();
    scene.world.advance(0.5);
    const std::size_t shown = scene.run([&] {
        std::size_t visible = 0;
        // The size tells the card from the backdrop's windows, which belong to the program too.
        // Had the first card stayed up, this would count 2.
        for (const OwnWindow& window : scene.host->panels().ownWindows())
            visible += window.visible && window.frame.size == FinishWindowController::contentSize;
        return visible;
    });
    EXPECT_EQ(shown, 1u) << "a second show replaces the card";
    EXPECT_EQ(scene.backdrop->layer(), OnboardingBackdrop::Layer::front);
    scene.run([&] {
        ViewProbe probe = scene.probe();
        EXPECT_EQ(probe.text("finish.title"), "Kestrune is ready");
        EXPECT_EQ(probe.text("finish.subtitle"), FinishView::subtitle);
        EXPECT_EQ(probe.text(FinishView::rowID("overview") + ".keys"), "No shortcut");
        const PlacedNode* line = probe.byID(FinishView::rowID("overview"));
        // The row is one accessibility element: its label joins title and keys with a comma, and
        // its children aren't kept. The null test comes first so that a missing row fails the
        // check instead of being dereferenced.
        EXPECT_TRUE(line && line->node->accessibility.label == "See the whole Desktop, No shortcut" &&
                    !line->node->accessibility.childrenKept);
        EXPECT_EQ(probe.keyRole(FinishView::doneID), ViewKeyRole::defaultAction);
        EXPECT_TRUE(probe.focused(FinishView::doneID));
        EXPECT_TRUE(probe.pressReturn());
        return true;
    });
    scene.world.advance(0.5);
    EXPECT_FALSE(scene.card->window);
    EXPECT_FALSE(scene.backdrop->layer());

    // The same card and backdrop are shown again after a dismissal, so this also proves that they
    // can be reused. The window number must be read while the card is up, as window is empty
    // afterwards.
    scene.show();
    const WindowNumber number = scene.run([&] { return scene.host->panels().windowNumber(*scene.card->window); });
    EXPECT_TRUE(scene.world.pressCloseButton(number));
    scene.world.advance(0.5);
    EXPECT_FALSE(scene.card->window);
    EXPECT_FALSE(scene.backdrop->layer());
}

TEST(FinishCard, ThePicture) {
    FinishScene scene;
    scene.show();
    scene.run([&] {
        ViewSurface surface(FinishWindowController::contentSize, 1);
        // The card's view is drawn straight into a surface of its own size, so the backdrop isn't
        // in the picture. The rows carry the chords from finishConfig, so a change there changes
        // the drawing as well.
        scene.card->hosting()->view().render(surface);
        expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/Onboarding/golden/finish.png");
        return true;
    });
}

TEST(SpokenChord, NamesTheModifiersInOrderThenTheKey) {
    const std::uint32_t all = KeyModifiers::controlBit | KeyModifiers::optionBit | KeyModifiers::shiftBit | KeyModifiers::commandBit;
    const struct {
        KeyChord chord;
        const char* spoken;
    } cases[] = {
        {{123, all}, "Control Option Shift Command Left Arrow"},
        {{124, KeyModifiers::commandBit}, "Command Right Arrow"},
        {{126, 0}, "Up Arrow"},
        {{125, KeyModifiers::optionBit | 1u << 16}, "Option Down Arrow"},
        {{48, 0}, "Tab"},
        {{36, 0}, "Return"},
        {{49, KeyModifiers::shiftBit}, "Shift Space"},
        {{24, 0}, "Equals"},
        {{27, 0}, "Minus"},
    };
    // The Down Arrow case sets a further bit, 1u << 16 or 65536, beside the option bit (the shift
    // binds before the |), and that bit must add no word.
    for (const auto& c : cases) EXPECT_EQ(spokenChord(c.chord), c.spoken);
    // Keys without a spoken name of their own fall back to KeyChord::keyLabel, still after the
    // modifiers. With no modifiers the label stands alone, without a leading space.
    EXPECT_EQ(spokenChord({0, KeyModifiers::controlBit}), "Control " + KeyChord::keyLabel(0));
    EXPECT_EQ(spokenChord({999, 0}), KeyChord::keyLabel(999));
}

}  // namespace
}  // namespace kestrune
