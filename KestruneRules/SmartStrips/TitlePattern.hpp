#pragma once

// A title regular expression from config.toml, in ICU syntax (the platform's
// own), compiled with no options: case-sensitive, "." does not match line
// breaks, "^" and "$" anchor at the ends of the whole title.
//
// Patterns are outside input and run on the main thread for every new window,
// so every search has a time limit: a search that overruns it counts as no
// match and is reported through the overrun callback (the program logs each
// pattern's first overrun, TitlePatternOverrunLog), so that a pathological
// pattern cannot stall the window manager. The desktop-naming rules' fixed
// patterns run on other programs' titles and use the same limit.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct URegularExpression;

namespace kestrune {

class TitlePattern {
public:
    /// Told the pattern text of a search that overran its time limit.
    using Overrun = std::function<void(const std::string& pattern)>;

    /// Time limit of one search, in steps of ICU's match engine (each on the
    /// order of a millisecond).
    static constexpr int timeLimitSteps = 20;

    /// Nothing when the pattern does not compile.
    static std::optional<TitlePattern> compile(std::string_view pattern);
    static bool compiles(std::string_view pattern) { return compile(pattern).has_value(); }

    /// Whether the pattern matches anywhere in `title`. An overrun is no match.
    bool search(std::string_view title, const Overrun& onOverrun = {}) const;
    /// The first match, none without one or on an overrun.
    std::optional<std::string> firstMatch(std::string_view text) const;
    /// `text` with every match replaced by `replacement`, taken literally;
    /// `text` unchanged on an overrun. Bytes that start no UTF-8 character
    /// come back as U+FFFD.
    std::string replacingAll(std::string_view text, std::string_view replacement) const;

    const std::string& pattern() const { return pattern_; }

private:
    struct Close {
        void operator()(URegularExpression* expression) const;
    };
    TitlePattern(std::string pattern, URegularExpression* expression);

    std::string pattern_;
    std::shared_ptr<URegularExpression> expression_;
};

}  // namespace kestrune
