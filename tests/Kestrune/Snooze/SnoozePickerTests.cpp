/*
 * Checks the snooze picker on its own, without a manager: its layout, date texts, typed times,
 * keys, close button and picture. PickerProgram builds the picker on a simulated world with a
 * fixed starting time and records what its two callbacks receive. Input arrives by direct calls,
 * simulated key presses and clicks, or accessibility actions, and the tests then read the picker's
 * state and its laid-out nodes by id. An accepted confirmation calls onConfirm and then closes
 * with onClose; a refused one leaves the picker open with the reason shown.
 */
#include "Kestrune/Snooze/WindowSnoozePicker.hpp"
#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewLabel.hpp"
#include "Kestrune/Views/ViewSurface.hpp"
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"
#include "tests/Kestrune/Views/GoldenPicture.hpp"
#include "tests/TestPaths.hpp"

#include <chrono>

namespace kestrune {
namespace {

using Date = WindowSnoozePicker::Date;
using namespace std::chrono_literals;

// Monday 6 January 2025, 08:00 in Berlin.
constexpr const char* berlinMorning = R"({ "format": 1,
  "clock": { "wall": "2025-01-06T07:00:00Z", "timeZone": "Europe/Berlin", "locale": "en_US" },
  "displays": [ { "id": 1, "frame": [0, 0, 1440, 900], "menuBar": 25, "desktops": [1], "current": 1 } ],
  "apps": [] })";

// Owns one picker and the record of its callbacks. The picker is created, used and destroyed on
// the lane, and it starts with a date one hour ahead of the simulated clock.
class PickerProgram : public ProgramOnWorld {
public:
    explicit PickerProgram(std::optional<std::string> note = std::nullopt, bool enabled = true)
        : ProgramOnWorld(berlinMorning) {
        onLane([&] {
            picker = std::make_unique<WindowSnoozePicker>(*context, now() + 1h, "notes.md", note, enabled);
            picker->onConfirm = [this](Date date) -> Result<void, WindowSnoozeError> {
                // Recorded before the refusal is looked at, so confirmed lists attempts, including
                // those that were turned down.
                confirmed.push_back(date);
                if (refusal) return WindowSnoozeError{*refusal};
                return {};
            };
            picker->onClose = [this] { ++closes; };
            return true;
        });
    }
    ~PickerProgram() {
        // Destroys the picker on the lane while the context it was built from still exists. Left
        // to the member's own destructor, this would happen on the test's thread of control
        // instead.
        onLane([&] {
            picker.reset();
            return true;
        });
    }
    Date now() { return world.wallClock(); }
    template <class F>
    auto lane(F f) {
        return onLane([&] { return f(*picker); });
    }
    /// The placed node of an id as the picker last laid it out (a change lays it out again).
    const PlacedNode& node(const std::string& id) {
        const PlacedNode* found = onLane([&] { return picker->viewHost().find(id); });
        // Throws with the id, so a misspelt or missing node fails the test by name instead of
        // through a null pointer.
        if (!found) throw std::runtime_error("no node " + id);
        return *found;
    }
    // Reads just the first run of the node's text, so it is for nodes that have text with at least
    // one run.
    std::string shown(const std::string& id) { return node(id).node->text->runs.front().text; }

    std::unique_ptr<WindowSnoozePicker> picker;
    std::vector<Date> confirmed;
    // While set, every confirmation is answered with this message as its error.
    std::optional<std::string> refusal;
    int closes = 0;
};

