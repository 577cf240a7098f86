/*
 * Builds the text of chrome trace lines and logs them at info level while tracing is enabled. The
 * formatting functions keep no state and can be used on their own; traceStackChrome() joins them
 * to the context's clock and logger.
 */
#include "Kestrune/StackChrome/StackTrace.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <charconv>
#include <cstdio>

namespace kestrune {

std::string formatRect(const Rect& rect) {
    // As "%.1f" each, by to_chars: the overview's settle report writes
    // hundreds of these per report, and printf's exact decimal conversion is
    // most of its cost.
    char text[1400];
    // Large enough for any four finite doubles: the longest takes 312 characters with sign and one
    // decimal, so four and their commas need 1251.
    char* at = text;
    char* const end = text + sizeof text;
    for (const double value : {rect.minX(), rect.minY(), rect.width(), rect.height()}) {
        if (at != text) *at++ = ',';
        at = std::to_chars(at, end - 1, value, std::chars_format::fixed, 1).ptr;
    }
    return std::string(text, at);
}

// No list and an empty list both give "[]"; 3 and 7 give "[3, 7]".
std::string formatSpaceList(const std::optional<std::vector<SpaceId>>& spaces) {
    std::string text = "[";
    if (spaces) {
        for (std::size_t i = 0; i < spaces->size(); ++i) {
            if (i) text += ", ";
            text += std::to_string((*spaces)[i]);
        }
    }
    return text + "]";
}

std::string shortestDecimal(double value) {
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    std::string out(text, error == std::errc() ? end : text);
    // Whole numbers gain ".0", so 3 reads "3.0". Text with an exponent, "inf" or "nan" contains
    // one of these letters and is left alone.
    if (out.find_first_of(".eni") == std::string::npos) out += ".0";
    return out;
}

bool stackTraceEnabled(ProcessContext& context) { return context.stackTraceEnabled(); }

// Uptime comes in seconds and is written in milliseconds: 12.5 gives "t=12500.000". The p= part
// appears only with a translation.
std::string stackTraceLine(double uptimeSeconds, WindowNumber window, std::string_view op,
                           std::optional<Point> translation, const Rect& rect, std::string_view panel) {
    char head[96];
    std::snprintf(head, sizeof head, "STACKTRACE t=%.3f wid=%u op=", uptimeSeconds * 1000, window);
    std::string line = head;
    line.append(op);
    if (translation) {
        char offset[96];
        std::snprintf(offset, sizeof offset, " p=%.1f,%.1f", translation->x, translation->y);
        line += offset;
    }
    line += " r=" + formatRect(rect);
    line += " panel=";
    line.append(panel);
    return line;
}

void traceStackChrome(ProcessContext& context, WindowNumber window, std::string_view op,
                      std::optional<Point> translation, const Rect& rect, std::string_view panel) {
    // Checked first, so no line is formatted while tracing is off.
    if (!stackTraceEnabled(context)) return;
    context.logger().log(LogLevel::info, stackTraceLine(context.host().processInfo().uptime(), window, op,
                                                        translation, rect, panel));
}

}  // namespace kestrune
