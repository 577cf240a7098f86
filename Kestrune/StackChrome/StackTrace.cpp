#include "Kestrune/StackChrome/StackTrace.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <charconv>
#include <cstdio>

namespace kestrune {

std::string formatRect(const Rect& rect) {
    char text[160];
    std::snprintf(text, sizeof text, "%.1f,%.1f,%.1f,%.1f", rect.minX(), rect.minY(), rect.width(), rect.height());
    return text;
}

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
    if (out.find_first_of(".eni") == std::string::npos) out += ".0";
    return out;
}

bool stackTraceEnabled(ProcessContext& context) { return context.stackTraceEnabled(); }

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
    if (!stackTraceEnabled(context)) return;
    context.logger().log(LogLevel::info, stackTraceLine(context.host().processInfo().uptime(), window, op,
                                                        translation, rect, panel));
}

}  // namespace kestrune