TEST(SnoozePicker, laysOutPresetsCaptionFieldNoteAndButtons) {
    PickerProgram p;
    const auto& root = p.node("snoozePicker");
    EXPECT_EQ(root.frame.size, (Size{470, 320}));
    const std::vector<std::string> labels{"20 min", "1 hour", "3 hours", "This evening", "Tomorrow", "Next week"};
    // Asserted, not just expected, because the loop indexes the presets by the labels' count.
    ASSERT_EQ(p.picker->presets().size(), labels.size());
    for (std::size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(labels[i]);
        const auto& preset = p.picker->presets()[i];
        EXPECT_EQ(preset.label, labels[i]);
        const auto& button = p.node("snoozePicker.preset" + std::to_string(i));
        EXPECT_EQ(button.frame.size, (Size{138, 42}));
        // The presets form rows of three. For i = 4, first is preset1, the top of the same column,
        // and column is preset3, the start of the same row; hence the first gives the x to compare
        // and the second the y.
        const auto& first = p.node("snoozePicker.preset" + std::to_string(i % 3));
        const auto& column = p.node("snoozePicker.preset" + std::to_string(i - i % 3));
        EXPECT_DOUBLE_EQ(button.frame.minX(), first.frame.minX());
        EXPECT_DOUBLE_EQ(button.frame.minY(), column.frame.minY());
        const Date at(preset.date);
        const std::string medium = p.picker->mediumDateText(at);
        EXPECT_EQ(button.node->accessibility.label, "Snooze until " + medium);
        EXPECT_EQ(button.node->helpText, "Returns " + medium);
        EXPECT_EQ(p.shown("snoozePicker.preset" + std::to_string(i) + ".title"),
                  labels[i] + "\n" + p.picker->presetTimeText(at));
    }
    // A button is 138 wide and 42 high with a gap of 8 both ways, which gives steps of 146 across
    // and 50 down.
    EXPECT_DOUBLE_EQ(p.node("snoozePicker.preset1").frame.minX() - p.node("snoozePicker.preset0").frame.minX(), 146);
    EXPECT_DOUBLE_EQ(p.node("snoozePicker.preset3").frame.minY() - p.node("snoozePicker.preset0").frame.minY(), 50);
    // In Berlin's zone and the en_US locale: today's time alone, other days with the weekday.
    EXPECT_EQ(p.picker->presetTimeText(p.now() + 20min), "8:20\u202fAM");
    // 25 hours after Monday 08:00 is Tuesday 09:00, so the weekday appears. The character before
    // AM is a narrow no-break space, not an ordinary one.
    EXPECT_EQ(p.picker->presetTimeText(p.now() + 25h), "Tue 9:00\u202fAM");
    EXPECT_EQ(p.picker->mediumDateText(p.now() + 20min), "Jan 6, 2025, 8:20\u202fAM");

    EXPECT_EQ(p.shown("snoozePicker.heading"), "notes.md");
    EXPECT_EQ(p.shown("snoozePicker.caption"), "OR CHOOSE A TIME");
    EXPECT_EQ(p.node("snoozePicker.caption").node->foreground, ViewLabel::colourOf(LabelColour::tertiary));
    // Nothing has been typed yet, so the field shows its examples, parted by middle dots written
    // as UTF-8 bytes.
    EXPECT_EQ(p.shown("snoozePicker.when.text"), "20m \xC2\xB7 2h30m \xC2\xB7 tomorrow 9am \xC2\xB7 friday 3pm");
    EXPECT_EQ(p.node("snoozePicker.when").node->accessibility.label, "Snooze time as text");
    EXPECT_EQ(p.node("snoozePicker.date").node->accessibility.label, "Restore date and time");
    EXPECT_EQ(p.shown("snoozePicker.message"), WindowSnoozePicker::defaultNote);
    EXPECT_EQ(p.node("snoozePicker.message").node->foreground, ViewLabel::colourOf(LabelColour::secondary));
    EXPECT_EQ(p.shown("snoozePicker.cancel.title"), "Cancel");
    EXPECT_EQ(p.shown("snoozePicker.confirm.title"), "Snooze");
    EXPECT_GT(p.node("snoozePicker.confirm").frame.minX(), p.node("snoozePicker.cancel").frame.maxX());
    // The button must end at least 22 points before the right edge, at 448 or less; the tiny
    // addend absorbs floating-point rounding.
    EXPECT_LE(p.node("snoozePicker.confirm").frame.maxX(), 470 - 22 + 1e-9);
}

// Formats are kept between calls: each answer still follows its own zone and locale.
TEST(SnoozePicker, datesFollowTheirZoneAndLocaleWhateverWasFormattedBefore) {
    // 07:00 UTC, which is 08:00 in Berlin in January.
    const Date at = std::chrono::sys_days{std::chrono::January / 6 / 2025} + 7h;
    const struct {
        SnoozeDateFormat format;
        std::string medium;
        std::string time;
    } cases[] = {
        {{"UTC", "en_US"}, "Jan 6, 2025, 7:00\u202fAM", "7:00\u202fAM"},
        {{"Europe/Berlin", "en_US"}, "Jan 6, 2025, 8:00\u202fAM", "8:00\u202fAM"},
        {{"Europe/Berlin", "de_DE"}, "06.01.2025, 08:00", "08:00"},
    };
    // Neighbouring cases differ in the zone alone or in the locale alone, and the second round
    // asks again after the others have been used. A kept format found by just one of the two would
    // give a wrong answer here.
    for (int round = 0; round < 2; ++round)
        for (const auto& c : cases) {
            SCOPED_TRACE(c.format.timeZone + " " + c.format.locale);
            EXPECT_EQ(c.format.mediumDateShortTime(at), c.medium);
            // In the template, j stands for the hour in the locale's own style, so en_US gives a
            // 12-hour time with AM and de_DE a 24-hour one.
            EXPECT_EQ(c.format.templated("jmm", at), c.time);
        }
}

