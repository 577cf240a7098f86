#pragma once

// The commands the tool carries out by itself, without the running application.

#include <iosfwd>

#include "KestruneControl/CLI/CLIInvocation.hpp"
#include "KestruneControl/CLI/ControlPaths.hpp"

namespace kestrune {

struct OfflineCommands {
    /// Runs the command and returns the exit status.
    static int run(const OfflineCommand& command, const ControlPaths::Environment& environment, std::ostream& out,
                   std::ostream& err);
};

}  // namespace kestrune
