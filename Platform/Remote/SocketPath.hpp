#pragma once

// Where the simulated Mac's daemon listens: $KESTRUNE_SIM_SOCKET, else
// $XDG_RUNTIME_DIR/kestrune-sim.sock, else kestrune-sim-<uid>.sock in the
// system's temporary directory.

#include <functional>
#include <optional>
#include <string>

namespace kestrune::remote {

/// `variable` reads the environment (empty values count as unset).
std::string simSocketPath(const std::function<std::optional<std::string>(const char*)>& variable, unsigned uid);
/// The same, from this process's environment.
std::string simSocketPath();

}  // namespace kestrune::remote
