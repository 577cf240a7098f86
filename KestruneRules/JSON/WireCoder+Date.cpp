#include <cstdio>

#include "KestruneRules/JSON/WireCoder.hpp"

namespace kestrune {

std::string WireCoder::formatDate(std::chrono::sys_seconds date) {
    using namespace std::chrono;
    const auto day = floor<days>(date);
    const year_month_day ymd{day};
    const hh_mm_ss<seconds> time{date - day};
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return buffer;
}

std::string WireCoder::formatDate(std::chrono::system_clock::time_point date) {
    return formatDate(std::chrono::floor<std::chrono::seconds>(date));
}

std::optional<std::chrono::sys_seconds> WireCoder::parseDate(std::string_view text) {
    using namespace std::chrono;
    // yyyy-mm-ddThh:mm:ss then Z or +hh:mm / -hh:mm
    auto digits = [&](std::size_t at, std::size_t count) -> std::optional<int> {
        if (at + count > text.size()) return std::nullopt;
        int value = 0;
        for (std::size_t i = at; i < at + count; ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    auto at = [&](std::size_t i, char c) { return i < text.size() && text[i] == c; };

    if (text.size() != 20 && text.size() != 25) return std::nullopt;
    auto y = digits(0, 4), mo = digits(5, 2), d = digits(8, 2);
    auto h = digits(11, 2), mi = digits(14, 2), s = digits(17, 2);
    if (!y || !mo || !d || !h || !mi || !s) return std::nullopt;
    if (!at(4, '-') || !at(7, '-') || !at(10, 'T') || !at(13, ':') || !at(16, ':')) return std::nullopt;
    if (*h > 23 || *mi > 59 || *s > 59) return std::nullopt;
    const year_month_day ymd{year{*y}, month{static_cast<unsigned>(*mo)}, day{static_cast<unsigned>(*d)}};
    if (!ymd.ok()) return std::nullopt;

    seconds offset{0};
    if (text.size() == 20) {
        if (!at(19, 'Z')) return std::nullopt;
    } else {
        if (!at(19, '+') && !at(19, '-')) return std::nullopt;
        auto oh = digits(20, 2), om = digits(23, 2);
        if (!oh || !om || !at(22, ':') || *oh > 23 || *om > 59) return std::nullopt;
        offset = hours{*oh} + minutes{*om};
        if (at(19, '-')) offset = -offset;
    }
    // Local clock time minus its offset from UTC is the UTC instant.
    return sys_days{ymd} + hours{*h} + minutes{*mi} + seconds{*s} - offset;
}

}  // namespace kestrune
