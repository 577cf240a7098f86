#include "Kestrune/Views/TextSystem.hpp"
#include "Kestrune/Views/ViewFocusChain.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewProbe.hpp"
#include "tests/Kestrune/Views/ControlGallery.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The controls of the program's windows, driven as a user and assistive
// software drive them through the gallery form: buttons, toggles, pickers,
// steppers, sliders, text fields, the sidebar list, and the keyboard focus
// with the default and cancel keys. No window: the tree, its host and its
// focus chain.

namespace kestrune {
namespace {

struct GalleryScene {
    TextSystem text;
    double now = 0;
    ViewHost host{text, [this] { return now; }};
    ViewFocusChain focus{host};
    ViewProbe probe{host, &focus};
    testing::ControlGallery gallery;
    ViewEnvironment environment;

    GalleryScene() {
        environment.dark = true;
        host.setRoot([this] { return gallery.body(environment); }, testing::ControlGallery::size.width);
        focus.follow();
    }
};

TEST(ViewControls, EachControlHasARoleAndDisabledOnesTakeNothing) {
    GalleryScene scene;
    const struct {
        const char* role;
        std::size_t count;
    } roles[] = {{"AXCheckBox", 3}, {"AXRadioGroup", 1}, {"AXPopUpButton", 2}, {"AXIncrementor", 2}, {"AXSlider", 2},
                 {"AXTextField", 2}, {"AXButton", 4}, {"AXList", 1}, {"AXProgressIndicator", 1}};
    for (const auto& r : roles) EXPECT_EQ(scene.probe.byRole(r.role).size(), r.count) << r.role;
    for (const char* id : {"gallery.wifiOff", "gallery.themeOff", "gallery.countOff", "gallery.levelOff", "gallery.nameOff",
                           "gallery.disabled"}) {
        EXPECT_FALSE(scene.probe.enabled(id)) << id;
        EXPECT_FALSE(scene.probe.hitTestable(id)) << id;
        EXPECT_TRUE(scene.probe.visible(id)) << id;
    }
    const int writes = scene.gallery.writes;
    scene.probe.click("gallery.wifiOff");
    scene.probe.click("gallery.disabled");
    EXPECT_FALSE(scene.probe.select("gallery.themeOff", 1));
    EXPECT_EQ(scene.gallery.writes, writes);
    EXPECT_EQ(scene.gallery.saves, 0);
    EXPECT_EQ(scene.probe.text("gallery.save"), "Save");
    EXPECT_TRUE(scene.probe.byText("Unsaved changes"));
}

TEST(ViewControls, TogglesPickersAndTheSidebarWriteEachUserChoiceTheSameOneToo) {
    GalleryScene scene;
    EXPECT_EQ(scene.probe.value("gallery.wifi"), "1");
    scene.probe.toggle("gallery.wifi");
    EXPECT_FALSE(scene.gallery.wifi);
    EXPECT_EQ(scene.probe.value("gallery.wifi"), "0");
    scene.probe.toggle("gallery.sounds");
    EXPECT_TRUE(scene.gallery.sounds);

    const int before = scene.gallery.writes;
    EXPECT_TRUE(scene.probe.select("gallery.theme", 2)) << "the option already chosen";
    EXPECT_EQ(scene.gallery.writes, before + 1);
    scene.probe.click("gallery.mode.option.1");
    EXPECT_EQ(scene.gallery.writes, before + 2) << "a segment already chosen, clicked";
    scene.probe.click("gallery.mode.option.0");
    EXPECT_EQ(scene.gallery.mode, 0);
    EXPECT_EQ(scene.probe.value("gallery.mode"), "Cycle");

    // The pop-up opens its menu on the press; its items write their tags.
    const Rect theme = scene.probe.byID("gallery.theme")->frame;
    const auto menu = scene.host.handle({PanelPointerEvent::Kind::leftDown, {theme.midX(), theme.midY()}, 0, 1});
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->titles(), (std::vector<std::string>{"Light", "Dark", "Automatic"}));
    EXPECT_TRUE(menu->runChoice({2}));
    EXPECT_EQ(scene.gallery.theme, 3);

