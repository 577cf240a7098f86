#include "cli/OfflineCommands.hpp"

#include <ostream>

#include "KestruneControl/CLI/ActionRegistry.hpp"
#include "KestruneControl/Wire/PingReply.hpp"
#include "cli/HelpText.hpp"

namespace kestrune {

namespace {

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace

int OfflineCommands::run(const OfflineCommand& command, const ControlPaths::Environment& environment,
                         std::ostream& out, std::ostream& err) {
    return std::visit(
        Overloaded{
            [&](const OfflineCommand::Help& help) {
                if (!help.topic) {
                    out << HelpText::general();
                    return 0;
                }
                if (const auto text = HelpText::topic(*help.topic)) {
                    out << *text;
                    return 0;
                }
                err << "kestrune: no help for `" << *help.topic << "`\n";
                out << HelpText::general();
                return 2;
            },
            [&](const OfflineCommand::CLIVersion&) {
                out << "kestrune " << KestruneControlInfo::version << "\n";
                return 0;
            },
            [&](const OfflineCommand::ActionList&) {
                for (const auto& id : ActionRegistry::allCommandIDs()) out << id << "\n";
                return 0;
            },
            [&](const OfflineCommand::ConfigPath&) {
                out << ControlPaths::configPath(environment) << "\n";
                return 0;
            },
            // Checking and writing the file need the configuration document reader and its template,
            // which this build does not have yet.
            [&](const OfflineCommand::ConfigCheck&) {
                err << "kestrune: `config check` is not available in this build yet\n";
                return 1;
            },
            [&](const OfflineCommand::ConfigInit&) {
                err << "kestrune: `config init` is not available in this build yet\n";
                return 1;
            },
        },
        command.value);
}

}  // namespace kestrune
