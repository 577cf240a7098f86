/*
 * Runs the shortcut-key HUD in a simulated world and checks which caps light up, which title
 * shows, and when. Tests feed modifiers and key presses through the world, advance its clock and
 * then read the view tree of the panel's content. Input reaches the HUD through monitors that
 * exist only between show and hide, so a test has to call show before it sends a key.
 */
#include "Kestrune/Overlays/GhostKeysController.hpp"
#include "Kestrune/Views/UX.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"
#include "tests/Kestrune/Overlays/OverlayScene.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace kestrune {
namespace {

using testing::OverlayScene;

// Key codes name a position on the keyboard, and 0 is the A key of the ANSI layout.
constexpr std::uint16_t keyA = 0;
// Carbon's bit values, command being bit 8 and option bit 11. Held together they are or-ed: 256 |
// 2048 = 2304.
constexpr std::uint32_t carbonCommand = 256, carbonOption = 2048;

struct GhostScene : OverlayScene {
    explicit GhostScene(const std::string& config = "") : OverlayScene(config) {
        ghost = at([&] { return std::make_shared<GhostKeysController>(*context); });
    }
    ~GhostScene() {
        at([&] {
            ghost.reset();
            return true;
        });
    }
    void show() {
        at([&] {
            ghost->show();
            return true;
        });
    }
    // Throws instead of returning null, so a misspelt id fails the test at once and is named. The
    // reference belongs to the current view; look the node up again after a change.
    const PlacedNode& node(const std::string& id) {
        const PlacedNode* placed = ghost->content()->view().find(id);
        if (!placed) throw std::runtime_error("no node " + id);
        return *placed;
    }
    /// Which of ⌃ ⌥ ⇧ ⌘ and the key cap show lit (white text).
    std::string lit() {
        std::string out;
        // The order here is the order of the result, so command and option held together read
        // option first, whichever went down first.
        for (const char* id : {"\u2303", "\u2325", "\u21E7", "\u2318", "key"}) {
            // A cap's label lies two levels below the cap's node. The checked at calls throw if
            // the card loses a level.
            const ViewNode& label = node(std::string("ghost-keys.cap.") + id).node->children.at(0).children.at(0);
            if (label.foreground == UX::white) out += id;
        }
        return out;
    }
    std::string keyLabel() {
        return node("ghost-keys.cap.key").node->children.at(0).children.at(0).text->runs.at(0).text;
    }
    std::string title() { return node("ghost-keys.title").node->text->runs.at(0).text; }

