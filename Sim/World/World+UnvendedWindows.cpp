/*
 * Marks an application's window as vended or not and journals each attempt; an unknown number is
 * journaled under pid 0 and returns false.
 */
#include "Sim/World/World.hpp"

namespace kestrune::sim {

bool World::setVended(WindowNumber number, bool vended) {
    const WindowRef ref = window(number);
    const std::vector<JournalValue> arguments{std::to_string(number), vended ? "true" : "false"};
    if (!ref.window) {
        journalApp(0, "app.setVended", arguments, "no such window");
        return false;
    }
    ref.window->vended = vended;
    journalApp(ref.app->pid, "app.setVended", arguments, vended ? "listed" : "left out");
    return true;
}

}  // namespace kestrune::sim
