/*
 * Pins the JSON form of the tour's records against literal texts, by round trips, by the kind of
 * error that bad text gives, and by the descriptions used in logs. Small templates do the work for
 * whichever record type they are given: one compares both directions with a written-out text, one
 * feeds a value's own encoding back, and one reduces a decode to its error. The literal texts
 * matter most, since a round trip alone would still pass if writer and reader changed together and
 * older saved records stopped reading.
 */
#include "KestruneRules/Onboarding/OnboardingCoding.hpp"

#include "KestruneRules/Onboarding/OnboardingScript.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>

namespace kestrune::onboarding_coding_tests {

using StripMove = PracticeContext::StripMove;

// Text that is not JSON is recorded as a failure but does not stop the caller, which gets a
// default JSONValue to compare instead of reading through an empty result.
JSONValue parsed(std::string_view text) {
    auto json = WireCoder::decode(text);
    EXPECT_TRUE(json) << text;
    return json ? *json : JSONValue();
}

// No value back means that the text decoded, so a caller asserting that there is an error catches
// input that was wrongly accepted. The signature is the same for every T, which lets one table
// hold the decoders of different records.
template <class T>
std::optional<JSONError> failure(std::string_view text) {
    auto value = decodeRecord<T>(text);
    if (value) return std::nullopt;
    return value.error();
}

// Encoding is compared as parsed JSON, not as text, so the line breaks in the raw strings below do
// not count. Decoding starts from the literal text and not from the encoder's output, so each
// direction is held to the written form by itself.
template <class T>
void expectForm(const T& value, std::string_view text) {
    SCOPED_TRACE(std::string(text));
    EXPECT_EQ(encodeJSON(value), parsed(text));
    auto back = decodeRecord<T>(text);
    // Asserted because the next line reads through the result. An assertion here leaves this
    // helper only, and the calling test goes on with its next form.
    ASSERT_TRUE(back) << back.error().message();
    EXPECT_EQ(*back, value);
}

// Shows only that writer and reader agree with each other. A renamed key would pass here, so a new
// record also needs a literal text through expectForm.
template <class T>
void expectRoundTrip(const T& value) {
    auto text = encodeRecord(value);
    ASSERT_TRUE(text);
    auto back = decodeRecord<T>(*text);
    ASSERT_TRUE(back) << *text << ": " << back.error().message();
    EXPECT_EQ(*back, value) << *text;
}

const StepPlan resizePlan{"resize", "Change a window's width", "Make this window wider, then narrower.",
                          {LessonHalf::command("growWidth"), LessonHalf::command("shrinkWidth")}};

// A payload without a label is stored under "_0", a labelled one under its label, as "up" is, and
// a case without payload holds an empty object rather than null or true.
TEST(OnboardingCoding, EnumerationsAreObjectsWithOneCaseKey) {
    expectForm(LessonTrigger::command("scrollRight"), R"({"command":{"_0":"scrollRight"}})");
    expectForm(LessonTrigger::overviewClosed(), R"({"overviewClosed":{}})");
    expectForm(LessonTrigger::switcherCommit(), R"({"switcherCommit":{}})");
    // The explicit StripMove makes T the variant that holds the move; passing ToOther alone would
    // make T that one alternative.
    expectForm(StripMove(PracticeContext::ToOther{true}), R"({"toOther":{"up":true}})");
    expectForm(StripMove(PracticeContext::StartBelow{}), R"({"startBelow":{}})");
    expectForm(LessonHalf(LessonTrigger::overviewClosed(), "toggleZoomOverview"),
               R"({"trigger":{"overviewClosed":{}},"commandID":"toggleZoomOverview"})");
}

TEST(OnboardingCoding, AbsentOptionalsAreLeftOutAndReadAsAbsent) {
    // Arguments and keys do not line up by position: the sixth argument is the one that comes out
    // as focusedFullWidth, which is the fifth key.
    const PracticeContext still(2, 1, true, false, false, true, false, std::nullopt);
    expectForm(still, R"({"windows":2,"columns":1,"hasFocusedWindow":true,"focusedIsLast":false,
                          "focusedFullWidth":true,"verticalStrip":false,"overviewAvailable":false})");
    // A null stripMove and the unknown member "future" must both read as if they were not there.
    // This is decoded by hand because expectForm would also demand that encoding gives this text,
    // and encoding leaves both out.
    auto withNull = decodeRecord<PracticeContext>(
        R"({"windows":2,"columns":1,"hasFocusedWindow":true,"focusedIsLast":false,"focusedFullWidth":true,
            "verticalStrip":false,"overviewAvailable":false,"stripMove":null,"future":[1]})");
    ASSERT_TRUE(withNull);
    EXPECT_EQ(*withNull, still);

    expectForm(OnboardingMachine::Snapshot{{"moveAlong"}, 0, std::nullopt},
               R"({"shownLessonIDs":["moveAlong"],"halvesDone":0})");
}

