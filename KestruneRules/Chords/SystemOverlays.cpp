#include "KestruneRules/Chords/SystemOverlays.hpp"

namespace kestrune {

const std::set<std::string, std::less<>>& SystemOverlays::systemOverlayOwnerNames() {
    static const std::set<std::string, std::less<>> names = {"Notification Center", "Control Center"};
    return names;
}

bool SystemOverlays::isFullWidthSystemOverlay(std::optional<std::string_view> ownerName, const Rect& windowFrame,
                                              std::span<const Rect> screenFrames) {
    if (!ownerName || !systemOverlayOwnerNames().contains(*ownerName)) return false;
    for (const auto& screen : screenFrames) {
        const Rect enlarged = screen.insetBy(-1, -1);
        if (enlarged.contains(windowFrame) && windowFrame.width() >= screen.width() - 1) return true;
    }
    return false;
}

}  // namespace kestrune
