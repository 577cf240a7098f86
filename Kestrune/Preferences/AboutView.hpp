#pragma once

// The About pane of the Settings window: the program's symbol, name and
// tagline, a short description and the installed version, read from the
// main bundle each time the pane is built ("—" for an entry that is missing
// or not a string). No controls and no state.

#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "Platform/Process/MainBundle.hpp"
#include "Platform/Process/ProcessInfo.hpp"

#include <string>

namespace kestrune {

class AboutView {
public:
    static constexpr const char* paneID = "about";
    static constexpr const char* symbolName = "rectangle.split.2x1";
    static constexpr const char* name = "Kestrune";
    static constexpr const char* tagline = "Scrollable Tiling Window Manager";
    static constexpr const char* description =
        "An endless desk for your Mac windows — scroll, don't juggle. Every window lines up side by side on one "
        "horizontal strip you scroll through, kept at full readable widths, built on top of your native macOS Spaces.";
    static constexpr double descriptionWidth = 400;

    explicit AboutView(ProcessInfo& process) : process_(process) {}

    /// "Version " + the short version + " (" + the build + ")".
    static std::string versionLine(const MainBundle& bundle);

    ViewNode node(const ViewEnvironment& environment) const;

private:
    ProcessInfo& process_;
};

}  // namespace kestrune
