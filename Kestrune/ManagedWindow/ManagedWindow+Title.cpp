#include "Kestrune/AXClient/AXClient.hpp"
#include "Kestrune/ManagedWindow/ManagedWindow.hpp"

namespace kestrune {

std::string ManagedWindow::refreshTitle(AXClient& client, double now) {
    std::optional<std::string> title;
    {
        auto bracket = client.withTimeout(element);
        title = client.readString(element, "AXTitle");
    }
    // An unreadable title keeps the last one; the read is stamped either way.
    if (title) lastKnownTitle = std::move(*title);
    titleReadAt = now;
    return lastKnownTitle;
}

}  // namespace kestrune
