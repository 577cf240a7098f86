#include "Kestrune/LayoutEngine/FrameWriteServices.hpp"

#include <cstdio>

namespace kestrune {

std::string frameText(const Rect& rect) {
    char text[160];
    std::snprintf(text, sizeof text, "[%.0f,%.0f %.0fx%.0f]", rect.minX(), rect.minY(), rect.width(), rect.height());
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
