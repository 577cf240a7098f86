#pragma once

// How urgently assistive software speaks an announcement a window posts
// (NSAccessibilityPriorityLevel, its raw values).

namespace kestrune {

enum class AnnouncementPriority { low = 10, medium = 50, high = 90 };

/// "low", "medium" or "high", as the journal writes it.
inline const char* toString(AnnouncementPriority priority) {
    switch (priority) {
        case AnnouncementPriority::low: return "low";
        case AnnouncementPriority::medium: return "medium";
        case AnnouncementPriority::high: return "high";
    }
    return "medium";
}

}  // namespace kestrune
