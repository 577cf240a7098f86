#pragma once

// What one enumeration of the applications found: each scanned application
// with its windows (absent when they could not be read), the desktops the
// window server reports for each window, and counters for the log.

#include "Kestrune/AXClient/AXClient.hpp"
#include "Kestrune/ManagedWindow/SpaceKey.hpp"
#include "KestruneRules/Admission/WindowAdmission.hpp"
#include "Platform/Accessibility/AXElement.hpp"
#include "Platform/Workspace/RunningApp.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace kestrune {

struct ApplicationScan {
    struct Window {
        AXElement element;
        WindowNumber windowID = 0;
        WindowAdmission::WindowKind kind = WindowAdmission::WindowKind::standard;
        friend bool operator==(const Window&, const Window&) = default;
    };
    struct Entry {
        RunningApp app;
        std::optional<std::vector<Window>> windows;
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    std::vector<Entry> entries;
    std::map<WindowNumber, std::vector<SpaceId>> spacesByWindow;
    std::int64_t apps = 0;
    std::int64_t stdWins = 0;
    std::int64_t withID = 0;
    friend bool operator==(const ApplicationScan&, const ApplicationScan&) = default;
};

}  // namespace kestrune
