#pragma once

// The program's entry: picks the role from the arguments. The crash watcher
// is chosen before anything connects (it needs no Host); the application and
// the recovery instance connect to the simulated Mac ("app" or
// "recover-only"), build their process context, delegate and application
// object, and run the main loop.

namespace kestrune {

/// Does not return in watcher mode; otherwise the exit status when the
/// simulated Mac cannot be reached (the loop ends the process itself).
int processEntry(int argc, char** argv);

}  // namespace kestrune
