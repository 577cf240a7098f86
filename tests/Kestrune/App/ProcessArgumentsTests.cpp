/*
 * Checks how the crash watcher and recovery flags, and the pid after each, are read from a plain
 * argument list, including missing and malformed numbers.
 */
#include "Kestrune/App/ProcessArguments.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kestrune {
namespace {

// No value means the flag is absent; 0 means it is present without a usable pid.
TEST(ProcessArguments, PicksTheWatcherRoleAndItsPid) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::int32_t> watched;
    };
    // A sign is accepted, so "+812" is 812. The number must fit 32 signed bits: 2147483648 is one
    // too many and gives 0, while -2147483648 just fits. The flag also counts in first place, but
    // not joined to its number by "=".
    for (const Case& c : std::vector<Case>{
             {{"kestrune"}, std::nullopt},
             {{"kestrune", "--crash-watcher", "812"}, 812},
             {{"kestrune", "-x", "--crash-watcher", "+812", "y"}, 812},
             {{"kestrune", "--crash-watcher"}, 0},
             {{"kestrune", "--crash-watcher", "81a"}, 0},
             {{"kestrune", "--crash-watcher", ""}, 0},
             {{"kestrune", "--crash-watcher", "2147483648"}, 0},
             {{"kestrune", "--crash-watcher", "-2147483648"}, -2147483647 - 1},
             {{"--crash-watcher", "5"}, 5},
             {{"kestrune", "--crash-watcher=5"}, std::nullopt}}) {
        std::string text;
        for (const auto& a : c.arguments) text += a + " ";
        EXPECT_EQ(crashWatcherArgument(c.arguments), c.watched) << text;
    }
}

// An unusable number loses only the pid, not the recovery mode. With the flag given twice the
// first wins: 7, not 8.
TEST(ProcessArguments, ReadsTheRecoveryModeAndTheDeadPid) {
    struct Case {
        std::vector<std::string> arguments;
        RecoverOnlyArguments expected;
    };
    for (const Case& c : std::vector<Case>{
             {{"kestrune"}, {false, std::nullopt}},
             {{"kestrune", "--recover-only", "4321"}, {true, 4321}},
             {{"kestrune", "--recover-only"}, {true, std::nullopt}},
             {{"kestrune", "--recover-only", "abc"}, {true, std::nullopt}},
             {{"kestrune", "--recover-only", "99999999999"}, {true, std::nullopt}},
             {{"kestrune", "--recover-only", "-12"}, {true, -12}},
             {{"kestrune", "--recover-only", "7", "--recover-only", "8"}, {true, 7}},
             {{"kestrune", "--recover-only", "-"}, {true, std::nullopt}},
             {{"kestrune", "--recover-only", " 7"}, {true, std::nullopt}}}) {
        std::string text;
        for (const auto& a : c.arguments) text += a + " ";
        EXPECT_EQ(recoverOnlyArguments(c.arguments), c.expected) << text;
    }
}

}  // namespace
}  // namespace kestrune