    std::shared_ptr<GhostKeysController> ghost;
};

TEST(GhostKeysHUD, HeldModifiersLightTheirCapsAndOtherFlagsNothing) {
    GhostScene scene;
    scene.show();
    scene.world.holdModifiers(carbonCommand | carbonOption);
    scene.advance(0);
    EXPECT_EQ(scene.lit(), "\u2325\u2318");
    scene.world.holdModifiers(carbonCommand);
    scene.advance(0);
    EXPECT_EQ(scene.lit(), "\u2318");
    scene.world.holdModifiers(0);
    scene.world.keyDown(57);  // Caps Lock
    scene.advance(0);
    EXPECT_EQ(scene.lit(), "");
    // Flags beyond the four modifiers mean nothing.
    EXPECT_EQ(GhostKeysMonitor::modifiersOf((1ULL << 16) | (1ULL << 23) | (1ULL << 21)), KeyModifiers());
}

// The card takes the system's reduce transparency and accent at each build.
TEST(GhostKeysHUD, TheViewReadsReduceTransparencyAndTheAccentOfTheAppearance) {
    GhostScene scene;
    EXPECT_FALSE(scene.at([&] { return scene.ghost->view().reduceTransparency; }));
    Appearance appearance;
    appearance.reduceTransparency = true;
    appearance.accent = SRGBColor{1, 0.5, 0, 1};
    scene.world.setAppearance(appearance);
    const GhostKeysView view = scene.at([&] { return scene.ghost->view(); });
    EXPECT_TRUE(view.reduceTransparency);
    EXPECT_EQ(view.accent, (ViewColor{1, 0.5, 0, 1}));
}

TEST(GhostKeysHUD, APressFlashesForFourTenthsAfterTheLastAndTheLabelStaysUntilHidden) {
    GhostScene scene;
    scene.show();
    EXPECT_EQ(scene.keyLabel(), "\u00B7");
    scene.world.pressKey(keyA, 0);
    scene.advance(0.3);
    EXPECT_EQ(scene.lit(), "key");
    // This second press, at 0.3, restarts the 0.4: at 0.69 the cap is still lit, though the first
    // press alone would have ended at 0.4. At 0.71 it is dark.
    scene.world.pressKey(keyA, 0);
    scene.advance(0.39);
    EXPECT_EQ(scene.lit(), "key");
    EXPECT_EQ(scene.title(), GhostKeysView::holdHint);  // a bare key never shows a title
    scene.advance(0.02);
    EXPECT_EQ(scene.lit(), "");
    EXPECT_EQ(scene.keyLabel(), "A");

    // Hiding forgets the last key, and the next show starts at the dot again.
    scene.at([&] {
        scene.ghost->hide();
        scene.ghost->show();
        return true;
    });
    EXPECT_EQ(scene.keyLabel(), "\u00B7");
}

TEST(GhostKeysHUD, ABoundChordShowsItsTitleWhileItFlashesAndSecureInputSaysSo) {
    GhostScene scene;
    scene.at([&] {
        // Asked with the whole chord: key code and modifiers both have to match, so command with A
        // has a title and A alone has none.
        scene.ghost->commandTitle = [](const KeyChord& chord) -> std::optional<std::string> {
            if (chord == KeyChord{keyA, carbonCommand}) return "Focus Right";
            return std::nullopt;
        };
        scene.ghost->show();
        return true;
    });
    scene.world.holdModifiers(carbonCommand);
    scene.world.keyDown(keyA);
    scene.world.keyUp(keyA);
    scene.advance(0);
    EXPECT_EQ(scene.title(), "Focus Right");
    EXPECT_EQ(scene.node("ghost-keys.title").node->foreground, UX::textPrimary);
    // Past the 0.4 of the flash the hint comes back in the tertiary colour, even though command is
    // still held at this moment.
    scene.advance(0.41);
    EXPECT_EQ(scene.title(), GhostKeysView::holdHint);
    EXPECT_EQ(scene.node("ghost-keys.title").node->foreground, UX::textTertiary);
    scene.world.holdModifiers(0);

    // Under secure input no press reaches the HUD; the 2 s tick finds the hint.
    scene.world.setSecureInput(true);
    // Key 1 and not A, so a label that still reads "A" shows that the press never arrived.
    scene.world.pressKey(1, 0);
    scene.advance(2);
    EXPECT_EQ(scene.lit(), "");
    EXPECT_EQ(scene.keyLabel(), "A");
    EXPECT_EQ(scene.title(), GhostKeysView::secureInputHint);
}

// Monitors only while shown, in order: global flags, local flags, global keys.
TEST(GhostKeysHUD, MonitorsRunOnlyWhileShownAndAnIdleTickHandsNoPixels) {
    GhostScene scene;
    const auto monitorCalls = [&] {
        std::vector<std::string> out;
        // Takes the host's own calls in journal order. The list keeps the scope but not the kind
        // of event, so the two global entries look alike.
        for (const auto& entry : scene.world.journal().entries(scene.host->pid()))
            if (entry.method == "graphics.addMonitor" || entry.method == "graphics.removeMonitor")
                out.push_back(std::string(entry.method) + " " + std::get<std::string>(entry.arguments.at(0).value));
        return out;
    };
    EXPECT_TRUE(monitorCalls().empty());
    scene.show();
    EXPECT_EQ(monitorCalls(), (std::vector<std::string>{"graphics.addMonitor global", "graphics.addMonitor local",
                                                        "graphics.addMonitor global"}));
    // What show handed over is the baseline. The later check is for equality, so even one needless
    // hand-over in a tick fails it.
    const auto handed = scene.calls("panel.setContent");
    EXPECT_GE(handed, 1u);
    scene.advance(4.5);  // two ticks with nothing new
    EXPECT_EQ(scene.calls("panel.setContent"), handed);
    scene.at([&] {
        scene.ghost->hide();
        return true;
    });
    EXPECT_EQ(monitorCalls().size(), 6u);
    EXPECT_FALSE(scene.state(scene.ghost->panel()->id()).visible);
}

// A monitor the platform refuses (no handle) leaves the HUD shown without
// that input: with the global flags monitor refused, what another
// application's user holds lights nothing, while key presses still flash.
TEST(GhostKeysHUD, ARefusedMonitorLeavesItShownWithoutThatInput) {
    GhostScene scene;
    // Refuses the first global request, which is the one for flags, since show adds global flags,
    // local flags and global keys in that order. The later global request succeeds, or the flash
    // at the end could not light.
    ASSERT_TRUE(scene.world.faults().add({"graphics.addMonitor",
                                          {{"scope", "global"}},
                                          sim::FaultEffect::of(sim::FaultEffectKind::null),
                                          1,
                                          0,
                                          {}},
                                         0));
    scene.show();
    EXPECT_TRUE(scene.ghost->visible);
    EXPECT_TRUE(scene.state(scene.ghost->panel()->id()).visible);
    scene.world.holdModifiers(carbonCommand);
    scene.advance(0);
    EXPECT_EQ(scene.lit(), "");
    scene.world.holdModifiers(0);
    scene.world.keyDown(keyA);
    scene.world.keyUp(keyA);
    scene.advance(0);
    EXPECT_EQ(scene.lit(), "key");
    EXPECT_EQ(scene.keyLabel(), "A");
}

// A modifier change draws only the caps it changed, and the panel then shows
// what a whole drawing of the card shows.
TEST(GhostKeysHUD, AModifierChangeRedrawsItsCapAndLooksAsAWholeDrawing) {
    GhostScene scene;
    scene.show();
    scene.world.holdModifiers(carbonCommand);
    scene.advance(0);
    // The second of two changes: it has to draw the option cap and leave the command cap standing
    // as drawn before.
    scene.world.holdModifiers(carbonCommand | carbonOption);
    scene.advance(0);
    EXPECT_EQ(scene.lit(), "\u2325\u2318");
    const bool alike = scene.at([&] {
        // The pixels the panel holds, built up by partial drawing. The other surface gets the same
        // view in one go at the same size and scale, so rows and columns match.
        const ViewSurface* shown = scene.ghost->content()->content().surface();
        if (!shown) return false;
        ViewSurface whole(shown->size(), shown->scale());
        scene.ghost->content()->view().render(whole);
        whole.flush();
        shown->flush();
        // Translucent edges may round a unit apart between the two paths.
        for (int y = 0; y < whole.pixelHeight(); ++y)
            for (int x = 0; x < whole.pixelWidth(); ++x)
                for (int shift = 0; shift < 32; shift += 8) {
                    // Each 32-bit pixel has four 8-bit channels, taken at shifts 0, 8, 16 and 24.
                    // A difference of 2 passes and 3 fails.
                    const int a = static_cast<int>((shown->row(y)[x] >> shift) & 0xff);
                    const int b = static_cast<int>((whole.row(y)[x] >> shift) & 0xff);
                    if (std::abs(a - b) > 2) return false;
                }
        return true;
    });
    EXPECT_TRUE(alike);
}

TEST(GhostKeysHUD, ItSitsAtTheBottomCentreOfTheMainScreenAndTakesNoFocus) {
    GhostScene scene;
    scene.show();
    const PanelId panel = scene.ghost->panel()->id();
    // The panel is 220 wide, so x 610 puts its centre at 720.
    EXPECT_EQ(scene.at([&] { return scene.panels().frame(panel); }), (Rect{610, 184, 220, 78}));
    EXPECT_TRUE(scene.state(panel).visible);
    // Process 501 is still in front: showing the HUD must not activate the HUD's own application.
    EXPECT_EQ(scene.world.state().frontmost, std::optional<Pid>(501));
    // Moved away, then shown again: placed anew.
    scene.at([&] {
        scene.panels().setFrame(panel, {5, 5, 220, 78}, false);
        scene.ghost->hide();
        scene.ghost->show();
        return true;
    });
    EXPECT_EQ(scene.at([&] { return scene.panels().frame(panel); }), (Rect{610, 184, 220, 78}));
}

// The value has to be a boolean: neither a missing key nor the string "true" turns the HUD on.
TEST(GhostKeysHUD, TheConfigurationShowsItOnlyForAnExplicitTrue) {
    const struct {
        const char* config;
        bool shown;
    } cases[] = {
        {"", false},
        {"[general]\nshow-shortcut-keys = \"true\"\n", false},
        {"[general]\nshow-shortcut-keys = false\n", false},
        {"[general]\nshow-shortcut-keys = true\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        GhostScene scene(c.config);
        scene.at([&] {
            scene.ghost->applyConfiguration();
            return true;
        });
        EXPECT_EQ(scene.ghost->visible, c.shown);
    }
}

TEST(GhostKeysHUD, TurningItOnStoresTrue) {
    GhostScene scene;
    scene.at([&] {
        scene.ghost->setShowShortcutKeys(true);
        // Repeats the value to show that the call sets it and does not toggle.
        scene.ghost->setShowShortcutKeys(true);
        return true;
    });
    EXPECT_TRUE(scene.ghost->visible);
    const bool stored = scene.at([&] {
        // The entry has to be explicit as well as true, so a value that is merely a default does
        // not count as stored.
        const auto read = ConfigKeyPath::get(scene.context->configStore().config, GhostKeysController::configKey);
        return read && read->explicit_ && read->value.boolValue() == std::optional<bool>(true);
    });
    EXPECT_TRUE(stored);
}

}  // namespace
}  // namespace kestrune
