#include "Kestrune/SkyLight/SkyLight.hpp"

#include <cassert>

namespace kestrune {

void SkyLight::enableCursorInBackground() {
    assert(onMain());
    if (cursorInBackground_) return;
    if (!has(SkyLightFunction::slsSetConnectionProperty)) {
        services_.logger.log(LogLevel::warn,
                             "SkyLight: SetsCursorInBackground unavailable — minimap resize cursor will not show");
        return;
    }
    const Cid cid = connection();
    services_.windowServer.setConnectionProperty(cid, cid, "SetsCursorInBackground", PlistValue(true));
    cursorInBackground_ = true;
    services_.logger.log(LogLevel::info, "SkyLight: enabled SetsCursorInBackground on connection " + std::to_string(cid));
}

bool SkyLight::excludeFromScreenshotPicker(WindowNumber window) {
    assert(onMain());
    if (!has(SkyLightFunction::slsSetWindowProperty) || !has(SkyLightFunction::slsCopyWindowProperty)) {
        services_.logger.log(LogLevel::warn,
                             "SkyLight: window property symbols unavailable — overlays stay in the screenshot picker");
        return false;
    }
    static constexpr std::string_view key = "IgnoreForScreencaptureWindowSelection";
    services_.windowServer.setWindowProperty(connection(), window, key, PlistValue(true));
    const PropertyRead read = services_.windowServer.copyWindowProperty(connection(), window, key);
    if (read.value && read.value->asBool() && *read.value->asBool()) return true;
    services_.logger.log(LogLevel::warn,
                         "SkyLight: screenshot picker exclusion unconfirmed for own window " + std::to_string(window));
    return false;
}

bool SkyLight::showMenuBarBackground() {
    assert(onMain());
    if (!has(SkyLightFunction::slsSetMenuBarUseBlurredAppearance)) return false;
    const WSStatus status = services_.windowServer.setMenuBarUseBlurredAppearance(1);
    const bool on = has(SkyLightFunction::slsGetMenuBarUseBlurredAppearance) &&
                    services_.windowServer.getMenuBarUseBlurredAppearance() != 0;
    services_.logger.log(LogLevel::info, "SkyLight: show menu bar background → " + std::to_string(status) +
                                             ", reads " + (on ? "on" : "off"));
    return on;
}

std::optional<bool> SkyLight::menuBarBackgroundShown() {
    assert(onMain());
    if (!has(SkyLightFunction::slsGetMenuBarUseBlurredAppearance)) return std::nullopt;
    return services_.windowServer.getMenuBarUseBlurredAppearance() != 0;
}

std::optional<bool> SkyLight::setWindowListBrightness(std::span<const WindowNumber> windows,
                                                      std::span<const float> brightness) {
    if (!has(SkyLightFunction::slsSetWindowListBrightness)) return std::nullopt;
    const auto count = static_cast<std::int32_t>(windows.size());
    const WSStatus status = services_.windowServer.setWindowListBrightness(connection(), windows, brightness, count);
    return count > 0 && brightness.size() == windows.size() && status == wsStatus::success;
}

std::optional<WSStatus> SkyLight::moveWindow(WindowNumber window, Point topLeft) {
    if (!has(SkyLightFunction::slsMoveWindow)) return std::nullopt;
    return services_.windowServer.moveWindow(connection(), window, topLeft);
}

}  // namespace kestrune
