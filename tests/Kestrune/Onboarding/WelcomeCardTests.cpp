/*
 * Checks the welcome card at two levels: first the plain function that turns a window list into
 * outlines, then the whole card inside a simulated display world. For the second, a scene builds
 * settings, backdrop and card on the main queue; a test shows the card, moves the virtual clock or
 * presses a control, and reads the view tree through a probe. View reads go through a helper that
 * queues the work and advances the clock by zero to run it. Backdrop steps and the card's
 * callbacks land in one shared log, which the tests search by exact text.
 */
#include "Kestrune/Onboarding/OnboardingBackdrop.hpp"
#include "Kestrune/Onboarding/StripPicture.hpp"
#include "Kestrune/Onboarding/WelcomeView.hpp"
#include "Kestrune/Onboarding/WelcomeWindowController.hpp"
#include "Kestrune/Onboarding/WelcomeWindowOutline.hpp"
#include "Kestrune/Store/Settings.hpp"
#include "Kestrune/Views/ViewProbe.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "Kestrune/Views/ViewWindowHost.hpp"
#include "tests/Kestrune/DisplayModel/DisplayWorld.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

// The welcome card: the outlines it takes from the window list, its moving
// picture on the virtual clock, its texts and controls, the Scratchpad
// checkbox, exactly one callback per showing, and its pictures.

