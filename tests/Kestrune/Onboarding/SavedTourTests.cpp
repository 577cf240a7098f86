/*
 * Checks how a saved tour goes from JSON bytes to SavedState and back. Small helpers turn text
 * into data and data into parsed JSON, so the encoder's output is compared by value and not by its
 * spacing. The first test covers the round trip and absent members, the second the inputs that
 * must decode to nothing.
 */
#include "Kestrune/Onboarding/PracticeIdentity.hpp"
#include "KestruneRules/JSON/WireCoder.hpp"

#include <gtest/gtest.h>

#include <string>

// The tour as it is saved between launches: its JSON data, read back
// exactly, and what counts as no saved tour.

namespace kestrune {
namespace {

// Copies just the characters of the string; no terminating zero byte gets into the data.
PlistData savedTourData(const std::string& text) { return PlistData(text.begin(), text.end()); }

// Dereferences the result without a check, so it may be called only with data known to be valid
// JSON.
JSONValue savedTourJSON(const PlistData& data) {
    return *WireCoder::decode(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

TEST(SavedTour, RoundTripsItsJSONWithASpaceAboveTwoToTheFiftyThird) {
    const std::string text =
        R"({"snapshot":{"shownLessonIDs":["moveAlong","resize"],"halvesDone":1,)"
        R"("plan":{"lessonID":"resize","title":"Resize","instruction":"Make it narrower, then wider.",)"
        R"("halves":[{"trigger":{"command":{"_0":"shrinkWidth"}},"commandID":"shrinkWidth"},)"
        R"({"trigger":{"command":{"_0":"growWidth"}},"commandID":"growWidth"}]}},)"
        R"("practice":{"display":"A-UUID","space":9007199254740993,"window":4294967295,"strips":2}})";
    const auto saved = SavedState::decoded(savedTourData(text));
    // The lines below dereference saved, so the test has to stop here when decoding fails.
    ASSERT_TRUE(saved);
    ASSERT_TRUE(saved->practice);
    // This is 2^53 + 1, the first whole number a double cannot hold: read through one it would
    // become 9007199254740992 and name another Space.
    EXPECT_EQ(saved->practice->space, 9007199254740993ull);
    // The largest 32-bit value, 2^32 - 1, must still be accepted; the next test refuses the number
    // after it.
    EXPECT_EQ(saved->practice->window, std::optional<std::uint32_t>(4294967295u));
    EXPECT_EQ(saved->snapshot.halvesDone, 1);
    ASSERT_TRUE(saved->snapshot.plan);
    EXPECT_EQ(saved->snapshot.plan->halves.size(), 2u);
    const auto again = saved->encoded();
    ASSERT_TRUE(again);
    EXPECT_EQ(savedTourJSON(*again), savedTourJSON(savedTourData(text)));
    // Compares the whole state, including the lessons, triggers and texts not checked one by one
    // above.
    EXPECT_EQ(SavedState::decoded(*again), saved);

    // What is absent is left out.
    const SavedState bare{OnboardingMachine::Snapshot{{}, 0, std::nullopt}, PracticeIdentity{"B", 7, std::nullopt, 1}};
    // The plan and the window have no value, so their keys must be missing and not null. An empty
    // lesson list and a zero count are values and are still written.
    EXPECT_EQ(savedTourJSON(*bare.encoded()),
              savedTourJSON(savedTourData(
                  R"({"snapshot":{"shownLessonIDs":[],"halvesDone":0},"practice":{"display":"B","space":7,"strips":1}})")));
    // Without a practice the whole "practice" object goes, not only its members.
    const SavedState alone{OnboardingMachine::Snapshot{{"moveAlong"}, 0, std::nullopt}, std::nullopt};
    EXPECT_EQ(savedTourJSON(*alone.encoded()),
              savedTourJSON(savedTourData(R"({"snapshot":{"shownLessonIDs":["moveAlong"],"halvesDone":0}})")));
}

TEST(SavedTour, DataThatIsNotASavedTourCountsAsNone) {
    // Covers other bytes and JSON kinds, a missing snapshot, members of the wrong type, and
    // numbers out of range: halvesDone and space may not be negative, and 4294967296 is one more
    // than a 32-bit window number can hold. A plan without halves is refused too, and so is text
    // after a complete object.
    const char* cases[] = {
        "",
        "\x07",
        "[]",
        R"({"practice":{"display":"A","space":1,"strips":0}})",
        R"({"snapshot":{"shownLessonIDs":"moveAlong","halvesDone":0}})",
        R"({"snapshot":{"shownLessonIDs":[],"halvesDone":-1}})",
        R"({"snapshot":{"shownLessonIDs":[],"halvesDone":0,"plan":{"lessonID":"x","title":"","instruction":"","halves":[]}}})",
        R"({"snapshot":{"shownLessonIDs":[],"halvesDone":0},"practice":{"display":"A","space":-1,"strips":0}})",
        R"({"snapshot":{"shownLessonIDs":[],"halvesDone":0},"practice":{"display":"A","space":1,"window":4294967296,"strips":0}})",
        R"({"snapshot":{"shownLessonIDs":[],"halvesDone":0},"practice":{"display":7,"space":1,"strips":0}})",
        R"({"snapshot":{"shownLessonIDs":[],"halvesDone":0}} trailing)",
    };
    // Decoding reports each of these as an empty result, so a caller treats a damaged save like a
    // missing one.
    for (const char* text : cases) EXPECT_FALSE(SavedState::decoded(savedTourData(text))) << text;
}

}  // namespace
}  // namespace kestrune
