/*
 * Exercises the logger from the inside out: the text of one line, the bounded tail kept in memory,
 * the environment switches, and then a whole Logger with its sinks. The Logger tests send standard
 * error to a file or to /dev/null, and those that set up a session log place it in a TempDir, so a
 * test can read back the bytes each sink received. A descriptor or clock handed to a Logger is
 * used at each log call, so it has to stay valid until the last line is written. The final test
 * runs several threads against one Logger and checks both files line by line.
 */
#include "KestruneControl/Log/Logger.hpp"
#include "LogTestSupport.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace kestrune;
using namespace kestrune::testing;
using namespace std::chrono_literals;

namespace {

// A stand-in for standard error that the test can read back.
struct CapturedStderr {
    // The order of the members matters: path is declared before fd, so it is already built when
    // open reads it. With O_APPEND each write lands at the end of the file.
    explicit CapturedStderr(const TempDir& dir)
        : path(dir.file("stderr.txt")), fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600)) {}
    ~CapturedStderr() { ::close(fd); }
    // Reads through the path and not through fd, so it can be called while a Logger still writes
    // to the descriptor.
    std::string text() const { return readFile(path); }
    std::string path;
    int fd;
};

// getline drops the line feed and each piece gets one back, so an unterminated last line looks
// terminated here: "a\nb" gives "a\n" and "b\n". Empty text gives no lines.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line + "\n");
    }
    return lines;
}

}  // namespace

TEST(LogLine, Format) {
    // The time is padded to eight characters and the level to five. 12.3456 becomes two spaces and
    // 12.346, while 10000.5 needs nine characters and pushes the rest of the line to the right.
    const struct {
        double elapsed;
        LogLevel level;
        const char* message;
        const char* line;
    } rows[] = {
        {0, LogLevel::info, "config: loaded", "[   0.000] INFO  config: loaded\n"},
        {12.3456, LogLevel::warn, "x", "[  12.346] WARN  x\n"},
        {9999.9994, LogLevel::error, "x", "[9999.999] ERROR x\n"},
        {10000.5, LogLevel::error, "x", "[10000.500] ERROR x\n"},  // widens, never cut
        {1, LogLevel::info, "a\nb\nc", "[   1.000] INFO  a\nb\nc\n"},
        {1, LogLevel::info, "", "[   1.000] INFO  \n"},
        {-0.25, LogLevel::info, "clock went back", "[  -0.250] INFO  clock went back\n"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(formatLogLine(row.elapsed, row.level, row.message), row.line);
    }
    // Whatever the clock does, no double is too wide or cut.
    const auto huge = formatLogLine(1e300, LogLevel::info, "m");
    // A double this large has no fraction, so the decimals must be zeros. Its hundreds of digits
    // are checked only at both ends.
    EXPECT_TRUE(huge.ends_with(".000] INFO  m\n"));
    EXPECT_EQ(huge.find("[1000000000"), 0u);
    // The time reads as "%8.3f" prints it, halves and all.
    for (double elapsed : {0.0005, 0.0015, 2.0625, 1.9999, -0.0004, 123456.7894, 1e-9, 0.1 + 0.2}) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "[%8.3f] INFO  m\n", elapsed);
        EXPECT_EQ(formatLogLine(elapsed, LogLevel::info, "m"), expected) << elapsed;
    }
    // Across every magnitude a clock gives, on both sides of the exact halves
    // of a millisecond, and past the range whole milliseconds are counted in.
    std::mt19937_64 random(101);
    // 0.0625 s is exactly 62.5 ms, a true tie in binary. 0.0005 has no exact double, so its two
    // neighbours show whether rounding goes by the stored value. Negative zero keeps its sign, and
    // infinity and NaN must come out as printf spells them.
    std::vector<double> times{std::nextafter(0.0005, 1.0), std::nextafter(0.0005, 0.0), 0.0625, 0.1875, 4503599.6270495,
                              5e-324, 999999999999.9995, 1e12, std::nextafter(1e12, 0.0), -0.0,
                              std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    for (int i = 0; i < 4000; ++i) {
        // The dividend stays below 2^42 and the divisor is a power of two, so the quotient is
        // exact. Odd multiples of 128 give ties: 128 / 2048 is 0.0625.
        const double exact = static_cast<double>(random() % 4000000000000ull) / 2048.0;  // halves and all
        times.push_back(exact);
        // The shift leaves 53 bits, which a double holds exactly. Scaling by 2^0 down to 2^-79
        // then spreads the values from about 9e15 to far below a millisecond.
        times.push_back(std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 80)));
    }
    for (double elapsed : times) {
        char expected[400];
        std::snprintf(expected, sizeof expected, "[%8.3f] INFO  m\n", elapsed);
        // Stops at the first mismatch, since one rounding error could otherwise report thousands
        // of failures.
        ASSERT_EQ(formatLogLine(elapsed, LogLevel::info, "m"), expected) << elapsed;
    }
}