TEST(OnboardingCoding, EveryValueReadsBackEqual) {
    for (const auto& trigger :
         {LessonTrigger::command("toggleSwitcher"), LessonTrigger::overviewClosed(), LessonTrigger::switcherCommit()})
        expectRoundTrip(trigger);
    expectRoundTrip(resizePlan);
    // Empty texts and an empty list of halves are kept for a plan by itself. The same empty list
    // is refused inside a snapshot, as the malformed records below show.
    expectRoundTrip(StepPlan{"x", "", "", {}});
    // The two 64-bit extremes show that counts do not pass through a double: 9223372036854775807
    // would round up to 9223372036854775808, which no longer fits. The loop adds each shape of the
    // move, including none.
    for (const std::optional<StripMove>& move : {std::optional<StripMove>(), std::optional<StripMove>(PracticeContext::StartBelow{}),
                                                std::optional<StripMove>(PracticeContext::ToOther{false})})
        expectRoundTrip(PracticeContext(std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min(),
                                        false, true, true, false, true, move));
    expectRoundTrip(OnboardingMachine::Snapshot{{"moveAlong", "resize"}, 2, resizePlan});
    expectRoundTrip(OnboardingMachine::Snapshot{{}, 0, std::nullopt});
    // Takes the plans of the real script too, so their texts and triggers are covered when lessons
    // change. Lessons without a plan in this situation are passed over.
    for (const auto& lesson : OnboardingScript::lessons())
        if (auto plan = lesson.plan(PracticeContext(3, 3, true, true, false, false, false, PracticeContext::ToOther{true})))
            expectRoundTrip(*plan);
}

TEST(OnboardingCoding, MalformedRecordsFailWithTheirReason) {
    using Decode = std::function<std::optional<JSONError>(std::string_view)>;
    using Kind = JSONError::Kind;
    // One text serves for none, two and unknown case keys, because only known keys are counted:
    // "overviewOpened" alone counts as zero.
    const std::string keys = "Invalid number of keys found, expected one.";
    // Each line picks one instantiation and stores it in the common function type, so the table
    // can name a decoder per row.
    const Decode trigger = failure<LessonTrigger>;
    const Decode move = failure<StripMove>;
    const Decode half = failure<LessonHalf>;
    const Decode plan = failure<StepPlan>;
    const Decode context = failure<PracticeContext>;
    const Decode snapshot = failure<OnboardingMachine::Snapshot>;
    // Holds the members without braces and without "windows", so a row can leave that key out or
    // put its own value in front, and nothing else in the text is wrong.
    const std::string goodContext =
        R"("columns":1,"hasFocusedWindow":true,"focusedIsLast":false,"focusedFullWidth":true,"verticalStrip":false,"overviewAvailable":false)";
    // A valid plan with one half, so that in the row with halvesDone -1 the count is the only
    // thing to object to.
    const std::string goodPlan = R"({"lessonID":"resize","title":"t","instruction":"i","halves":[{"trigger":{"switcherCommit":{}},"commandID":"c"}]})";
    struct Case {
        const char* what;
        Decode decode;
        std::string text;
        Kind kind;
        // Left empty, only the kind of the error is compared; the default lets most rows omit it.
        std::string description = {};  // checked when given
    };
    // The kinds divide as follows: a missing key is keyNotFound, a value of the wrong JSON type is
    // typeMismatch, and a value of the right type that cannot be accepted is dataCorrupted. So "3"
    // for windows is a mismatch, while 2.5 and 1e30 are numbers that no 64-bit integer holds. The
    // last two rows fail before any record is looked at: the byte 0xff never occurs in UTF-8, and
    // 600 nested arrays exceed the parser's depth.
    const Case cases[] = {
        {"two case keys", trigger, R"({"overviewClosed":{},"switcherCommit":{}})", Kind::typeMismatch, keys},
        {"no known case key", trigger, R"({"overviewOpened":{}})", Kind::typeMismatch, keys},
        {"an empty object", trigger, "{}", Kind::typeMismatch, keys},
        {"both moves", move, R"({"toOther":{"up":true},"startBelow":{}})", Kind::typeMismatch, keys},
        {"a case as text", trigger, R"("overviewClosed")", Kind::typeMismatch},
        {"no command id", trigger, R"({"command":{}})", Kind::keyNotFound},
        {"a command id as a number", trigger, R"({"command":{"_0":3}})", Kind::typeMismatch},
        {"a bare case holding a number", trigger, R"({"overviewClosed":1})", Kind::typeMismatch},
        {"a move without its direction", move, R"({"toOther":{}})", Kind::keyNotFound},
        {"a direction as text", move, R"({"toOther":{"up":"yes"}})", Kind::typeMismatch},
        {"a half without keys", half, R"({"trigger":{"switcherCommit":{}}})", Kind::keyNotFound},
        {"a plan without halves", plan, R"({"lessonID":"a","title":"t","instruction":"i"})", Kind::keyNotFound},
        {"a title as a number", plan, R"({"lessonID":"a","title":1,"instruction":"i","halves":[]})", Kind::typeMismatch},
        {"a context without windows", context, "{" + goodContext + "}", Kind::keyNotFound},
        {"windows as text", context, R"({"windows":"3",)" + goodContext + "}", Kind::typeMismatch},
        {"a fraction of a window", context, R"({"windows":2.5,)" + goodContext + "}", Kind::dataCorrupted},
        {"windows beyond 64 bits", context, R"({"windows":1e30,)" + goodContext + "}", Kind::dataCorrupted},
        {"a snapshot without halves done", snapshot, R"({"shownLessonIDs":[]})", Kind::keyNotFound},
        {"a snapshot without lessons", snapshot, R"({"halvesDone":0})", Kind::keyNotFound},
        {"a lesson id as a number", snapshot, R"({"shownLessonIDs":[1],"halvesDone":0})", Kind::typeMismatch},
        {"a negative count", snapshot, R"({"shownLessonIDs":["resize"],"halvesDone":-1,"plan":)" + goodPlan + "}",
         Kind::dataCorrupted},
        {"a stored plan without halves", snapshot,
         R"({"shownLessonIDs":["resize"],"halvesDone":0,"plan":{"lessonID":"resize","title":"t","instruction":"i","halves":[]}})",
         Kind::dataCorrupted},
        {"a broken half in the stored plan", snapshot,
         R"({"shownLessonIDs":["resize"],"halvesDone":0,"plan":{"lessonID":"resize","title":"t","instruction":"i","halves":[{"trigger":{}}]}})",
         Kind::typeMismatch, keys},
        {"not UTF-8", snapshot, "{\"shownLessonIDs\":[\"\xff\"],\"halvesDone\":0}", Kind::dataCorrupted},
        {"nested past the limit", snapshot, std::string(600, '[') + std::string(600, ']'), Kind::dataCorrupted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto error = c.decode(c.text);
        // Stops at the first text that decodes, since there is no error to read below; the trace
        // names the row.
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind, c.kind) << error->message();
        if (!c.description.empty()) {
            EXPECT_EQ(error->description, c.description);
        }
    }
}

