/*
 * Sends commands to a window manager and keeps the report of each, so that a test can compare what
 * a command returned with what was reported. The constructor sets the started flag and installs
 * the hook that fills performedCommands; the notes and recorded steps show the rest.
 */
#pragma once

// A started window manager on the two-display Mac of the lookup tests, with
// the later features' calls and every performed command recorded.

#include "tests/Kestrune/Reconcile/ReconcileFixture.hpp"

#include <string>
#include <vector>

namespace kestrune {

// A refused command, such as one sent before the start, leaves no entry at all. That differs from
// an entry with performed false, which was dispatched and then reported failure.
struct Performed {
    CommandIdentity command;
    bool performed = false;
    CommandOrigin origin = CommandOrigin::programmatic;
};

class CommandsProgram : public RecordingProgram {
public:
    explicit CommandsProgram(const std::string& config = "", bool started = true) : RecordingProgram(config) {
        run([&](WindowManager& wm) {
            wm.startup.started = started;
            // A test that installs its own hook replaces this one, and performedCommands then
            // stays empty.
            wm.collaborators.onCommandPerformed = [this](const CommandIdentity& command, bool performed,
                                                         CommandOrigin origin) {
                performedCommands.push_back({command, performed, origin});
            };
            return true;
        });
    }

    bool perform(const CommandIdentity& command, CommandOrigin origin = CommandOrigin::menu) {
        return run([&](WindowManager& wm) { return wm.performCommand(command, origin); });
    }
    bool perform(CommandIdentity::Kind kind, CommandOrigin origin = CommandOrigin::menu) {
        return perform(CommandIdentity(kind), origin);
    }
    std::optional<std::string> note() {
        return run([](WindowManager& wm) { return wm.notes.lastActionNote; });
    }
    bool stepped(std::string_view prefix) const { return !stepsStarting(prefix).empty(); }

    std::vector<Performed> performedCommands;
};

}  // namespace kestrune