namespace kestrune {
namespace {

// Passed as the program's own process in the outline cases: a row owned by 900 must be dropped,
// while 501, used for the other rows, stands for another program.
constexpr Pid ownPid = 900;

// Layer and name are taken as PlistValue so that a case can pass a value of the wrong kind, such
// as a string layer or a numeric name. The bounds come as a whole dictionary so that a case can
// leave a key out.
PlistValue listedWindow(PlistValue layer, Pid pid, PlistValue name, PlistDictionary bounds) {
    return PlistValue(PlistDictionary{{"kCGWindowLayer", std::move(layer)},
                                      {"kCGWindowOwnerPID", PlistValue(std::int64_t{pid})},
                                      {"kCGWindowOwnerName", std::move(name)},
                                      {"kCGWindowBounds", PlistValue(std::move(bounds))}});
}

// A row that passes the layer and owner checks (layer 0, process 501), so that its name, x, width
// and height alone decide what becomes of it.
PlistValue usableOutlineRow(const char* name, double x, double width, double height = 500) {
    return listedWindow(PlistValue(0), 501, PlistValue(name),
                        PlistDictionary{{"X", PlistValue(x)}, {"Y", PlistValue(0.0)}, {"Width", PlistValue(width)},
                                        {"Height", PlistValue(height)}});
}

// Reduces outlines to name and width for comparison. It also checks on the way that the ids run 0,
// 1, 2… in the final order, so every test that calls it checks the numbering too.
std::vector<std::pair<std::string, double>> named(const std::vector<WelcomeWindowOutline>& outlines) {
    std::vector<std::pair<std::string, double>> out;
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        EXPECT_EQ(outlines[i].id, static_cast<int>(i));
        out.emplace_back(outlines[i].appName, outlines[i].width);
    }
    return out;
}

using Named = std::vector<std::pair<std::string, double>>;

TEST(WelcomeCard, OutlinesFromTheWindowList) {
    // An infinite width must reject its row, while the finite 1e300 in the same case is accepted
    // and cut down to 200.
    const double inf = std::numeric_limits<double>::infinity();
    // Expected whenever no usable row is left, whether the list is missing, of another kind, or
    // has had all its rows rejected: three unnamed outlines of 150, so the picture is never empty.
    const Named placeholders{{"", 150}, {"", 150}, {"", 150}};
    // Width is a sixth of the window's, held within 120 and 200: 600 gives 100 and so 120, 900
    // gives 150, 1500 gives 250 and so 200. For order, the case of seven drops "back", the last
    // row, even though its x of 50 would sort second. The other six sort to g, a, b, c, f, d, with
    // b before c at the same x as in the list, and are then turned until the front-most, f, leads:
    // f, d, g, a, b, c.
    const struct {
        const char* name;
        // Empty stands for no window list at all, which is a different input from a list whose
        // value is not an array.
        std::optional<PlistValue> list;
        Named expected;
    } cases[] = {
        {"widths a sixth, within 120…200", PlistValue(PlistArray{usableOutlineRow("A", 0, 600), usableOutlineRow("B", 700, 900), usableOutlineRow("C", 1700, 1500)}),
         {{"A", 120}, {"B", 150}, {"C", 200}}},
        {"too narrow or too low, off the normal layer, the program's own: none",
         PlistValue(PlistArray{usableOutlineRow("narrow", 0, 159), usableOutlineRow("low", 0, 600, 119),
                               listedWindow(PlistValue(3), 501, PlistValue("menu"),
                                            {{"X", PlistValue(0.0)}, {"Width", PlistValue(600.0)}, {"Height", PlistValue(500.0)}}),
                               listedWindow(PlistValue(0), ownPid, PlistValue("Kestrune"),
                                            {{"X", PlistValue(0.0)}, {"Width", PlistValue(600.0)}, {"Height", PlistValue(500.0)}})}),
         placeholders},
        {"values of another kind reject their row",
         PlistValue(PlistArray{listedWindow(PlistValue("0"), 501, PlistValue("A"),
                                            {{"Width", PlistValue(600.0)}, {"Height", PlistValue(500.0)}}),
                               listedWindow(PlistValue(0), 501, PlistValue(7),
                                            {{"Width", PlistValue(600.0)}, {"Height", PlistValue(500.0)}}),
                               listedWindow(PlistValue(0), 501, PlistValue("B"),
                                            {{"Width", PlistValue("600")}, {"Height", PlistValue(500.0)}}),
                               usableOutlineRow("infinite", 0, inf), usableOutlineRow("negative", 0, -900), usableOutlineRow("huge", 10, 1e300),
                               PlistValue("not a window")}),
         {{"huge", 200}}},
        {"no X counts as 0", PlistValue(PlistArray{usableOutlineRow("right", 50, 600),
                                                   listedWindow(PlistValue(0), 501, PlistValue("left"),
                                                                {{"Width", PlistValue(600.0)}, {"Height", PlistValue(500.0)}})}),
         // Sorted left, then turned so that the front-most ("right") leads.
         {{"right", 120}, {"left", 120}}},
        {"seven: the six front-most, sorted by x and turned to the front-most",
         PlistValue(PlistArray{usableOutlineRow("f", 500, 900), usableOutlineRow("a", 100, 900), usableOutlineRow("g", 0, 900), usableOutlineRow("b", 300, 900),
                               usableOutlineRow("c", 300, 900), usableOutlineRow("d", 900, 900), usableOutlineRow("back", 50, 900)}),
         {{"f", 150}, {"d", 150}, {"g", 150}, {"a", 150}, {"b", 150}, {"c", 150}}},
        {"no list", std::nullopt, placeholders},
        {"a list of another kind", PlistValue("windows"), placeholders},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(named(welcomeWindowOutlines(c.list, ownPid)), c.expected);
    }
}

// Three windows 600, 900 and 1500 wide, left to right, the first front-most.
constexpr const char* welcomeScenario = R"({"format": 1, "os": {"major": 15, "minor": 0},
  "displays": [{"id": 1, "uuid": "A", "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1]}],
  "apps": [
    {"pid": 501, "bundle": "com.example.mail", "name": "Mail", "windows": [
      {"id": 101, "title": "a", "frame": [10, 40, 600, 400], "spaces": [1]}]},
    {"pid": 502, "bundle": "com.example.notes", "name": "Notes", "windows": [
      {"id": 102, "title": "b", "frame": [300, 40, 900, 500], "spaces": [1]}]},
    {"pid": 503, "bundle": "com.example.editor", "name": "Editor", "windows": [
      {"id": 103, "title": "c", "frame": [800, 40, 1500, 600], "spaces": [1]}]}]})";

// Owns the card and what it is built from, and records what comes out of it. Tests change
// setterAnswer to choose how the checkbox setter replies.
struct WelcomeScene : testing::DisplayWorld {
    std::unique_ptr<Settings> settings;
    std::shared_ptr<OnboardingBackdrop> backdrop;
    std::unique_ptr<WelcomeWindowController> card;
    std::vector<std::string> calls;
    std::vector<bool> setterCalls;
    bool setterAnswer = true;

