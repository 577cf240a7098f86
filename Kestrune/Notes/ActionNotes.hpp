#pragma once

// Action notes: the one path by which a refused action says why (a log line,
// the last note the command reply carries, and the note panel outside
// command-line commands), and the group check that keeps a group's windows
// on their desktop. Main thread only.

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <string_view>
#include <vector>

namespace kestrune {

class WindowManager;

class ActionNotes {
public:
    explicit ActionNotes(WindowManager& manager) : manager_(manager) {}

    void show(std::string_view message, const DisplayInfo& display);
    bool groupForbidsLeavingDesktop(const std::vector<WindowNumber>& windows);
    bool refuseGroupLeavingDesktop(const std::vector<WindowNumber>& windows);

private:
    WindowManager& manager_;
};

}  // namespace kestrune
