#pragma once

// A date picker of year, month, day, hour and minute, drawn as its text
// beside a stepper. The stepper moves the chosen component (the minute
// unless another is chosen) by one; the owner hears every new value.

#include "Kestrune/Views/ViewNode.hpp"
#include "KestruneControl/Snooze/SnoozeCalendar.hpp"

#include <chrono>
#include <functional>
#include <string>

namespace kestrune {

struct ViewDatePicker {
    using Date = std::chrono::system_clock::time_point;
    enum class Component { year, month, day, hour, minute };

    std::string id;
    Date value;
    std::string accessibilityLabel;
    bool enabled = true;
    Component stepped = Component::minute;
    double width = 150;
    double height = 24;
    double fontSize = 13;
    std::function<void(Date)> onChange;

    /// "yyyy-MM-dd HH:mm" in the calendar's zone.
    static std::string text(Date value, const SnoozeCalendar& calendar);
    /// The value with one component moved by `by` in the calendar's zone; the value itself when that fails.
    static Date stepping(Date value, Component component, int by, const SnoozeCalendar& calendar);
    ViewNode node(const SnoozeCalendar& calendar) const;
};

}  // namespace kestrune
