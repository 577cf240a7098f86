#pragma once

// The window snooze scheduler as the window manager creates it: no records,
// not loaded, no timer. Its records, store and callbacks come with snoozing.

namespace kestrune {

class WindowSnoozeController {
public:
    bool loaded = false;
};

}  // namespace kestrune
