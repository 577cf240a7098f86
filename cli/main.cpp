// The kestrune command-line tool: one request to the running application over
// its control socket, or one offline command. Exit status 0 on success, 1 for a
// failed request (or configuration errors), 2 for a usage error.

#include <unistd.h>

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "KestruneControl/CLI/CLIParser.hpp"
#include "KestruneControl/CLI/ControlPaths.hpp"
#include "cli/ControlClient.hpp"
#include "cli/OfflineCommands.hpp"
#include "cli/ReplyPrinter.hpp"

// Parses the arguments into either an offline command, which runs locally and returns its own
// status, or a call, which becomes one request line sent over the socket and one printed reply.
// Errors go to stderr before anything is printed for the call. The socket path is worked out only
// for a call, so an offline command does not depend on it.
int main(int argc, char** argv) {
    using namespace kestrune;
    // With argc 0 the range starts at argv itself, giving an empty list; a fixed argv + 1 would
    // start past its end.
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    const auto invocation = CLIParser::parse(arguments, now, SnoozeCalendar::current());
    if (!invocation) {
        std::cerr << invocation.error().message << "\n";
        return 2;
    }
    const auto environment = ControlPaths::Environment::current();
    if (const OfflineCommand* command = invocation->offline())
        return OfflineCommands::run(*command, environment, std::cout, std::cerr);

    const WireCall& call = *invocation->call();
    const GlobalFlags& flags = invocation->flags;
    std::string socketPath;
    if (flags.socket) {
        socketPath = *flags.socket;
    } else {
        // Looked up only when no socket flag was given, so a failing lookup cannot stop a call
        // that names its socket.
        auto path = ControlPaths::socketPath(environment);
        if (!path) {
            std::cerr << "kestrune: " << path.error().message << "\n";
            return 1;
        }
        socketPath = *path;
    }
    // The request id carries the process id: process 4321 sends "cli-4321".
    const auto line = call.requestLine("cli-" + std::to_string(::getpid()));
    if (!line) {
        std::cerr << "kestrune: cannot encode the request: " << line.error().message() << "\n";
        return 1;
    }
    const auto reply = ControlClient::call(socketPath, *line, flags.timeout);
    if (!reply) {
        std::cerr << reply.error().message << "\n";
        return 1;
    }
    return ReplyPrinter::print(call.method(), *reply, flags.json, std::cout, std::cerr);
}