// Each append starts a new entry, so "no line feed" is not joined with the "x" that follows it,
// and a last piece without a line feed is stored as it is. The eight entries stay under the
// capacity of ten, so trimming plays no part.
TEST(TraceTail, AppendSplitsTextIntoLines) {
    TraceTail tail(10);
    tail.append("[   0.000] INFO  a\nb\nc\n");
    tail.append("no line feed");
    tail.append("x\n\ny\ntrailing");
    EXPECT_EQ(tail.snapshot(), (std::vector<std::string>{"[   0.000] INFO  a\n", "b\n", "c\n", "no line feed",
                                                         "x\n", "\n", "y\n", "trailing"}));
}

TEST(TraceTail, TrimsInBulkToCapacity) {
    TraceTail tail(10000);
    for (int i = 1; i <= 20001; ++i) {
        tail.append(std::to_string(i) + "\n");
        if (i == 15000) {
            // The store holds all 15000 lines at this point, but a snapshot gives just the newest
            // 10000, so it starts at 15000 - 10000 + 1 = 5001.
            const auto snapshot = tail.snapshot();
            ASSERT_EQ(snapshot.size(), 10000u);
            EXPECT_EQ(snapshot.front(), "5001\n");
            EXPECT_EQ(snapshot.back(), "15000\n");
            EXPECT_EQ(tail.lines().size(), 15000u) << "nothing trimmed before twice the capacity";
        }
    }
    ASSERT_EQ(tail.lines().size(), 10000u);
    EXPECT_EQ(tail.lines().front(), "10002\n");
    EXPECT_EQ(tail.lines().back(), "20001\n");

    // With a capacity of zero, twice the capacity is zero too, so the first line is trimmed at
    // once.
    TraceTail none(0);
    none.append("a\n");
    EXPECT_TRUE(none.lines().empty());
}

// The first flag comes on through either of two variables, the second through its own. A value has
// to be exactly "1": spaces around it or another word for yes leave the flag off.
TEST(DevLogSwitches, OnlyTheExactTextOneSwitchesOn) {
    const struct {
        std::map<std::string, std::string> env;
        DevLogSwitches expected;
    } rows[] = {
        {{}, {false, false}},
        {{{"KESTRUNE_DEV_LOG", "1"}}, {true, false}},
        {{{"KESTRUNE_DEV_LOG", "true"}}, {false, false}},
        {{{"KESTRUNE_DEV_LOG", " 1"}}, {false, false}},
        {{{"KESTRUNE_DEV_LOG", "1 "}}, {false, false}},
        {{{"KESTRUNE_DEV_LOG", ""}}, {false, false}},
        {{{"KESTRUNE_BRIDGE", "1"}}, {true, false}},
        {{{"KESTRUNE_RECOVERY_TRACE", "1"}}, {false, true}},
        {{{"KESTRUNE_RECOVERY_TRACE", "yes"}, {"KESTRUNE_BRIDGE", "0"}}, {false, false}},
    };
    for (const auto& row : rows) {
        // Takes the place of getenv, so the real environment is not touched. An unset variable
        // gives null and a set but empty one gives "", and both must read as off. The pointer
        // refers into row.env, which outlives the call.
        const auto switches = DevLogSwitches::fromEnvironment([&](const char* name) -> const char* {
            const auto found = row.env.find(name);
            return found == row.env.end() ? nullptr : found->second.c_str();
        });
        EXPECT_EQ(switches, row.expected) << row.env.size();
    }
}

