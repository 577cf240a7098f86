#include "Kestrune/Diagnostics/MainThreadWatchdog.hpp"
#include "Kestrune/Diagnostics/StackFrameLine.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// Looked up by name through the loader: the test binary exports its symbols.
extern "C" __attribute__((noinline, used, visibility("default"))) int kestruneWatchdogProbeTarget(int value) {
    return value * 3 + 1;
}

namespace kestrune {
namespace {

TEST(MainThreadWatchdog, StackThresholdFromTheEnvironment) {
    struct Row {
        std::optional<std::string> text;
        double seconds;
    } rows[] = {{"250", 0.25}, {"87.5", 0.0875}, {"1e2", 0.1},  {"-5", -0.005}, {".5", 0.0005},
                {"abc", 0.12}, {" 250", 0.12},   {"250 ", 0.12}, {"", 0.12},    {"inf", 0.12},
                {"nan", 0.12}, {"0x10", 0.12},   {"1e", 0.12},   {".", 0.12},   {std::nullopt, 0.12}};
    for (const auto& row : rows)
        EXPECT_DOUBLE_EQ(MainThreadWatchdog::captureAfterSeconds(row.text), row.seconds) << row.text.value_or("unset");
}

TEST(MainThreadWatchdog, BenchStallLineNamesTheMostSeenOperations) {
    EXPECT_EQ(MainThreadWatchdog::benchStallLine(16.01, {}), "BENCH stall ms=16.0 op=unsampled ops=");
    EXPECT_EQ(MainThreadWatchdog::benchStallLine(50, {{"unmarked", 3}}),
              "BENCH stall ms=50.0 op=unmarked ops=unmarked*3");
    EXPECT_EQ(MainThreadWatchdog::benchStallLine(200, {{"cmd:scrollLeft > ax:AXSetPosition", 7},
                                                       {"scan apps", 2},
                                                       {"refresh", 2},
                                                       {"ui:display", 1},
                                                       {"float poll", 9}}),
              "BENCH stall ms=200.0 op=float_poll "
              "ops=float_poll*9,cmd:scrollLeft_>_ax:AXSetPosition*7,refresh*2,scan_apps*2");
}

TEST(StackFrameLine, NamesTheSymbolOrTheBareAddress) {
    EXPECT_EQ(stackFrameLine(0, 0x1040, SymbolAt{"/usr/lib/libkestrune.so", "_ZN8kestrune4tickEv", 0x1000}),
              "0  libkestrune.so  _ZN8kestrune4tickEv + 64");
    EXPECT_EQ(stackFrameLine(12, 0xbeef, SymbolAt{"", "", 0xbe00}), "12  ?  0xbe00 + 239");
    EXPECT_EQ(stackFrameLine(3, 0xABCDEF, std::nullopt), "3  0xabcdef");
    EXPECT_EQ(stackFrameLine(4, 0, SymbolAt{"/a/b", "x", 0}), "4  0x0");

    // The loader's own answer for a function of this binary.
    const auto address = reinterpret_cast<std::uintptr_t>(&kestruneWatchdogProbeTarget) + 4;
    const auto line = stackFrameLine(1, address, lookUpSymbol(address));
    EXPECT_NE(line.find("  kestruneWatchdogProbeTarget + 4"), std::string::npos) << line;
    EXPECT_FALSE(lookUpSymbol(0));
}

}  // namespace
}  // namespace kestrune
