/*
 * Checks which release notes count as unseen between two build numbers, which build is then
 * remembered as seen, and the JSON text that notes are read from and written to. The selection
 * tests build bare notes with note and reduce the answer to numbers with builds. The JSON tests
 * compare whole notes or exact text, and one feeds encode's output back to decode.
 */
#include "KestruneRules/ReleaseNotes/WhatsNewResolver.hpp"

#include "KestruneRules/JSON/WireCoder.hpp"

#include <gtest/gtest.h>

namespace kestrune::release_notes_tests {

// Without a version one is made from the build, so note(41) has version "1.41". Date, headline and
// sections stay empty.
ReleaseNote note(std::int64_t build, std::string version = "") {
    return ReleaseNote{version.empty() ? "1." + std::to_string(build) : version, build, std::nullopt, std::nullopt, {}};
}

std::vector<std::int64_t> builds(const std::vector<ReleaseNote>& notes) {
    std::vector<std::int64_t> out;
    for (const ReleaseNote& n : notes) out.push_back(n.build);
    return out;
}

TEST(WhatsNewResolver, UnseenAreTheBuildsAfterTheLastSeenUpToTheRunningOneNewestFirst) {
    const std::vector<ReleaseNote> history{note(39), note(41), note(42), note(43)};
    // The lower bound is exclusive and the upper inclusive: 39 is before 40 and 43 is after 42,
    // which leaves 41 and 42, returned newest first.
    EXPECT_EQ(builds(WhatsNewResolver::unseen(history, 40, 42)), (std::vector<std::int64_t>{42, 41}));
    // With no last seen build there is nothing to compare with, and the answer is empty, not the
    // whole history.
    EXPECT_TRUE(WhatsNewResolver::unseen(history, std::nullopt, 42).empty());
    EXPECT_TRUE(WhatsNewResolver::unseen(history, 42, 42).empty());
    // A last seen build above the running one, as after going back to an older build, gives an
    // empty range.
    EXPECT_TRUE(WhatsNewResolver::unseen(history, 50, 42).empty());
    // Equal builds keep the history's order.
    const std::vector<ReleaseNote> twins{note(41, "a"), note(42, "b"), note(41, "c")};
    // The order is b, a, c. Reversing the history would put c before a, so the sort by build has
    // to be stable.
    const auto shown = WhatsNewResolver::unseen(twins, 40, 42);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1].version, "a");
    EXPECT_EQ(shown[2].version, "c");

    // The larger of the two builds is kept, so running 42 after 50 leaves 50 and does not make old
    // notes unseen again. With no earlier value the running build is taken, even 0.
    EXPECT_EQ(WhatsNewResolver::seenBuild(std::nullopt, 42), 42);
    EXPECT_EQ(WhatsNewResolver::seenBuild(40, 42), 42);
    EXPECT_EQ(WhatsNewResolver::seenBuild(50, 42), 50);
    EXPECT_EQ(WhatsNewResolver::seenBuild(std::nullopt, 0), 0);
}

TEST(ReleaseNotes, DecodesStrictlyAndRefusesTheWholeFileOnOneFault) {
    // An unknown key such as "extra" is passed over, and a null date reads the same as no date.
    const auto decoded = ReleaseNotes::decode(R"([
        {"version": "0.9", "build": 41, "date": null, "extra": [1],
         "sections": [{"kind": "Added", "items": ["**Bold** item", "plain"]}]},
        {"version": "1.0", "build": 42, "date": "2026-12-01", "headline": "Faster", "sections": []}])");
    ASSERT_TRUE(decoded) << decoded.error().message();
    ASSERT_EQ(decoded->size(), 2u);
    EXPECT_EQ((*decoded)[0], (ReleaseNote{"0.9", 41, std::nullopt, std::nullopt,
                                          {ReleaseSection{"Added", {"**Bold** item", "plain"}}}}));
    EXPECT_EQ((*decoded)[1].date, "2026-12-01");
    EXPECT_EQ((*decoded)[1].headline, "Faster");

    // The build must be written as a plain integer: 41.0 and 4.1e1 both equal 41 and are still
    // refused, and 18446744073709551615 does not fit std::int64_t. A stray 3 after a good note
    // refuses the good note too.
    const char* refused[] = {
        R"({"version": "1", "build": 1, "sections": []})",
        R"([{"version": "1", "build": 1}])",
        R"([{"version": "1", "build": 41.5, "sections": []}])",
        R"([{"version": "1", "build": 41.0, "sections": []}])",
        R"([{"version": "1", "build": 4.1e1, "sections": []}])",
        R"([{"version": "1", "build": "41", "sections": []}])",
        R"([{"version": "1", "build": 18446744073709551615, "sections": []}])",
        R"([{"version": 1, "build": 1, "sections": []}])",
        R"([{"build": 1, "sections": []}])",
        R"([{"version": "1", "build": 1, "date": 5, "sections": []}])",
        R"([{"version": "1", "build": 1, "sections": [{"kind": "added"}]}])",
        R"([{"version": "1", "build": 1, "sections": [{"kind": "added", "items": ["a", 2]}]}])",
        R"([{"version": "1", "build": 1, "sections": {}}])",
        R"([{"version": "1", "build": 1, "sections": []}, 3])",
        R"([{"version": "1", "build": 1, "sections": []})",
        "",
    };
    for (const char* text : refused) EXPECT_FALSE(ReleaseNotes::decode(text)) << text;
    // The brackets balance, so depth is what is tried here: decode has to return an error where
    // unlimited recursion could exhaust the stack.
    const auto nested = ReleaseNotes::decode(std::string(5000, '[') + std::string(5000, ']'));
    EXPECT_FALSE(nested);
}

TEST(ReleaseNotes, EncodesInTheFilesFormAndReadsBack) {
    // The date is present but empty, and encode leaves the key out, just as for an absent one.
    const std::vector<ReleaseNote> notes{
        ReleaseNote{"1.0", 42, std::string(), std::string("Faster"), {ReleaseSection{"fixed", {"a"}}}}};
    const auto text = ReleaseNotes::encode(notes);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, R"([{"version":"1.0","build":42,"headline":"Faster","sections":[{"kind":"fixed","items":["a"]}]}])");
    // Covers a quote that needs escaping, a negative build, and empty lists: "sections" and
    // "items" are written as [] and not dropped. The comparison is on text, so key order and
    // spacing count.
    const std::vector<ReleaseNote> full{
        ReleaseNote{"2.0 \"b\"", -1, std::string("May"), std::nullopt, {}},
        ReleaseNote{"3", 3, std::nullopt, std::nullopt, {ReleaseSection{"x", {}}, ReleaseSection{"y", {"1", "2"}}}}};
    EXPECT_EQ(*ReleaseNotes::encode(full),
              R"([{"version":"2.0 \"b\"","build":-1,"date":"May","sections":[]},)"
              R"({"version":"3","build":3,"sections":[{"kind":"x","items":[]},{"kind":"y","items":["1","2"]}]}])");
    EXPECT_EQ(*ReleaseNotes::encode({}), "[]");
    const auto back = ReleaseNotes::decode(*text);
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)[0].headline, "Faster");
    EXPECT_EQ((*back)[0].sections, notes[0].sections);
    EXPECT_EQ((*back)[0].build, 42);
}

}  // namespace kestrune::release_notes_tests