TEST(SnoozePicker, typingSetsTheDateAndSaysWhatItRead) {
    PickerProgram p;
    const Date start = p.lane([](WindowSnoozePicker& w) { return w.pickedDate(); });
    // The clock stands at 08:00, so this is 10:30.
    const Date inTwoAndAHalf = p.now() + 2h + 30min;
    // The cases run in order on one picker and build on each other: the first moves the date to
    // 10:30 and the rest must leave it there. "today 7am" is an hour past and gives the one red
    // message; the twenty-digit count is too large for 64 bits and must be called unreadable, as
    // must the stray bytes.
    struct Case {
        std::string text;
        std::string message;
        LabelColour colour;
        Date date;
    } cases[] = {
        {"2h30m", "Returns " + p.picker->mediumDateText(inTwoAndAHalf) + ".", LabelColour::secondary, inTwoAndAHalf},
        // A parsed time followed by garbage keeps the last parsed date.
        {"2h30m zz", WindowSnoozePicker::unreadableText, LabelColour::secondary, inTwoAndAHalf},
        {"today 7am", WindowSnoozePicker::pastText, LabelColour::red, inTwoAndAHalf},
        {" \t ", WindowSnoozePicker::defaultNote, LabelColour::secondary, inTwoAndAHalf},
        {"99999999999999999999w", WindowSnoozePicker::unreadableText, LabelColour::secondary, inTwoAndAHalf},
        {std::string(1000, '9') + "\x01\xff\xfe", WindowSnoozePicker::unreadableText, LabelColour::secondary,
         inTwoAndAHalf},
        {"", WindowSnoozePicker::defaultNote, LabelColour::secondary, inTwoAndAHalf},
    };
    // The picker starts at 09:00. If that equalled the expected date, the first case could pass
    // without the text having any effect.
    EXPECT_NE(start, inTwoAndAHalf);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        p.lane([&](WindowSnoozePicker& w) {
            w.textChanged(c.text);
            return true;
        });
        EXPECT_EQ(p.picker->message(), c.message);
        EXPECT_EQ(p.node("snoozePicker.message").node->foreground, ViewLabel::colourOf(c.colour));
        EXPECT_EQ(p.picker->pickedDate(), c.date);
    }
    // "Snooze" takes the date picker's value, not the text typed last.
    p.lane([](WindowSnoozePicker& w) {
        w.textChanged("2h30m nonsense");
        w.confirmSnooze();
        return true;
    });
    EXPECT_EQ(p.confirmed, std::vector<Date>{inTwoAndAHalf});
    EXPECT_EQ(p.closes, 1);
    EXPECT_FALSE(p.picker->isOpen());
}

