#include "tests/Sim/ScenarioOf.hpp"
#include "Sim/Host/LocalHost.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace kestrune::sim {
namespace {

// What Quick Jump asks: display action, no modifiers, no dead keys, room for 8.
Translated display(KeyboardLayouts& layouts, KeyboardLayout layout, std::uint16_t key, std::uint32_t state = 0) {
    std::uint32_t deadKeys = 0;
    return layouts.translate(layout, key, keyAction::display, state, layouts.keyboardType(), keyTranslateNoDeadKeysMask,
                             deadKeys, 8);
}

TEST(KeyboardLayouts, TheUSLayoutTypesLettersPunctuationAndControlCharacters) {
    World world;
    LocalHost host(world);
    KeyboardLayouts& layouts = host.keyboardLayouts();
    auto us = layouts.currentLayout();
    ASSERT_TRUE(us);
    EXPECT_GE(layouts.layoutDataLength(*us).value_or(0), 40u);
    EXPECT_EQ(layouts.keyboardType(), 40u);
    struct Case {
        std::uint16_t key;
        std::uint32_t state;
        std::u16string characters;
    } cases[] = {
        {12, 0, u"q"}, {12, 2, u"Q"}, {40, 0, u"k"}, {41, 0, u";"}, {44, 2, u"?"},
        {36, 0, u"\r"}, {53, 0, u"\x1b"}, {123, 0, u"\x1c"},
        {12, 0x10, u"q"},  // a modifier state the key does not list types what state 0 does
        {10, 0, u""},      // a code the layout has no key for
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(display(layouts, *us, c.key, c.state), (Translated{noErr, c.characters}));
    }
    std::uint32_t deadKeys = 0;
    EXPECT_EQ(layouts.translate(*us, 12, keyAction::display, 0, 40, 0, deadKeys, 0), (Translated{-25340, u""}));
}

TEST(KeyboardLayouts, MissingKeysUnreadableAndNoLayoutAreTheScenariosToChoose) {
    {
        World world(scenarioOf(R"({"format": 1, "keyboard": {"layout": "missing-keys"}})"));
        LocalHost host(world);
        auto layout = *host.keyboardLayouts().currentLayout();
        EXPECT_EQ(display(host.keyboardLayouts(), layout, 41), (Translated{noErr, u""}));
        EXPECT_EQ(display(host.keyboardLayouts(), layout, 40), (Translated{noErr, u"k"}));
    }
    {
        World world(scenarioOf(R"({"format": 1, "keyboard": {"layout": "unreadable"}})"));
        LocalHost host(world);
        auto layout = host.keyboardLayouts().currentLayout();
        ASSERT_TRUE(layout);
        EXPECT_EQ(host.keyboardLayouts().layoutDataLength(*layout), std::nullopt);
        EXPECT_EQ(display(host.keyboardLayouts(), *layout, 12).status, -50);
    }
    {
        World world(scenarioOf(R"({"format": 1, "keyboard": {"layout": ""}})"));
        LocalHost host(world);
        EXPECT_EQ(host.keyboardLayouts().currentLayout(), std::nullopt);
    }
}

TEST(KeyboardLayouts, AScenarioLayoutGivesItsKeysPerModifierState) {
    World world(scenarioOf(R"({"format": 1, "keyboard": {"layout": "tiny", "layouts": {
        "tiny": {"dataLength": 39, "keys": {"12": {"0": "ä", "2": "Ä"}, "13": {"0": "\u0001"}}}}}})"));
    LocalHost host(world);
    auto layout = *host.keyboardLayouts().currentLayout();
    EXPECT_EQ(host.keyboardLayouts().layoutDataLength(layout), 39u);
    EXPECT_EQ(display(host.keyboardLayouts(), layout, 12, 2).characters, u"Ä");
    EXPECT_EQ(display(host.keyboardLayouts(), layout, 13).characters, u"\x01");
    EXPECT_EQ(display(host.keyboardLayouts(), layout, 14).characters, u"");
}

TEST(KeyboardLayouts, AScenarioNamingNoLayoutOrABadKeyIsRefused) {
    for (const char* text : {R"({"format": 1, "keyboard": {"layout": "dvorak"}})",
                             R"({"format": 1, "keyboard": {"layouts": {"x": {"keys": {"128": {"0": "a"}}}}}})",
                             R"({"format": 1, "keyboard": {"layouts": {"x": {"keys": {"1": {"shift": "a"}}}}}})",
                             R"({"format": 1, "keyboard": {"secure": true}})",
                             R"({"format": 1, "hotKeysTaken": [[40]]})"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Scenario::decode(text, "test.json"));
    }
}

TEST(KeyboardLayouts, FaultsFailEmptyOrReplaceATranslationAndShortenTheData) {
    World world;
    LocalHost host(world);
    const auto fault = [&](std::string on, FaultSubject match, std::string effect) {
        ASSERT_TRUE(world.addFault({std::move(on), std::move(match), *FaultEffect::parse(effect), std::nullopt, 0, std::nullopt}));
    };
    fault("tis.translate", {{"key", "12"}}, "error:-25341");
    fault("tis.translate", {{"key", "13"}}, "missing");
    fault("tis.translate", {{"key", "14"}}, "value:\"\\u0007\"");
    fault("tis.layoutData", {}, "short");
    KeyboardLayouts& layouts = host.keyboardLayouts();
    auto us = *layouts.currentLayout();
    EXPECT_EQ(display(layouts, us, 12), (Translated{-25341, u""}));
    EXPECT_EQ(display(layouts, us, 13), (Translated{noErr, u""}));
    EXPECT_EQ(display(layouts, us, 14), (Translated{noErr, u"\x07"}));
    EXPECT_EQ(display(layouts, us, 15), (Translated{noErr, u"r"}));
    EXPECT_EQ(layouts.layoutDataLength(us), 39u);

    fault("tis.currentLayout", {}, "null");
    EXPECT_EQ(layouts.currentLayout(), std::nullopt);
}

TEST(KeyboardLayouts, ALayoutChangeIsADistributedNotificationOnTheMainLane) {
    World world;
    LocalHost host(world);
    LocalHost other(world);
    std::vector<std::string> seen;
    auto subscription = host.workspace().observeDistributed(
        kTISNotifySelectedKeyboardInputSourceChanged, [&](const DistributedNotification& note) {
            EXPECT_EQ(host.world().scheduler().currentLane(), host.lane());
            seen.push_back(note.name);
        });
    auto elsewhere = other.workspace().observeDistributed("com.example.other", [&](const DistributedNotification&) {
        ADD_FAILURE() << "another name";
    });

    EXPECT_FALSE(world.selectLayout("dvorak"));
    ASSERT_TRUE(world.selectLayout("missing-keys"));
    EXPECT_TRUE(seen.empty());  // not before the lane runs
    world.runUntilIdle();
    ASSERT_EQ(seen, std::vector<std::string>{std::string(kTISNotifySelectedKeyboardInputSourceChanged)});
    auto layout = *host.keyboardLayouts().currentLayout();
    EXPECT_EQ(layout, (KeyboardLayout{world.layoutSource("missing-keys")}));

    // A change on its way when the subscription ends does not arrive.
    world.selectLayout("us");
    subscription.reset();
    world.runUntilIdle();
    EXPECT_EQ(seen.size(), 1u);

    world.postDistributed("com.example.other", std::string("sender"));
    elsewhere.reset();
    world.runUntilIdle();
}

}  // namespace
}  // namespace kestrune::sim
