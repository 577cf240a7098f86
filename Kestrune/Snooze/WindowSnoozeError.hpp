#pragma once

// A refused snooze operation: one complete sentence for the user, carried
// unchanged to the control reply, the picker or the note panel.

#include <string>

namespace kestrune {

struct WindowSnoozeError {
    std::string message;
    friend bool operator==(const WindowSnoozeError&, const WindowSnoozeError&) = default;
};

}  // namespace kestrune