TEST(SnoozePicker, keysTypeIntoTheFieldAndReturnAndEscapeGoToThePicker) {
    PickerProgram p;
    p.lane([](WindowSnoozePicker& w) {
        w.show();
        return true;
    });
    ASSERT_TRUE(p.picker->panel());
    EXPECT_EQ(p.host->panels().frame(*p.picker->panel()).size, (Size{470, 320}));
    EXPECT_TRUE(p.picker->fieldFocused());
    // Hands a key event straight to the picker and returns whether it was taken. Text comes from
    // the characters, not the code, so the letters below can all use code 0.
    const auto key = [&](std::uint16_t code, std::string characters) {
        PanelEvent event;
        event.kind = PanelEvent::Kind::keyDown;
        event.keyCode = code;
        event.characters = std::move(characters);
        return p.lane([&](WindowSnoozePicker& w) { return w.key(event); });
    };
    std::vector<std::string> seen;
    for (const char* typed : {"2", "h", "x"}) {
        EXPECT_TRUE(key(0, typed));
        seen.push_back(p.picker->text());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"2", "2h", "2hx"})) << "every keystroke reaches the field";
    // Code 51 is the delete key and removes the last character, which turns the unreadable "2hx"
    // back into "2h".
    EXPECT_TRUE(key(51, ""));
    EXPECT_EQ(p.picker->text(), "2h");
    EXPECT_EQ(p.shown("snoozePicker.when.text"), "2h");
    // Return confirms the date that the text stands for, so the confirmed date is two hours ahead.
    EXPECT_TRUE(key(36, "\r"));
    EXPECT_EQ(p.confirmed, std::vector<Date>{p.now() + 2h});
    EXPECT_EQ(p.closes, 1);

    // A new picker is needed because confirming closed the first. Escape must close this one
    // without confirming anything.
    PickerProgram q;
    q.lane([](WindowSnoozePicker& w) {
        w.show();
        return true;
    });
    PanelEvent escape;
    escape.kind = PanelEvent::Kind::keyDown;
    escape.keyCode = 53;
    escape.characters = "\x1b";
    q.lane([&](WindowSnoozePicker& w) { return w.key(escape); });
    EXPECT_TRUE(q.confirmed.empty());
    EXPECT_EQ(q.closes, 1);
}

// What the user does on the simulated Mac: keys pressed there reach the key
// panel's field; the close button's press is the panel's will-close.
TEST(SnoozePicker, keysPressedOnTheMacTypeIntoTheShownPickerAndItsCloseButtonCallsOnClose) {
    PickerProgram p;
    p.lane([](WindowSnoozePicker& w) {
        w.show();
        return true;
    });
    ASSERT_TRUE(p.picker->panel());
    // Taken while the panel exists; once it has closed, the number is the one way left to ask the
    // world about it.
    const WindowNumber number = p.onLane([&] { return p.host->panels().windowNumber(*p.picker->panel()); });
    EXPECT_EQ(p.world.state().frontmost, p.host->pid());
    constexpr std::uint16_t two = 19, h = 4, returnKey = 36;
    // Taken before the keys are pressed and cut to whole seconds, so the short waits before Return
    // do not shift the expected date.
    const Date typedAt = std::chrono::floor<std::chrono::seconds>(p.now());
    for (std::uint16_t code : {two, h}) p.world.pressKey(code, 0);
    // The presses go through the simulated system, so it needs a moment of simulated time before
    // the field has the text.
    p.world.advance(0.05);
    EXPECT_EQ(p.picker->text(), "2h");
    p.world.pressKey(returnKey, 0);
    p.world.advance(0.05);
    EXPECT_EQ(p.confirmed, std::vector<Date>{typedAt + 2h}) << "two hours from when it was typed";
    EXPECT_EQ(p.closes, 1);
    EXPECT_FALSE(p.world.panel(number)) << "the confirmed picker's panel is gone";

    // Closes a fresh picker in each round, once by a real click in the middle of the close button
    // and once by pressing the button directly. Both must end in a single onClose and no
    // confirmation.
    for (const bool byClick : {true, false}) {
        PickerProgram q;
        q.lane([](WindowSnoozePicker& w) {
            w.show();
            return true;
        });
        const WindowNumber shown = q.onLane([&] { return q.host->panels().windowNumber(*q.picker->panel()); });
        const auto button = q.world.closeButton(shown);
        ASSERT_TRUE(button) << "a titled, closable panel";
        if (byClick) q.world.click(Point{button->midX(), button->midY()}, false, 0, 1);
        else EXPECT_TRUE(q.world.pressCloseButton(shown));
        q.world.advance(0.05);
        EXPECT_EQ(q.closes, 1) << byClick;
        EXPECT_TRUE(q.confirmed.empty());
        EXPECT_FALSE(q.picker->isOpen());
        EXPECT_FALSE(q.world.panel(shown));
    }
}

