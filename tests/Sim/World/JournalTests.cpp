/*
 * Checks that a journal gives back exactly what was recorded, whatever the kind, size or number of
 * the values. Entries go in through record, either as whole JournalEntry objects or as
 * JournalRecord views of the caller's data, and come out through entries as JournalEntry objects
 * to compare or print. Several tests pick their data so that storage shared between calls, such as
 * chunks, runs of equal fields and values kept once, would show a mix-up as an unequal entry.
 */
#include "Sim/World/Journal.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune::sim {
namespace {

// Fixes the time, pid and method so that a test states just the arguments and result it cares
// about, and changes the other fields afterwards where they matter.
JournalEntry entryWith(std::vector<JournalValue> arguments, JournalValue result) {
    JournalEntry entry;
    entry.time = 1000.5;
    entry.pid = 812;
    entry.method = "ax.copyAttribute";
    entry.arguments = std::move(arguments);
    entry.result = std::move(result);
    return entry;
}

TEST(Journal, KeepsEveryKindOfValueAndWritesItOnlyWhenRead) {
    Journal journal;
    // The element's third number is 0 because the journal does not give that number back; any
    // other value would make the comparison below fail.
    const AXArray nested{AXValue(true), AXValue(false), AXValue(std::int64_t{-7}), AXValue(0.25),
                         AXValue("line\nbreak"), AXValue(Point{1.5, -2}), AXValue(Size{400, 300}),
                         AXValue(AXElement{501, 7, 0}), AXValue(AXErrorValue{-25212}), AXValue(AXArray{})};
    // A plain string here is journal text and an AXValue is a value. The result wraps the same
    // list once more, so nesting two levels deep is covered.
    JournalEntry all = entryWith({"written", AXValue(nested)}, AXValue(AXArray{AXValue(nested)}));
    all.seconds = 0.25;
    all.fault = "latency:0.25";
    // Larger than a chunk, then a small one after it.
    JournalEntry large = entryWith({AXValue(std::string(300000, 'x'))}, "no value");
    JournalEntry small = entryWith({}, "");
    small.pid = 9;
    for (const auto* entry : {&all, &large, &small}) journal.record(*entry);

    EXPECT_EQ(journal.entries(), (std::vector<JournalEntry>{all, large, small}));
    // Passing a pid narrows the list to that client's calls; the other two entries belong to 812.
    EXPECT_EQ(journal.entries(9), std::vector<JournalEntry>{small});
    // This is a raw string, so the line break is expected as a backslash and an n, not as a real
    // break. Points print in round brackets and sizes in braces.
    const std::string list = R"([true, false, -7, 0.25, "line\nbreak", (1.5, -2), {400, 300}, element(501, 7), )"
                             R"(error(-25212), []])";
    EXPECT_EQ(journal.entries()[0].text(), "1000.5 pid 812 ax.copyAttribute(written, " + list + ") -> [" + list +
                                               "] took 0.25 fault latency:0.25");
    EXPECT_EQ(journal.entries()[2].text(), "1000.5 pid 9 ax.copyAttribute() -> ");

    // Disabling stops further recording but keeps what is already there, hence still three
    // entries.
    journal.setEnabled(false);
    journal.record(small);
    EXPECT_EQ(journal.entries().size(), 3u);
}

TEST(Journal, ListsOfNamesAndValuesReadBackAsArraysAndTextStaysText) {
    Journal journal;
    const std::vector<std::string> names{"AXRole", "AXTitle", "AXRole"};
    const std::vector<AXValue> values{AXValue("AXWindow"), AXValue(AXErrorValue{-25205})};
    const AXValue element(AXElement{600, 3, 9});
    // The spans refer to the vectors above without owning them, so names, values and this array
    // have to live until record has run.
    const JournalView arguments[] = {element, std::span<const std::string>(names)};
    JournalRecord call;
    call.method = "ax.copyMultipleAttributes";
    call.arguments = arguments;
    call.result = std::span<const AXValue>(values);
    journal.record(call);
    // A text and a string value of the same characters stay apart.
    const AXValue quoted("AXRole");
    call.arguments = {};
    call.result = "AXRole";
    journal.record(call);
    call.result = quoted;
    journal.record(call);

    const auto entries = journal.entries();
    ASSERT_EQ(entries.size(), 3u);
    // Names come back as an array value with its order and its repeated AXRole intact, and the
    // element recorded with 9 comes back with 0.
    EXPECT_EQ(entries[0].arguments,
              (std::vector<JournalValue>{AXValue(AXElement{600, 3, 0}),
                                         AXValue(AXArray{AXValue("AXRole"), AXValue("AXTitle"), AXValue("AXRole")})}));
    EXPECT_EQ(entries[0].result, JournalValue(AXValue(AXArray(values))));
    // No time or pid was set on the record, so both print as 0. Text prints bare, while the string
    // value of the same characters prints in quotes.
    EXPECT_EQ(entries[1].text(), "0 pid 0 ax.copyMultipleAttributes() -> AXRole");
    EXPECT_EQ(entries[2].text(), "0 pid 0 ax.copyMultipleAttributes() -> \"AXRole\"");
}

TEST(Journal, ManyCallsAcrossChunksReadBackInOrder) {
    Journal journal;
    std::vector<JournalEntry> expected;
    for (int i = 0; i < 20000; ++i) {
        JournalEntry entry = entryWith({AXValue("Window " + std::to_string(i % 700)), AXValue(std::int64_t{-i})},
                                       AXValue(Point{double(i), -0.5}));
        // Calls come in runs of one moment, one client and one method, which change apart.
        entry.time = (i / 3) * 0.001;
        // The time changes every 3 calls, the pid every 5 and the method every 7, so the three
        // change together just once in 105 calls. The pid takes the values -1, 0 and 1.
        entry.pid = (i / 5) % 3 - 1;
        if ((i / 7) % 2) entry.method = "process.uptime";
        expected.push_back(entry);
        journal.record(entry);
    }
    EXPECT_EQ(journal.entries(), expected);
    // A pid of -1 is an ordinary filter here. It fills 5 of every 15 calls: 1333 full rounds give
    // 6665, and the 5 calls left over start a new round with it, making 6670.
    EXPECT_EQ(journal.entries(-1).size(), 6670u);
}

TEST(Journal, LongValuesKeptOnceReadBackAsTheirOwnEvenWhenTheyDifferByOneByte) {
    // Past the first table of kept values, some repeated, some one byte apart
    // at the front, the middle or the end, of every length around the words
    // the table reads at a time.
    Journal journal;
    std::vector<JournalEntry> expected;
    // Each round repeats the same 1500 titles, so the second and third rounds meet values that are
    // already kept.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 1500; ++i) {
            // Lengths run from 16 to 34, the changed byte moves from front to middle to end, and
            // its letter advances every 57 titles. No two titles in a round are alike. For
            // example, 20 gives length 17 with a b at index 8.
            std::string title(16 + i % 19, 'a');
            title[(i / 19) % 3 == 0 ? 0 : (i / 19) % 3 == 1 ? title.size() / 2 : title.size() - 1] =
                static_cast<char>('b' + i / 57);
            JournalEntry entry = entryWith({AXValue(title)}, AXValue(Point{double(i % 40), 0}));
            expected.push_back(entry);
            journal.record(entry);
        }
    }
    EXPECT_EQ(journal.entries(), expected);
}

// Runs of one lane write its name once; a change of lane, or none, reads back
// as recorded.
TEST(Journal, KeepsTheLaneOfEachEntry) {
    Journal journal;
    std::vector<JournalEntry> expected;
    // The order holds a run of one lane, two changes, and a return to the first lane, which must
    // read back in full although it was written earlier.
    for (const char* lane : {"main 812", "main 812", "org.example.worker", "", "main 812"}) {
        JournalEntry entry = entryWith({}, "");
        entry.lane = lane;
        journal.record(entry);
        expected.push_back(entry);
    }
    EXPECT_EQ(journal.entries(), expected);
    // The lane is printed in square brackets between the pid and the method.
    EXPECT_EQ(journal.entries()[2].text(), "1000.5 pid 812 [org.example.worker] ax.copyAttribute() -> ");
}

}  // namespace
}  // namespace kestrune::sim
