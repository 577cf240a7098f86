#include "Kestrune/Views/ViewEnvironment.hpp"

#include "Platform/Host/Host.hpp"

namespace kestrune {

ViewEnvironment ViewEnvironment::read(Host& host) {
    ViewEnvironment environment;
    const Appearance appearance = host.workspace().appearance();
    environment.reduceMotion = appearance.reduceMotion;
    environment.reduceTransparency = appearance.reduceTransparency;
    environment.increasedContrast = appearance.increaseContrast;
    environment.accent = AccentColor([accent = appearance.accent] { return accent; });
    environment.dark = appearance.dark;
    environment.osMajor = host.processInfo().osVersion().major;
    environment.locale = host.processInfo().locale();
    return environment;
}

}  // namespace kestrune