    // Everything is built in one main queue block. The two callbacks look at the card's window
    // when they are called and add " while shown" if it still exists, so a callback made too early
    // leaves a different string and fails the exact counts of "start" and "skip".
    explicit WelcomeScene(const std::string& scenario = welcomeScenario) : DisplayWorld(scenario) {
        run([&] {
            settings = std::make_unique<Settings>(context->sharedConfigStore(), host->defaults().userDefaults().standard());
            backdrop = std::make_shared<OnboardingBackdrop>(*context);
            // Backdrop steps go into the same log as the callbacks; one test searches it for the
            // step that names the card's window number.
            backdrop->onStep = [this](const std::string& text) { calls.push_back(text); };
            card = std::make_unique<WelcomeWindowController>(
                *context, *settings, backdrop,
                [this] { calls.push_back(std::string("start") + (card->window ? " while shown" : "")); },
                [this] { calls.push_back(std::string("skip") + (card->window ? " while shown" : "")); });
            return true;
        });
    }
    // Tears down in the reverse order of construction: the card first, since it was given the
    // settings and the backdrop, then the backdrop, then the settings.
    ~WelcomeScene() {
        host->mainQueue().async([&] {
            card.reset();
            backdrop.reset();
            settings.reset();
        });
        // Runs the queued teardown now. The block captures the scene by reference, so it must
        // finish before the members are destroyed.
        world.advance(0);
    }
    template <class F>
    auto at(F fn) {
        // Filled in by the queued block, so it has a value only once the clock call below has run
        // the queue. A function passed here must return something, which is why blocks with
        // nothing to report return true.
        std::optional<decltype(fn())> result;
        host->mainQueue().async([&] { result = fn(); });
        world.advance(0);
        return *result;
    }
    // A setter gives the card its checkbox; a null one leaves it out. The setter here stores
    // nothing: it records the wanted state and replies with setterAnswer.
    void show(bool withSetter) {
        at([&] {
            if (withSetter)
                card->show([this](bool on) {
                    setterCalls.push_back(on);
                    return setterAnswer;
                });
            else card->show(nullptr);
            return true;
        });
    }
    // Built from the current hosting view on each call, so a probe taken after another showing
    // reads the card that is up then. Call it inside at().
    ViewProbe probe() { return ViewProbe(card->hosting()->view(), &card->hosting()->focusChain()); }
    /// The highlighted outline's index in the tripled row.
    std::size_t highlighted() {
        return at([&] {
            const StripPicture::State& state = *card->view()->pictureState();
            // The row holds the outlines three times over. With three outlines the indexes run
            // from 0 to 8 and the middle copy starts at 3; with one outline it starts at 1.
            return StripPicture::highlighted(state, card->view()->outlines().size());
        });
    }
    bool animated() {
        return at([&] { return card->view()->pictureState()->animated; });
    }
    WindowNumber number() {
        return at([&] { return host->panels().windowNumber(*card->window); });
    }
};

// The walk starts on the middle copy and steps once every three seconds. When it reaches the third
// copy, which looks the same, it goes back by one copy without animation, so the movement can go
// on for ever without running off the row.
TEST(WelcomeCard, ThePictureCentresTheFrontMostWindowAndWalksEveryThreeSeconds) {
    WelcomeScene scene;
    scene.show(true);
    // The scenario's windows are 600, 900 and 1500 wide, and a sixth of each within 120 and 200
    // gives these widths.
    EXPECT_EQ(named(scene.at([&] { return scene.card->view()->outlines(); })),
              (Named{{"Mail", 120}, {"Notes", 150}, {"Editor", 200}}));
    EXPECT_EQ(scene.highlighted(), 3u);
    scene.at([&] {
        ViewProbe probe = scene.probe();
        const PlacedNode* picture = probe.byID("welcome.picture");
        const PlacedNode* focused = probe.byID("welcome.picture.outline3");
        EXPECT_TRUE(picture && focused);
        // EXPECT_TRUE does not stop the test, and ASSERT_TRUE cannot be used in a lambda that
        // returns a value, so this guard keeps a missing node from being dereferenced.
        if (picture && focused) {
            EXPECT_EQ(picture->frame.height(), StripPicture::height);
            EXPECT_NEAR(focused->frame.midX(), picture->frame.midX(), 0.5) << "the middle copy's first outline, centred";
            EXPECT_EQ(picture->node->accessibility.label, "Picture: your windows side by side in a Strip.");
            EXPECT_FALSE(picture->node->accessibility.childrenKept);
            EXPECT_EQ(focused->node->overlays.front().strokeWidth, 2);
        }
        return true;
    });
    // Three steps, at 3, 6 and 9 seconds, lead from 3 to 6, the first outline of the third copy.
    // The last step is still being animated.
    scene.world.advance(9.0);
    EXPECT_EQ(scene.highlighted(), 6u);
    EXPECT_TRUE(scene.animated());
    // Long enough for the animation to end and the jump from 6 back to 3, with animation off, to
    // take place.
    scene.world.advance(0.7);
    EXPECT_EQ(scene.highlighted(), 3u);
    EXPECT_FALSE(scene.animated());
    scene.at([&] {
        ViewProbe probe = scene.probe();
        const PlacedNode* picture = probe.byID("welcome.picture");
        const PlacedNode* focused = probe.byID("welcome.picture.outline3");
        if (picture && focused) {
            // After the jump the middle copy's first outline is centred again, just as at the
            // start.
            EXPECT_NEAR(focused->frame.midX(), picture->frame.midX(), 0.5);
        }
        return true;
    });
    // 12.7 seconds after the showing: the step that follows the jump goes on from 3 to 4.
    scene.world.advance(3.0);
    EXPECT_EQ(scene.highlighted(), 4u);
}

// Twelve seconds would be four steps of the walk, so an index that has not changed by then shows
// that no step was taken.
TEST(WelcomeCard, OneWindowOrReduceMotionNeverMoves) {
    WelcomeScene one(R"({"format": 1, "os": {"major": 15, "minor": 0},
      "displays": [{"id": 1, "uuid": "A", "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1]}],
      "apps": [{"pid": 501, "bundle": "com.example.mail", "name": "Mail", "windows": [
        {"id": 101, "title": "a", "frame": [10, 40, 600, 400], "spaces": [1]}]}]})");
    one.show(false);
    EXPECT_EQ(one.highlighted(), 1u);
    one.world.advance(12.0);
    EXPECT_EQ(one.highlighted(), 1u);

    WelcomeScene still;
    Appearance appearance = still.world.state().appearance;
    appearance.reduceMotion = true;
    // Set before the card is shown, so the picture starts out under reduced motion.
    still.world.setAppearance(appearance);
    still.show(false);
    still.world.advance(12.0);
    EXPECT_EQ(still.highlighted(), 3u);
}

// With a setter the card is 540 by 414 and has the checkbox; without one it is 540 by 360 and the
// checkbox is missing from the tree rather than disabled.
TEST(WelcomeCard, ItsTextsAndControlsWithAndWithoutTheCheckbox) {
    WelcomeScene scene;
    scene.show(true);
    const sim::PanelState* panel = scene.world.panel(scene.number());
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->closable);
    EXPECT_TRUE(panel->titleHidden);
    EXPECT_FALSE(panel->releasedWhenClosed);
    EXPECT_EQ(scene.at([&] { return scene.host->panels().frame(*scene.card->window).size; }), (Size{540, 414}));
    // The backdrop must have been told the card's own window number, which the log holds as text.
    EXPECT_NE(std::find(scene.calls.begin(), scene.calls.end(), "OnboardingBackdrop.show front " + std::to_string(scene.number())),
              scene.calls.end());
    scene.at([&] {
        ViewProbe probe = scene.probe();
        EXPECT_EQ(probe.text("welcome.title"), "Welcome to Kestrune");
        const PlacedNode* title = probe.byID("welcome.title");
        EXPECT_TRUE(title && title->node->text->runs[0].size == 22 && title->node->text->runs[0].weight == FontWeight::semibold &&
                    title->node->accessibility.traits.count(AccessibilityTrait::header));
        const PlacedNode* icon = probe.byID("welcome.icon");
        EXPECT_TRUE(icon && icon->frame.size == (Size{48, 48}) && icon->node->accessibility.hidden);
        EXPECT_EQ(probe.text("welcome.text"), WelcomeView::text);
        const PlacedNode* box = probe.byID("welcome.scratchpad");
        EXPECT_TRUE(box && box->node->accessibility.label == "Enable Scratchpad" &&
                    box->node->accessibility.hint == "Keep windows in a strip you can show from any Desktop.");
        // Skip answers to the cancel key and start to the default key; the callback test relies on
        // the latter when it presses Return.
        EXPECT_EQ(probe.keyRole("welcome.skip"), ViewKeyRole::cancelAction);
        EXPECT_EQ(probe.keyRole(WelcomeView::startID), ViewKeyRole::defaultAction);
        EXPECT_TRUE(probe.focused(WelcomeView::startID)) << "focused on the next turn";
        return true;
    });

    WelcomeScene plain;
    plain.show(false);
    EXPECT_EQ(plain.at([&] { return plain.host->panels().frame(*plain.card->window).size; }), (Size{540, 360}));
    EXPECT_FALSE(plain.at([&] { return plain.probe().byID("welcome.scratchpad") != nullptr; }));
}

// Two sources move the box: the setter's answer after a click, and a change of the stored flag
// from elsewhere. The second also clears a refusal that is still on display.
TEST(WelcomeCard, TheCheckboxTakesWhatTheSetterAllowsAndFollowsTheStoredFlag) {
    WelcomeScene scene;
    scene.show(true);
    scene.at([&] { return scene.probe().toggle("welcome.scratchpad"); });
    EXPECT_EQ(scene.setterCalls, (std::vector<bool>{true}));
    EXPECT_TRUE(scene.at([&] { return scene.card->view()->scratchpadEnabled(); }));

    // Switching off is refused: the box stays on and says why.
    scene.setterAnswer = false;
    scene.at([&] { return scene.probe().toggle("welcome.scratchpad"); });
    EXPECT_EQ(scene.setterCalls, (std::vector<bool>{true, false}));
    EXPECT_TRUE(scene.at([&] { return scene.card->view()->scratchpadEnabled(); }));
    EXPECT_EQ(scene.at([&] { return scene.probe().text("welcome.refusal"); }), WelcomeView::refusal);

    // Another part of the program switches the stored flag: the box follows, the line goes.
    scene.at([&] {
        scene.host->defaults().userDefaults().standard()->setBool("labsScratchpadEnabled", false);
        return true;
    });
    // Gives the change of the stored default time to reach the card, which nobody has clicked.
    scene.world.advance(0.1);
    EXPECT_FALSE(scene.at([&] { return scene.card->view()->scratchpadEnabled(); }));
    EXPECT_FALSE(scene.at([&] { return scene.card->view()->scratchpadDisableRefused(); }));
    EXPECT_FALSE(scene.at([&] { return scene.probe().byID("welcome.refusal") != nullptr; }));
}

// Return counts as start and the close button as skip. The counts match the exact strings, so they
// also prove that the card's window was already gone when the callback ran.
TEST(WelcomeCard, EachShowingCallsExactlyOneCallbackAfterTheCardIsGone) {
    {
        WelcomeScene scene;
        scene.show(true);
        // Kept now because the card has no window to ask once Return has been pressed.
        const WindowNumber number = scene.number();
        scene.at([&] { return scene.probe().pressReturn(); });
        EXPECT_TRUE(scene.card->proceeded);
        EXPECT_FALSE(scene.card->window);
        // The close button after leaving, and a second press, do nothing.
        scene.world.pressCloseButton(number);
        scene.world.advance(0.1);
        EXPECT_EQ(std::count(scene.calls.begin(), scene.calls.end(), "start"), 1);
        EXPECT_EQ(std::count(scene.calls.begin(), scene.calls.end(), "skip"), 0);
        EXPECT_TRUE(scene.backdrop->layer()) << "the card never hides the backdrop";
    }
    {
        WelcomeScene scene;
        scene.show(true);
        scene.world.pressCloseButton(scene.number());
        scene.world.advance(0.1);
        EXPECT_EQ(std::count(scene.calls.begin(), scene.calls.end(), "skip"), 1);
        EXPECT_EQ(std::count(scene.calls.begin(), scene.calls.end(), "start"), 0);
        // Shown again: a fresh card, waiting again.
        scene.show(false);
        // The flag belongs to one showing: the next one starts with it cleared.
        EXPECT_FALSE(scene.card->proceeded);
        EXPECT_TRUE(scene.card->window);
    }
    {
        WelcomeScene scene;
        scene.show(true);
        // A second show while the card is up keeps the same panel. The null setter passed with it
        // is ignored, so the checkbox from the first showing stays.
        const PanelId first = *scene.card->window;
        scene.show(false);
        EXPECT_EQ(*scene.card->window, first);
        EXPECT_TRUE(scene.at([&] { return scene.probe().byID("welcome.scratchpad") != nullptr; })) << "the setter unused";
        EXPECT_FALSE(scene.card->proceeded);
    }
}

// Compares both forms of the card with stored pictures. The virtual clock has not moved since the
// showing, so the walk is still at its first position and the result can be repeated.
TEST(WelcomeCard, ThePictures) {
    WelcomeScene scene;
    scene.show(true);
    scene.at([&] {
        // The surface has the size of the card with the checkbox; the plain card below needs the
        // lower one of 360.
        ViewSurface surface(Size{540, 414}, 1);
        scene.card->hosting()->view().render(surface);
        expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/Onboarding/golden/welcome-lab.png");
        return true;
    });
    WelcomeScene plain;
    plain.show(false);
    plain.at([&] {
        ViewSurface surface(Size{540, 360}, 1);
        plain.card->hosting()->view().render(surface);
        expectLikeGolden(surface, std::filesystem::path(testSourceDir()) / "tests/Kestrune/Onboarding/golden/welcome.png");
        return true;
    });
}

}  // namespace
}  // namespace kestrune
