#pragma once

// Numbers as the user's locale writes them, for the Settings panes: shown
// with between `minimumFractionDigits` and `maximumFractionDigits` digits
// after the separator (rounded half to even, as the platform does), and
// typed text read back by the locale's own rules, blanks around it trimmed
// and grouping separators accepted; the whole text must be a number. A
// locale the platform does not know formats as the root locale ("." as the
// separator). Formatting then parsing gives the number shown. Main thread.

#include <optional>
#include <string>
#include <string_view>

namespace kestrune {

struct NumberFormat {
    /// A locale identifier ("en_US", "de_DE").
    std::string locale = "en_US";
    int minimumFractionDigits = 0;
    int maximumFractionDigits = 2;

    /// The text shown for `value` (NaN and infinities as the locale writes them).
    std::string format(double value) const;
    /// The number `text` is, or none when it is not one.
    std::optional<double> parse(std::string_view text) const;

    /// `value` truncated toward zero, as a whole number.
    std::string truncatedWhole(double value) const;
    /// `value` rounded half away from zero, as a whole number.
    std::string roundedWhole(double value) const;
    /// `value` with exactly `digits` fraction digits ("%.2f" in the locale).
    std::string fixed(double value, int digits) const;

    friend bool operator==(const NumberFormat&, const NumberFormat&) = default;
};

}  // namespace kestrune
