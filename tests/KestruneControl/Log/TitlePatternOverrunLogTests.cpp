#include "KestruneControl/Log/TitlePatternOverrunLog.hpp"
#include "KestruneRules/AppRules/RuleResolver.hpp"
#include "KestruneRules/SmartStrips/SmartRoute.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace kestrune {
namespace {

struct QuietLogger {
    int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    Logger logger{[this] {
        LoggerOptions options;
        options.stderrFD = sink;
        return options;
    }()};
    ~QuietLogger() { ::close(sink); }

    long linesHolding(const std::string& text) const {
        const auto tail = logger.tailSnapshot();
        return std::count_if(tail.begin(), tail.end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }
};

// Without the time limit none of these searches would end (2^40 ways to split
// the run of a's); with it each is no match, and the pattern is logged once
// however many windows and however many fresh compilations meet it.
TEST(TitlePatternOverrunLog, PathologicalPatternIsNoMatchAndLoggedOnce) {
    QuietLogger log;
    TitlePatternOverrunLog overruns(log.logger);
    const std::string pattern = "(a+)+$";
    const std::string title = std::string(40, 'a') + "b";

    AppRule floating;
    floating.bundleID = "com.example.app";
    floating.titleRegex = pattern;
    floating.isFloating = true;
    for (int window = 0; window < 2; ++window)
        EXPECT_EQ(RuleResolver::resolvedIsFloating({floating}, "com.example.app", title, overruns.reporter()),
                  std::nullopt);

    using C = SmartRoute::Condition;
    const SmartRoute::Matcher matcher({{"s", true, {{{C::titleRegex(pattern)}, std::nullopt}}, std::nullopt}}, "/h",
                                      "mac.local", overruns.reporter());
    const SmartRoute::Observation window{"com.example.app", SmartRoute::Observed<std::string>::of(title), {}};
    EXPECT_EQ(matcher.test(C::titleRegex(pattern), window, true), SmartRoute::State::nonMatch);

    EXPECT_EQ(log.linesHolding("WARN  title-regex \"(a+)+$\" exceeded its time limit \u2014 counted as no match\n"), 1);

    // Another pattern gets its own line; one with a line break stays on one line.
    const auto other = TitlePattern::compile("(a|a)+$\n?");
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->search(title, overruns.reporter()));
    EXPECT_FALSE(other->search(title, overruns.reporter()));
    EXPECT_EQ(log.linesHolding("title-regex \"(a|a)+$\\n?\" exceeded"), 1);
    EXPECT_EQ(log.logger.tailSnapshot().size(), 2u);
}

}  // namespace
}  // namespace kestrune