TEST(SnoozePicker, presetsConfirmTheirDateAndBadTagsOrRefusalsKeepItOpen) {
    PickerProgram p;
    p.refusal = "The snooze state could not be saved. Native changes are paused until storage recovers.";
    p.lane([](WindowSnoozePicker& w) {
        // The six presets have the tags 0 to 5, so 6 and -1 lie just outside on either side and
        // must be ignored.
        w.presetClicked(6);
        w.presetClicked(-1);
        return true;
    });
    EXPECT_TRUE(p.confirmed.empty());
    // Pressed through accessibility, as an assistive tool would do it, and answered like a click:
    // the preset's date goes to onConfirm at once.
    EXPECT_TRUE(p.onLane([&] { return p.picker->viewHost().performAccessibilityAction("snoozePicker.preset1", "press"); }));
    // The date is listed although it was refused. The picker stays open, and the refusal replaces
    // its message in red.
    EXPECT_EQ(p.confirmed, std::vector<Date>{Date(p.picker->presets()[1].date)});
    EXPECT_TRUE(p.picker->isOpen());
    EXPECT_EQ(p.picker->message(), *p.refusal);
    const auto& message = p.node("snoozePicker.message");
    EXPECT_EQ(message.node->foreground, ViewLabel::colourOf(LabelColour::red));
    EXPECT_EQ(message.node->accessibility.value, *p.refusal);
    EXPECT_EQ(p.closes, 0);
    // The close button: `onClose` once, then nothing more.
    p.lane([](WindowSnoozePicker& w) {
        // The second close and the preset click come after the picker has ended, so the counts
        // must stay at one close and one confirmation.
        w.close();
        w.close();
        w.presetClicked(0);
        return true;
    });
    EXPECT_EQ(p.closes, 1);
    EXPECT_EQ(p.confirmed.size(), 1u);
}

TEST(SnoozePicker, disabledOnlyCancelsAndShowsTheCallersNoteInRed) {
    PickerProgram p("The selected window is no longer available.", false);
    EXPECT_EQ(p.node("snoozePicker.message").node->foreground, ViewLabel::colourOf(LabelColour::red));
    EXPECT_EQ(p.shown("snoozePicker.message"), "The selected window is no longer available.");
    // A disabled button has no tap handler at all.
    for (const char* id : {"snoozePicker.preset0", "snoozePicker.confirm"})
        EXPECT_FALSE(p.node(id).node->onTap) << id;
    // Calls the methods directly, past the missing handlers, to show that they themselves do
    // nothing while the picker is disabled.
    p.lane([](WindowSnoozePicker& w) {
        w.presetClicked(0);
        w.confirmSnooze();
        w.textChanged("2h");
        return true;
    });
    EXPECT_TRUE(p.confirmed.empty());
    EXPECT_TRUE(p.node("snoozePicker.cancel").node->onTap);
    // Cancelling still works, so a disabled picker can always be dismissed.
    EXPECT_TRUE(p.onLane([&] { return p.picker->viewHost().performAccessibilityAction("snoozePicker.cancel", "press"); }));
    EXPECT_EQ(p.closes, 1);
}

TEST(SnoozePicker, aLongTitleIsCutToTwoLinesByItsLabel) {
    PickerProgram p;
    std::string title;
    // Makes 4400 characters with 400 line breaks, so the title is too long both by wrapping and by
    // its own lines.
    for (int i = 0; i < 400; ++i) title += "line\nbreak ";
    p.onLane([&] {
        // Replaces the fixture's picker, on the lane because the old one is destroyed here. The
        // new one has no callbacks, which is enough for a test that just reads the layout.
        p.picker = std::make_unique<WindowSnoozePicker>(*p.context, p.now() + 1h, title, std::nullopt, true);
        return true;
    });
    const auto& heading = p.node("snoozePicker.heading");
    EXPECT_EQ(heading.node->text->lineLimit, 2);
    EXPECT_LE(heading.frame.height(), 40);
    // The picker is 320 high, so the buttons must still fit below the cut title.
    EXPECT_LE(p.node("snoozePicker.buttons").frame.maxY(), 320);
}

TEST(SnoozePicker, looksAsItsGoldenPicture) {
    PickerProgram p;
    p.onLane([&] {
        // A fixed text on a fixed simulated clock gives the same dates in every run, which a
        // comparison with a stored picture needs.
        p.picker->textChanged("2h30m");
        ViewHost& host = p.picker->viewHost();
        // Drawn at scale 2 to match the stored @2x picture.
        ViewSurface surface(host.tree().frame.size, 2);
        host.render(surface);
        expectLikeGolden(surface,
                         std::filesystem::path(testSourceDir()) / "tests/Kestrune/Snooze/golden/snooze-picker@2x.png");
        return true;
    });
}

}  // namespace
}  // namespace kestrune