TEST(OnboardingCoding, MembersOfNoFieldAreIgnored) {
    // Extra members are ignored at both levels, inside the payload and beside the case key. "note"
    // is therefore no second key, whereas two known case keys together are an error.
    auto trigger = decodeRecord<LessonTrigger>(R"({"command":{"_0":"growWidth","_1":true},"note":"x"})");
    ASSERT_TRUE(trigger);
    EXPECT_EQ(*trigger, LessonTrigger::command("growWidth"));
    // A record with members added later still reads, and the missing plan reads as none.
    auto saved = decodeRecord<OnboardingMachine::Snapshot>(R"({"shownLessonIDs":["resize"],"halvesDone":1,"version":9})");
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, (OnboardingMachine::Snapshot{{"resize"}, 1, std::nullopt}));
}

TEST(OnboardingCoding, DescriptionsAsTheTourLogsThem) {
    EXPECT_EQ(LessonTrigger::command("scrollRight").describe(), R"(command("scrollRight"))");
    EXPECT_EQ(LessonTrigger::overviewClosed().describe(), "overviewClosed");
    EXPECT_EQ(LessonTrigger::switcherCommit().describe(), "switcherCommit");
    EXPECT_EQ(describe(StripMove(PracticeContext::ToOther{true})), "toOther(up: true)");
    EXPECT_EQ(describe(StripMove(PracticeContext::ToOther{false})), "toOther(up: false)");
    EXPECT_EQ(describe(std::optional<StripMove>(PracticeContext::StartBelow{})), "startBelow");
    EXPECT_EQ(describe(std::optional<StripMove>()), "nil");
    // Only the lesson's id appears, so the log line does not change when the title or instruction
    // is reworded.
    EXPECT_EQ(TourEvent::step(resizePlan).describe(), "step(resize)");
    EXPECT_EQ(TourEvent::halfDone(0).describe(), "halfDone(0)");
    EXPECT_EQ(TourEvent::stepDone().describe(), "stepDone");
    EXPECT_EQ(TourEvent::finished().describe(), "finished");
    EXPECT_EQ(TourEvent::ignored().describe(), "ignored");
}

}  // namespace kestrune::onboarding_coding_tests
