// kestrune-app: the window manager, its crash watcher and its recovery
// instance, on the simulated Mac's daemon.

#include "Kestrune/App/ProcessEntry.hpp"

int main(int argc, char** argv) {
    // The event loop or exit() ends the process first; what comes back is a
    // failure to reach the simulated Mac.
    return kestrune::processEntry(argc, argv);
}
