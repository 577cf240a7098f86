#include "KestruneRules/JSON/WireCoder.hpp"
#include "tests/Sim/OnLane.hpp"
#include "tests/Sim/WindowServer/WindowServerFixture.hpp"

namespace kestrune::sim {
namespace {

const AlertDescription removeAlert{AlertStyle::warning, "Remove this Desktop?", "This Desktop has 2 windows.",
                            {"Close Windows & Remove", "Just Remove", "Cancel"}, std::nullopt};

struct AlertTest : WindowServerTest {
    Panels& panels = host.panels();

    std::vector<JournalEntry> alerts() const {
        std::vector<JournalEntry> out;
        for (const auto& entry : world.journal().entries(host.pid()))
            if (entry.method == "panel.runAlert") out.push_back(entry);
        return out;
    }
};

TEST_F(AlertTest, AnswersComeFromTheScriptInOrderThenTheFirstButton) {
    world.scriptAlertAnswer(2);
    world.scriptAlertAnswer(7);  // past the buttons: the alert ends without one
    EXPECT_EQ(panels.runAlert(removeAlert), (AlertAnswer{alertFirstButtonReturn + 2, std::nullopt}));
    EXPECT_EQ(panels.runAlert(removeAlert).response, alertFirstButtonReturn + 7);
    EXPECT_EQ(panels.runAlert(removeAlert).response, alertFirstButtonReturn);

    const auto journalled = alerts();
    ASSERT_EQ(journalled.size(), 3u);
    EXPECT_EQ(journalled[0].arguments,
              (std::vector<JournalValue>{"\"Remove this Desktop?\"", "\"This Desktop has 2 windows.\"",
                                         "[\"Close Windows & Remove\", \"Just Remove\", \"Cancel\"]"}));
    EXPECT_EQ(journalled[0].result, JournalValue("1002"));
}

// The field answers what the script typed, else its initial text, whatever
// the button; a button scripted by title is found among the alert's.
TEST_F(AlertTest, ATextFieldAnswersItsTextWithTheButton) {
    AlertDescription rename{AlertStyle::warning, "Rename Desktop 2", "", {"Rename", "Cancel"},
                            AlertTextField{"Mail", "Desktop 2"}};
    world.scriptAlertAnswer(0, "  Work ");
    world.scriptAlertAnswer({std::string("Cancel"), "ignored"});
    world.scriptAlertAnswer({std::string("Later"), std::nullopt});
    EXPECT_EQ(panels.runAlert(rename), (AlertAnswer{alertFirstButtonReturn, "  Work "}));
    EXPECT_EQ(panels.runAlert(rename), (AlertAnswer{alertFirstButtonReturn + 1, "ignored"}));
    EXPECT_EQ(panels.runAlert(rename), (AlertAnswer{alertFirstButtonReturn + 1000, "Mail"}));
    EXPECT_EQ(panels.runAlert(rename), (AlertAnswer{alertFirstButtonReturn, "Mail"}));
    const auto journalled = alerts();
    ASSERT_EQ(journalled.size(), 4u);
    EXPECT_EQ(journalled[0].arguments.back(), JournalValue("field=\"Mail\""));
    EXPECT_EQ(journalled[0].result, JournalValue("1000 \"  Work \""));
}

// An accessory's clicks come back in order with the button; an alert
// without one, or one not scripted, answers none.
TEST_F(AlertTest, AnAccessoryAnswersTheScriptedClicksInOrder) {
    AlertDescription picker{AlertStyle::warning, "Change Strip Icon", "", {"Done", "Cancel"}, std::nullopt,
                            AlertAccessory{240, 156, Image::rgba(2, 2, std::vector<std::uint8_t>(16, 255))}};
    world.scriptAlertAnswer({std::string("Done"), std::nullopt, {{20, 15}, {-4, 500}}});
    world.scriptAlertAnswer({std::size_t{0}, std::nullopt, {{1, 1}}});
    EXPECT_EQ(panels.runAlert(picker), (AlertAnswer{alertFirstButtonReturn, std::nullopt, {{20, 15}, {-4, 500}}}));
    EXPECT_EQ(panels.runAlert(removeAlert), (AlertAnswer{alertFirstButtonReturn, std::nullopt}));
    EXPECT_EQ(panels.runAlert(picker), (AlertAnswer{alertFirstButtonReturn, std::nullopt}));
    const auto journalled = alerts();
    ASSERT_EQ(journalled.size(), 3u);
    EXPECT_EQ(journalled[0].arguments.back(), JournalValue("accessory=240x156"));
    EXPECT_EQ(journalled[0].result, JournalValue("1000 click=20,15 click=-4,500"));
    ASSERT_EQ(world.shownAlerts().size(), 3u);
    EXPECT_EQ(world.shownAlerts()[0].accessory, (std::optional<Size>(Size{240, 156})));
    EXPECT_EQ(world.shownAlerts()[1].accessory, std::nullopt);
}

// Work the lane had queued, or that falls due while the alert shows, runs
// inside the call only while the knob says the main queue runs meanwhile.
TEST_F(AlertTest, MainQueueWorkRunsNestedOnlyWhenTheKnobSaysSo) {
    for (const bool nested : {true, false}) {
        SCOPED_TRACE(nested ? "modalRunsMain on" : "modalRunsMain off");
        world.knobs().modalRunsMain = nested;
        world.knobs().modalSeconds = 0.5;
        std::vector<std::string> order;
        double shownFor = 0;
        onLane(host, [&] {
            host.mainQueue().async([&] { order.push_back("queued"); });
            host.mainQueue().after(0.3, [&] { order.push_back("timer"); });
            host.mainQueue().after(0.7, [&] { order.push_back("late"); });
            const double start = world.now();
            panels.runAlert(removeAlert);
            shownFor = world.now() - start;
            order.push_back("answered");
            return true;
        });
        EXPECT_DOUBLE_EQ(shownFor, 0.5);
        if (nested) EXPECT_EQ(order, (std::vector<std::string>{"queued", "timer", "answered", "late"}));
        else EXPECT_EQ(order, (std::vector<std::string>{"answered", "queued", "timer", "late"}));
    }
}

TEST_F(AlertTest, ANestedAlertTakesTheNextScriptedAnswer) {
    world.scriptAlertAnswer(1);
    world.scriptAlertAnswer(0);
    int inner = 0;
    const int outer = onLane(host, [&] {
        host.mainQueue().after(0.1, [&] { inner = panels.runAlert(removeAlert).response; });
        return panels.runAlert(removeAlert).response;
    });
    EXPECT_EQ(outer, alertFirstButtonReturn + 1);
    EXPECT_EQ(inner, alertFirstButtonReturn);
}

TEST(AlertKnobs, ReadFromTheScenarioAllOrNothing) {
    const Scenario scenario = scenarioFrom(R"({"format": 1, "knobs": {"modalSeconds": 0, "modalRunsMain": false}})");
    EXPECT_EQ(scenario.knobs.modalSeconds, 0);
    EXPECT_FALSE(scenario.knobs.modalRunsMain);
    for (const char* bad : {R"({"modalSeconds": -1})", R"({"modalRunsMain": "yes"})"}) {
        Knobs knobs;
        EXPECT_FALSE(knobs.apply(*WireCoder::decode(bad), "$.knobs")) << bad;
        EXPECT_EQ(knobs, Knobs{});
    }
}

// A key goes to the local key-down monitors first, then to the buttons' keys;
// a key none claims leaves the alert for the next answer, which without one
// is the button Return chooses.
TEST_F(AlertTest, AKeyGoesThroughTheMonitorsThenTheButtonsKeys) {
    AlertDescription reset{AlertStyle::warning, "Reset?", "", {"Reset", "Cancel"}, std::nullopt};
    reset.buttonRoles = {AlertButtonRole{"", true}, AlertButtonRole{"\r", false}};
    constexpr std::uint16_t escape = 53, returnKey = 36, letterA = 0;
    std::vector<int> responses;
    onLane(host, [&] {
        host.workspace().activate(host.pid());
        responses.push_back(panels.runAlert(reset).response);  // unscripted: Return's button
        world.scriptAlertKey(returnKey);
        responses.push_back(panels.runAlert(reset).response);
        world.scriptAlertKey(escape);  // no button has Escape: ignored, then the script's next
        world.scriptAlertAnswer(0);
        responses.push_back(panels.runAlert(reset).response);
        // A monitor that swallows "a" and clicks the first button on Escape.
        const auto monitor = host.graphics().addLocalMonitor(eventMask::keyDown, [&](const MonitorEvent& event) {
            if (event.keyCode == escape) panels.clickAlertButton(0);
            return event.keyCode == letterA ? std::nullopt : std::optional<MonitorEvent>(event);
        });
        world.scriptAlertKey(letterA);
        world.scriptAlertKey(escape);
        responses.push_back(panels.runAlert(reset).response);
        if (monitor) host.graphics().removeMonitor(*monitor);
        // Titles alone keep the platform's rule: Return is the first button's.
        world.scriptAlertKey(returnKey);
        responses.push_back(panels.runAlert(removeAlert).response);
        return true;
    });
    EXPECT_EQ(responses, (std::vector<int>{1001, 1001, 1000, 1000, 1000}));
    const auto journalled = alerts();
    ASSERT_EQ(journalled.size(), 5u);
    EXPECT_EQ(journalled[0].arguments.back(), JournalValue("roles=[none destructive, return]"));
    EXPECT_EQ(journalled[4].arguments.size(), 3u) << "no roles, no roles argument";
}

}  // namespace
}  // namespace kestrune::sim
