/*
 * Formats frames and titles for log lines, and moves a window while minding its app's enhanced
 * user interface attribute. The text helpers append into one string that is reserved up front, so
 * a line costs few allocations. The position write turns the attribute off around the move when
 * needed and reports whether it could be turned back on.
 */
#include "Kestrune/LayoutEngine/FrameWriteServices.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace kestrune {

namespace {

// "[%.0f,%.0f %.0fx%.0f]" appended: to_chars with a precision rounds as printf
// does, at a fraction of its cost on a line written for every slide.
void appendFrameText(std::string& text, const Rect& rect) {
    const auto put = [&text](double value, char after) {
        // Large enough for any double: the greatest has 309 digits before the point, plus a sign.
        char digits[400];
        // A whole value (nearly every frame) is its integer's digits; -0 keeps its sign.
        const bool whole = std::trunc(value) == value && std::fabs(value) < 1e15 && !(value == 0 && std::signbit(value));
        // 12 is written as an integer, 12.6 rounds to 13, and values from 1e15 up, negative zero
        // and NaN take the floating-point path.
        const auto written = whole ? std::to_chars(digits, digits + sizeof digits, static_cast<std::int64_t>(value))
                                   : std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 0);
        if (written.ec == std::errc()) text.append(digits, written.ptr);
        text.push_back(after);
    };
    text.push_back('[');
    put(rect.minX(), ',');
    put(rect.minY(), ' ');
    put(rect.width(), 'x');
    put(rect.height(), ']');
}

// The end of the first 24 characters of a title, not bytes: a cut never
// splits a UTF-8 sequence.
std::size_t logTitleEnd(const std::string& title) {
    constexpr int limit = 24;
    std::size_t end = 0;
    for (int characters = 0; end < title.size() && characters < limit; ++characters) {
        // Takes one byte whatever it is, then the continuation bytes after it, so each round moves
        // on. A title of 30 two-byte characters is cut at byte 48.
        ++end;
        while (end < title.size() && (static_cast<unsigned char>(title[end]) & 0xC0) == 0x80) ++end;
    }
    return end;
}

}  // namespace

std::string frameText(const Rect& rect) {
    std::string text;
    text.reserve(48);
    appendFrameText(text, rect);
    return text;
}

std::string logTitle(const ManagedWindow& window) {
    return window.lastKnownTitle.substr(0, logTitleEnd(window.lastKnownTitle));
}

// With head "move ", window 42 titled Notes, between " to " and an empty tail, the line reads:
// move wid=42 'Notes' to [0,0 800x600].
std::string windowFrameLine(std::string_view head, const ManagedWindow& window, std::string_view between,
                            const Rect& frame, std::string_view tail) {
    char number[16];
    const auto written = std::to_chars(number, number + sizeof number, window.windowID);
    // A view into the window's own title, so the cut costs no copy.
    const std::string_view title(window.lastKnownTitle.data(), logTitleEnd(window.lastKnownTitle));
    std::string line;
    line.reserve(head.size() + 16 + title.size() + between.size() + 48 + tail.size());
    line.append(head);
    line.append("wid=");
    line.append(number, written.ptr);
    line.append(" '");
    line.append(title);
    line.push_back('\'');
    line.append(between);
    appendFrameText(line, frame);
    line.append(tail);
    return line;
}

// False only when the attribute was on and could not be turned back on; the result does not tell
// whether the move worked.
bool writePositionKeepingEUI(const FrameWriteServices& services, const ManagedWindow& window, Point origin) {
    AXClient& client = services.axClient;
    const AXElement app = client.appElement(window.pid);
    const auto suppression = client.euiSuppression().find(window.pid);
    // A suppression is already held for this process: the attribute is written off again and left
    // off, since turning it on here would break into that suppression.
    if (suppression != client.euiSuppression().end() && suppression->second.depth > 0) {
        services.accessibility.setAttribute(app, AXClient::enhancedUserInterfaceAttribute, AXValue(false));
        client.setPosition(window.element, origin);
        return true;
    }
    // Only a value read as true is turned off and restored; one that is off or cannot be read is
    // left untouched.
    if (client.readBool(app, AXClient::enhancedUserInterfaceAttribute) == true) {
        services.accessibility.setAttribute(app, AXClient::enhancedUserInterfaceAttribute, AXValue(false));
        client.setPosition(window.element, origin);
        return services.accessibility.setAttribute(app, AXClient::enhancedUserInterfaceAttribute, AXValue(true)) ==
               axError::success;
    }
    client.setPosition(window.element, origin);
    return true;
}

}  // namespace kestrune
