#pragma once

// One stored desktop name and who gave it.

#include <string>

namespace kestrune {

enum class DesktopNameSource { user, ai, suggestion };

/// "user", "ai" or "suggestion".
inline const char* toString(DesktopNameSource source) {
    switch (source) {
    case DesktopNameSource::user: return "user";
    case DesktopNameSource::ai: return "ai";
    case DesktopNameSource::suggestion: return "suggestion";
    }
    return "user";
}

struct DesktopName {
    std::string name;
    DesktopNameSource source = DesktopNameSource::user;
    double updatedAt = 0;
    friend bool operator==(const DesktopName&, const DesktopName&) = default;
};

}  // namespace kestrune
