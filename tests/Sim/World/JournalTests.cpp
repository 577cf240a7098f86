#include "Sim/World/Journal.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kestrune::sim {
namespace {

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
    const AXArray nested{AXValue(true), AXValue(false), AXValue(std::int64_t{-7}), AXValue(0.25),
                         AXValue("line\nbreak"), AXValue(Point{1.5, -2}), AXValue(Size{400, 300}),
                         AXValue(AXElement{501, 7, 0}), AXValue(AXErrorValue{-25212}), AXValue(AXArray{})};
    JournalEntry all = entryWith({"written", AXValue(nested)}, AXValue(AXArray{AXValue(nested)}));
    all.seconds = 0.25;
    all.fault = "latency:0.25";
    // Larger than a chunk, then a small one after it.
    JournalEntry large = entryWith({AXValue(std::string(300000, 'x'))}, "no value");
    JournalEntry small = entryWith({}, "");
    small.pid = 9;
    for (const auto* entry : {&all, &large, &small}) journal.record(*entry);

    EXPECT_EQ(journal.entries(), (std::vector<JournalEntry>{all, large, small}));
    EXPECT_EQ(journal.entries(9), std::vector<JournalEntry>{small});
    const std::string list = R"([true, false, -7, 0.25, "line\nbreak", (1.5, -2), {400, 300}, element(501, 7), )"
                             R"(error(-25212), []])";
    EXPECT_EQ(journal.entries()[0].text(), "1000.5 pid 812 ax.copyAttribute(written, " + list + ") -> [" + list +
                                               "] took 0.25 fault latency:0.25");
    EXPECT_EQ(journal.entries()[2].text(), "1000.5 pid 9 ax.copyAttribute() -> ");

    journal.setEnabled(false);
    journal.record(small);
    EXPECT_EQ(journal.entries().size(), 3u);
}

}  // namespace
}  // namespace kestrune::sim
