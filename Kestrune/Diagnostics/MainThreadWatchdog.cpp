#include "Kestrune/Diagnostics/MainThreadWatchdog.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrune {

namespace {

// Only what a person writes as a decimal number: strtod alone would also take
// blanks, "inf", "nan" and hexadecimal.
bool isDecimalNumber(std::string_view text) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
        return i - from;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == text.size();
}

std::string blanksToUnderscores(std::string text) {
    std::replace(text.begin(), text.end(), ' ', '_');
    return text;
}

}  // namespace

double MainThreadWatchdog::captureAfterSeconds(const std::optional<std::string>& variable) {
    constexpr double fallback = 0.12;
    if (!variable || !isDecimalNumber(*variable)) return fallback;
    const double ms = std::strtod(variable->c_str(), nullptr);
    return std::isfinite(ms) ? ms / 1000 : fallback;
}

std::string MainThreadWatchdog::benchStallLine(double ms, const std::map<std::string, int>& stallOps) {
    std::vector<std::pair<std::string, int>> entries(stallOps.begin(), stallOps.end());
    // The map is in label order already; a stable sort by count keeps it among equals.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string op = "unsampled", ops;
    if (!entries.empty()) op = blanksToUnderscores(entries.front().first);
    for (std::size_t i = 0; i < std::min<std::size_t>(entries.size(), 4); ++i) {
        if (i > 0) ops += ',';
        ops += blanksToUnderscores(entries[i].first) + "*" + std::to_string(entries[i].second);
    }
    char number[64];
    std::snprintf(number, sizeof number, "%.1f", ms);
    return "BENCH stall ms=" + std::string(number) + " op=" + op + " ops=" + ops;
}

}  // namespace kestrune
