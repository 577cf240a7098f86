#pragma once

// The command line's methods ("sim.*"), run on the World's lane: they act as
// the user or the test harness would, never as a process of the World.
// A refusal throws DaemonCommandError with the one line the tool prints.

#include "Platform/Remote/Codec.hpp"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune::sim {

class SimDaemon;
class World;
struct DisplayState;

struct DaemonCommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

bool isDaemonCommand(std::string_view method);
/// Runs on the World's lane, except "sim.load", which replaces the World
/// and runs on the caller's thread.
remote::Json runWorldCommand(World& world, std::string_view method, const remote::Json& arguments);
/// Plugs back in a display the scenario described and that is not plugged
/// in now: its Desktops get new ids and uuids (the ones it had moved to the
/// primary display with it and are still there).
remote::Json restoreDisplay(World& world, const DisplayState& described);
/// The World of a daemon as the command line lists it.
remote::Json listWorld(World& world);

// DaemonCommands+StatusItems.cpp.
/// "sim.statusItems", "sim.statusItemClick", "sim.menuList", "sim.menuChoose",
/// "sim.menuCancel" and "sim.trust".
bool isStatusItemCommand(std::string_view method);
remote::Json runStatusItemCommand(World& world, std::string_view method, const remote::Json& arguments);
/// Every status item with its owner, frame, length, tool tip and accessibility.
remote::Json statusItemsJSON(World& world);
/// The open menu with its frame and visible items; null while none is open.
remote::Json openMenuJSON(World& world);
/// A menu path's titles: split at "/", a title's own slash written "\/".
std::vector<std::string> splitMenuPath(const std::string& path);

}  // namespace kestrune::sim
