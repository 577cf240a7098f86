#include "Kestrune/LayoutEngine/FrameWriteServices.hpp"

#include <charconv>

namespace kestrune {

std::string frameText(const Rect& rect) {
    // "[%.0f,%.0f %.0fx%.0f]": to_chars with a precision rounds as printf
    // does, at a fraction of its cost on a line written for every slide.
    std::string text;
    text.reserve(48);
    const auto put = [&text](double value, char after) {
        char digits[400];
        const auto written = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 0);
        if (written.ec == std::errc()) text.append(digits, written.ptr);
        text.push_back(after);
    };
    text.push_back('[');
    put(rect.minX(), ',');
    put(rect.minY(), ' ');
    put(rect.width(), 'x');
    put(rect.height(), ']');
    return text;
}

std::string logTitle(const ManagedWindow& window) {
    // Characters, not bytes: a cut never splits a UTF-8 sequence.
    constexpr int limit = 24;
    const std::string& title = window.lastKnownTitle;
    std::size_t end = 0;
    for (int characters = 0; end < title.size() && characters < limit; ++characters) {
        ++end;
        while (end < title.size() && (static_cast<unsigned char>(title[end]) & 0xC0) == 0x80) ++end;
    }
    return title.substr(0, end);
}

bool writePositionKeepingEUI(const FrameWriteServices& services, const ManagedWindow& window, Point origin) {
    AXClient& client = services.axClient;
    const AXElement app = client.appElement(window.pid);
    const auto suppression = client.euiSuppression().find(window.pid);
    if (suppression != client.euiSuppression().end() && suppression->second.depth > 0) {
        services.accessibility.setAttribute(app, AXClient::enhancedUserInterfaceAttribute, AXValue(false));
        client.setPosition(window.element, origin);
        return true;
    }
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
