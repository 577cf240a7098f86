#pragma once

// Where a command came from; travels with every command to the dispatcher.

#include <cstdint>

namespace kestrune {

enum class CommandOrigin : uint8_t {
    hotkey,        // a system hot key
    menu,          // the menu bar or a context menu
    bridge,        // the development command bridge
    cli,           // the control socket; this path reports whether the command was performed
    programmatic,  // the program's own interface code
};

}  // namespace kestrune