TEST(Logger, EveryLineGoesWholeToStderrTheSessionLogAndTheTail) {
    TempDir dir;
    CapturedStderr err(dir);
    auto settings = SessionLogSettings::inDirectory(dir.path());
    settings.installCrashMarker = false;
    auto clock = std::chrono::system_clock::time_point(1'700'000'000s);
    // The clock is captured by reference, so moving the variable moves the logger's time. It does
    // not move before the first line, which therefore reads 0.000; the steps after that give
    // 12.3456 and 10012.3456.
    Logger logger(LoggerOptions{.sessionLog = settings, .stderrFD = err.fd, .clock = [&] { return clock; }});

    logger.log(LogLevel::info, "config: loaded");
    clock += std::chrono::microseconds(12'345'600);
    logger.log(LogLevel::warn, "x");
    clock += 10000s;
    logger.log(LogLevel::error, "a\nb\nc");

    const std::string expected =
        "[   0.000] INFO  config: loaded\n"
        "[  12.346] WARN  x\n"
        "[10012.346] ERROR a\nb\nc\n";
    EXPECT_EQ(err.text(), expected);
    EXPECT_EQ(readFile(settings.path), expected);
    // The files receive the message with its line breaks as they are, while the tail counts
    // physical lines: three log calls make five entries.
    EXPECT_EQ(logger.tailSnapshot(), (std::vector<std::string>{"[   0.000] INFO  config: loaded\n",
                                                               "[  12.346] WARN  x\n", "[10012.346] ERROR a\n",
                                                               "b\n", "c\n"}));
}

TEST(Logger, WithoutASessionLogLinesStillReachStderrAndTheTail) {
    TempDir dir;
    CapturedStderr err(dir);
    auto settings = SessionLogSettings::inDirectory(dir.path());
    settings.installCrashMarker = false;
    // The log path becomes a link to this file. It must stay empty, which shows that the link was
    // refused and not written through.
    writeFile(dir.file("elsewhere"), "");
    ::symlink(dir.file("elsewhere").c_str(), settings.path.c_str());

    Logger logger(LoggerOptions{.sessionLog = settings, .stderrFD = err.fd});
    logger.log(LogLevel::info, "one");
    logger.log(LogLevel::info, "two");
    // Asked after logging, because the session is opened by the first line and would be missing
    // before it in any case.
    EXPECT_FALSE(logger.session());
    EXPECT_EQ(readFile(dir.file("elsewhere")), "");
    EXPECT_EQ(splitLines(err.text()).size(), 2u);
    EXPECT_EQ(logger.tailSnapshot().size(), 2u);
}

TEST(Logger, TraceTailIsWrittenToANewPrivateFileOnly) {
    TempDir dir;
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    Logger logger(LoggerOptions{.stderrFD = devNull});
    for (int i = 1; i <= 10003; ++i) {
        logger.log(LogLevel::info, "line " + std::to_string(i));
    }
    ::close(devNull);

    const auto path = dir.file("kestrune-trace-20260101-120000");
    EXPECT_EQ(logger.writeTraceTail(path), 10000u);
    EXPECT_EQ(modeOf(path), 0600u);
    const auto lines = splitLines(readFile(path));
    ASSERT_EQ(lines.size(), 10000u);
    // The real clock runs here, so the time is left out of the comparison.
    EXPECT_TRUE(lines.front().ends_with("] INFO  line 4\n")) << lines.front();
    EXPECT_TRUE(lines.back().ends_with("] INFO  line 10003\n")) << lines.back();

    const auto existing = dir.file("existing");
    writeFile(existing, "keep me");
    // Caught by hand because the error code matters too: EEXIST tells a refusal to overwrite from
    // other failures to open.
    try {
        logger.writeTraceTail(existing);
        ADD_FAILURE() << "an existing file was accepted";
    } catch (const std::system_error& error) {
        EXPECT_EQ(error.code().value(), EEXIST);
    }
    EXPECT_EQ(readFile(existing), "keep me");
    EXPECT_THROW(logger.writeTraceTail(dir.file("no-such-dir/trace")), std::system_error);
}

TEST(Logger, LinesFromManyThreadsNeverInterleave) {
    TempDir dir;
    CapturedStderr err(dir);
    auto settings = SessionLogSettings::inDirectory(dir.path());
    settings.installCrashMarker = false;
    Logger logger(LoggerOptions{.sessionLog = settings, .stderrFD = err.fd});

    constexpr int kThreads = 4;
    constexpr int kLines = 1500;
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it while the threads run. The other
        // captures are references, which stay valid because the threads are joined before the test
        // ends.
        threads.emplace_back([&, t] {
            while (!go) {
            }
            for (int i = 0; i < kLines; ++i) {
                // Some lines well past a pipe's atomic write size.
                const std::string padding(i % 50 == 0 ? 8000 : i % 7, static_cast<char>('a' + t));
                logger.log(LogLevel::info, "t" + std::to_string(t) + " " + std::to_string(i) + " " + padding);
            }
        });
    }
    go = true;
    for (auto& thread : threads) {
        thread.join();
    }

    for (const auto& text : {err.text(), readFile(settings.path)}) {
        std::map<int, int> next;  // each thread's lines arrive in its own order
        const auto lines = splitLines(text);
        ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines));
        for (const auto& line : lines) {
            // "[" time "] INFO  t<thread> <index> <padding>\n"
            const auto close = line.find("] INFO  t");
            ASSERT_EQ(line.front(), '[');
            // The bracket is at index 9, after "[" and the eight characters of the time. That
            // holds while the test runs for less than 10000 seconds.
            ASSERT_EQ(close, 9u) << line.substr(0, 80);
            std::istringstream fields(line.substr(close + 9));
            int t = -1;
            int i = -1;
            fields >> t >> i;
            ASSERT_TRUE(t >= 0 && t < kThreads) << line.substr(0, 80);
            // A missing map entry starts at 0, so each thread must show 0, 1, 2 and so on.
            // Together with the total of 6000 lines this rules out lost, repeated and reordered
            // lines.
            EXPECT_EQ(i, next[t]++);
            const std::string padding(i % 50 == 0 ? 8000 : i % 7, static_cast<char>('a' + t));
            EXPECT_TRUE(line.ends_with(" " + padding + "\n")) << line.substr(0, 80);
            // The ending alone would let stray text in the middle pass, so the length is checked
            // as well. For thread 2 and index 50 it is 9 + 9 + 1 + 1 + 2 + 1 + 8000 + 1 = 8024.
            EXPECT_EQ(line.size(), close + 9 + std::to_string(t).size() + 1 + std::to_string(i).size() + 1 +
                                       padding.size() + 1);
        }
    }
    // 6000 lines are fewer than the tail's 10000, so none may be missing.
    EXPECT_EQ(logger.tailSnapshot().size(), static_cast<size_t>(kThreads * kLines));
}