    scene.probe.click("gallery.sidebar.row.3");
    EXPECT_EQ(scene.gallery.pane, std::optional<std::int64_t>(3));
    const int writes = scene.gallery.writes;
    const Rect list = scene.probe.byID("gallery.sidebar")->frame;
    scene.host.handle({PanelPointerEvent::Kind::leftDown, {list.midX(), list.maxY() - 4}, 0, 1});
    scene.host.handle({PanelPointerEvent::Kind::leftUp, {list.midX(), list.maxY() - 4}, 0, 1});
    EXPECT_EQ(scene.gallery.writes, writes) << "a click below the rows writes no empty selection";
}

TEST(ViewControls, AStepperNeverGoesPastABound) {
    GalleryScene scene;  // count 3 in 1 ... 5
    for (int i = 0; i < 4; ++i) scene.probe.step("gallery.count", +1);
    EXPECT_EQ(scene.gallery.count, 5);
    EXPECT_FALSE(scene.probe.enabled("gallery.count.up")) << "the arrow past the bound does nothing";
    for (int i = 0; i < 6; ++i) scene.probe.step("gallery.count", -1);
    EXPECT_EQ(scene.gallery.count, 1);
    ViewStepper wide{"s", {}, 0, 10, 4};
    EXPECT_EQ(wide.stepped(8, +1), 8) << "a step past the bound is ignored";
    EXPECT_EQ(wide.stepped(2, -1), 0);
    EXPECT_EQ(wide.stepped(5, +1), 8) << "off the grid: the next grid value up";
}

TEST(ViewControls, ASliderDragTellsItsStartValuesAndEndAndAClickOnTheTrackSetsOneValue) {
    GalleryScene scene;
    scene.probe.moveFocus(std::nullopt);  // the field's focus binding counts its own writes
    const int before = scene.gallery.writes;
    EXPECT_TRUE(scene.probe.dragSlider("gallery.level", {0.4, 0.6, 0.8, 1.0}));
    EXPECT_EQ(scene.gallery.editing, (std::vector<bool>{true, false}));
    EXPECT_DOUBLE_EQ(scene.gallery.level, 1.0);
    EXPECT_EQ(scene.gallery.writes, before + 4) << "three changes and the end";

    const Rect slider = scene.probe.byID("gallery.level")->frame;
    const Point atQuarter{slider.minX() + 8 + 0.25 * (slider.width() - 16), slider.midY()};
    scene.host.handle({PanelPointerEvent::Kind::leftDown, atQuarter, 0, 1});
    scene.host.handle({PanelPointerEvent::Kind::leftUp, atQuarter, 0, 1});
    EXPECT_NEAR(scene.gallery.level, 0.3, 1e-9) << "0.25 snapped to the 0.1 steps";
    EXPECT_EQ(scene.gallery.editing.size(), 2u) << "a click reports no editing";
}

TEST(ViewControls, KeysGoToTheFocusedFieldFirstThenToTheDefaultAndCancelButtons) {
    GalleryScene scene;
    ASSERT_TRUE(scene.probe.focused("gallery.name")) << "the owner's binding focused it";
    scene.probe.type("top");
    EXPECT_EQ(scene.gallery.name, "Desktop");
    EXPECT_EQ(scene.probe.value("gallery.name"), "Desktop");
    // The field has no submit: Return goes on to the default button, once.
    EXPECT_TRUE(scene.probe.pressReturn());
    EXPECT_EQ(scene.gallery.saves, 1);
    EXPECT_TRUE(scene.probe.press(76, 0, "\x03")) << "keypad Enter is Return";
    EXPECT_EQ(scene.gallery.saves, 2);
    EXPECT_TRUE(scene.probe.pressEscape());
    EXPECT_EQ(scene.gallery.cancels, 1);

    // The cancel role switched off between builds: Escape presses nothing.
    scene.gallery.cancelRole = false;
    scene.host.rebuild();
    EXPECT_EQ(scene.probe.keyRole("gallery.cancel"), ViewKeyRole::none);
    EXPECT_FALSE(scene.probe.pressEscape());
    EXPECT_EQ(scene.gallery.cancels, 1);
    EXPECT_EQ(scene.probe.keyRole("gallery.save"), ViewKeyRole::defaultAction);

    // Flags beyond the modifiers are dropped, the key kept; a Command chord is no press of a button.
    scene.probe.press(0, modifierFlag::shift | (1ull << 8), "X");
    EXPECT_EQ(scene.gallery.name, "DesktopX");
    EXPECT_FALSE(scene.probe.press(36, modifierFlag::command, "\r"));
    EXPECT_EQ(scene.gallery.saves, 2);
}

TEST(ViewControls, FocusMovesByTheProgramAndAClickOnAnotherControlTakesItWithItsLoss) {
    GalleryScene scene;
    ASSERT_TRUE(scene.probe.focused("gallery.name"));
    scene.probe.click("gallery.wifi");
    EXPECT_FALSE(scene.gallery.nameFocused) << "the field heard its focus go";
    EXPECT_FALSE(scene.focus.focused());
    scene.probe.type("x");
    EXPECT_EQ(scene.gallery.name, "Desk") << "nothing has focus";
    scene.probe.click("gallery.name");
    EXPECT_TRUE(scene.gallery.nameFocused);
    EXPECT_TRUE(scene.probe.moveFocus(std::nullopt));
    EXPECT_FALSE(scene.gallery.nameFocused);
    EXPECT_FALSE(scene.probe.moveFocus(std::string("gallery.nameOff"))) << "a disabled field takes no focus";
    // The program's binding, as a build shows it.
    scene.gallery.nameFocused = true;
    scene.host.rebuild();
    scene.focus.follow();
    EXPECT_TRUE(scene.probe.focused("gallery.name"));
}

TEST(ViewControls, ASpinnersPictureIsAFunctionOfItsClock) {
    EXPECT_EQ(ViewProgressSpinner::leadingSpoke(0), 0);
    EXPECT_EQ(ViewProgressSpinner::leadingSpoke(0.5), 4);
    EXPECT_EQ(ViewProgressSpinner::leadingSpoke(2.99), 7);
    const ViewEnvironment environment;
    const auto opacities = [&](double now) {
        std::vector<double> out;
        for (const auto& spoke : ViewProgressSpinner{"s", 16, now}.node(environment).children) out.push_back(spoke.opacity);
        return out;
    };
    EXPECT_EQ(opacities(1.25), opacities(3.25));
    EXPECT_NE(opacities(1.25), opacities(1.5));
}

}  // namespace
}  // namespace kestrune
