/*
 * Feeds 3000 generated request lines, one after another, to a single running program, so each line
 * meets the layout the earlier ones left. One function picks a command text, a second wraps it in
 * a JSON request that may be broken on purpose, and the test routes the result and checks the
 * reply. All draws come from one generator with a fixed seed, so adding or removing a draw changes
 * every later line.
 */
#include "tests/Kestrune/Randomised/RandomisedFixture.hpp"

#include "KestruneControl/Commands/CommandIdentity.hpp"

#include <cstdint>
#include <random>
#include <string>

// Random action.perform lines through the control router of a started manager:
// known and unknown ids, numbers out of range and in odd forms, malformed and
// missing params. Every line gets one reply line; afterwards the layout holds.

namespace kestrune {
namespace {

std::string randomCommandText(std::mt19937_64& rng) {
    const auto& all = CommandIdentity::all();
    static constexpr const char* families[] = {"gotoSpace.", "focusMonitor.", "focusWindow."};
    static constexpr const char* numbers[] = {"0", "1", "2", "3", "9", "10", "-1", "+2", "02", "1e2", "4294967297",
                                              "99999999999999999999", "", " 1", "1.5", "0x2"};
    // The doubled backslashes put JSON escapes, not raw control characters, into the line; the
    // parser is what turns them into a NUL, newline or tab.
    static constexpr const char* oddities[] = {"", " ", "scrollright", "scrollRight ", "gotoSpace", "focusWindow.",
                                               "sendToSpace", "\\u0000", "\\n", "é", "retile\\t", "unknownCommand"};
    switch (rng() % 4) {
    case 0:
        return all[rng() % all.size()].id();
    case 1:
        return std::string(families[rng() % 3]) + numbers[rng() % std::size(numbers)];
    case 2:
        return oddities[rng() % std::size(oddities)];
    default: {
        std::string text = all[rng() % all.size()].id();
        // The new character lies between '!' and 'z' (33 + 0 to 89), which includes the quote and
        // the backslash, so this can also break the JSON around the command.
        if (!text.empty()) text[rng() % text.size()] = static_cast<char>('!' + rng() % 90);
        return text;
    }
    }
}

std::string randomLine(std::mt19937_64& rng) {
    const std::string command = randomCommandText(rng);
    const std::string prefix = R"({"v":1,"id":")" + std::to_string(rng() % 1000) + R"(","method":"action.perform")";
    switch (rng() % 10) {
    case 0:
        return prefix + "}";
    case 1:
        return prefix + R"(,"params":{"command":)" + std::to_string(static_cast<std::int64_t>(rng())) + "}}";
    case 2:
        return prefix + R"(,"params":[")" + command + R"("]})";
    case 3:
        return prefix + R"(,"params":{"command":null,"extra":1}})";
    case 4: {
        std::string line = prefix + R"(,"params":{"command":")" + command + R"("}})";
        // The length runs from 0 to the full size, so both an empty line and an uncut one can come
        // out.
        return line.substr(0, rng() % (line.size() + 1));
    }
    case 5:
        return R"({"v":)" + std::to_string(rng() % 4) + R"(,"method":"action.perform","params":{"command":")" + command +
               R"("}})";
    // Cases 6 to 9 land here, so four lines in ten have a well-formed envelope.
    default:
        return prefix + R"(,"params":{"command":")" + command + R"("}})";
    }
}

TEST(ControlFuzz, RandomActionLinesAreAnsweredAndLeaveTheLayoutSound) {
    RandomisedProgram program;
    std::mt19937_64 rng(20261214);
    int changed = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::string line = randomLine(rng);
        const ControlReply reply = program.run([&](WindowManager&) { return program.router->route(line); });
        ASSERT_FALSE(reply.line.empty()) << line;
        ASSERT_EQ(reply.line.find('\n'), std::string::npos) << line;
        if (reply.line.find(R"("changed":true)") != std::string::npos) ++changed;
        // Let queued work run now and then, so later lines meet a moving layout.
        if (i % 25 == 0) program.world.advance(0.2 + static_cast<double>(rng() % 100) / 100);
    }
    // Without this floor the test would pass even if every line were rejected.
    EXPECT_GT(changed, 100) << "the lines reached the manager";
    program.settle();
    program.world.advance(2.0);
    program.settle();
    const auto violations = program.violations();
    // The streamed message is evaluated only on failure, so front() is not reached when the list
    // is empty.
    EXPECT_TRUE(violations.empty()) << violations.size() << " violations, first "
                                    << toString(violations.front().kind) << " of " << violations.front().windowID;
}

}  // namespace
}  // namespace kestrune
