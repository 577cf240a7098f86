/*
 * Runs the commands that need no server: help, the tool's version, the action ids, and finding,
 * checking or creating the configuration file. run picks a handler by the command's type, and the
 * handler writes to the given streams and returns the exit status. The two file commands have
 * helpers of their own, which return 1 on failure; 2 is kept for a help topic that does not exist.
 */
#include "cli/OfflineCommands.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <unistd.h>

#include "KestruneControl/CLI/ActionRegistry.hpp"
#include "KestruneControl/Document/ConfigDocument.hpp"
#include "KestruneControl/Document/ConfigTemplate.hpp"
#include "KestruneControl/Wire/PingReply.hpp"
#include "cli/HelpText.hpp"

namespace kestrune {

namespace {

// Inherits from several lambdas and joins their call operators into one overload set, so
// std::visit picks the handler by type. A command type that no lambda accepts is a compile error.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Lets Overloaded{...} take its base types from the lambdas passed to it.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// One line per diagnostic: "path:line:column: severity: message", the position
// left out when the diagnostic has none and the key named when it has one.
int checkConfig(const std::string& path, bool strict, std::ostream& out, std::ostream& err) {
    // Binary mode hands the decoder the bytes as they are on disk.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        err << "kestrune: cannot read " << path << ": " << std::strerror(errno) << "\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const ConfigDecodeResult result = ConfigDocument::decode(text.str());
    bool failed = false;
    for (const auto& d : result.diagnostics) {
        out << path;
        if (d.line) {
            out << ":" << *d.line;
            if (d.column) out << ":" << *d.column;
        }
        out << ": " << d.severity << ": ";
        if (d.key && !d.line) out << *d.key << ": ";
        out << d.message << "\n";
        // With strict, a diagnostic of whatever severity fails the check; otherwise only errors
        // do.
        if (strict || d.severity == rawValue(DiagnosticSeverity::error)) failed = true;
    }
    // A file with mere warnings prints them without this line, yet still returns 0 when strict is
    // off.
    if (result.diagnostics.empty()) out << path << ": ok\n";
    return failed ? 1 : 0;
}

// Never replaces an existing file without --force; the text goes to a
// temporary file first, so a failed write leaves the old file whole.
int writeTemplate(const std::string& path, bool force, std::ostream& out, std::ostream& err) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // symlink_status does not follow links, so a link to a missing target counts as existing. A
    // path whose status cannot be read also differs from not_found and is refused.
    if (!force && fs::symlink_status(path, ec).type() != fs::file_type::not_found) {
        err << "kestrune: " << path << " already exists (use --force to replace it)\n";
        return 1;
    }
    const fs::path target(path);
    // An error here is not reported at once; opening the temporary file then fails and gives the
    // message.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    // Placed beside the target so that the rename stays on one file system. The process id keeps
    // two runs from sharing a temporary file.
    const std::string temporary = path + ".tmp-" + std::to_string(::getpid());
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << ConfigTemplate::render();
        // Pushes the buffered text out before the test below, so that a full disk is noticed. The
        // enclosing block then closes the file before the rename.
        file.flush();
        if (!file) {
            err << "kestrune: cannot write " << temporary << ": " << std::strerror(errno) << "\n";
            fs::remove(temporary, ec);
            return 1;
        }
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        // The message is read before the cleanup, because remove reuses ec.
        err << "kestrune: cannot write " << path << ": " << ec.message() << "\n";
        fs::remove(temporary, ec);
        return 1;
    }
    out << "wrote " << path << "\n";
    return 0;
}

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
                // The complaint goes to err while the general help still goes to out, with the
                // status of a usage error.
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
            [&](const OfflineCommand::ConfigCheck& check) {
                const std::string path = check.path.value_or(ControlPaths::configPath(environment));
                return checkConfig(path, check.strict, out, err);
            },
            [&](const OfflineCommand::ConfigInit& init) {
                // Printing takes precedence over force and touches no file.
                if (init.toStdout) {
                    out << ConfigTemplate::render();
                    return 0;
                }
                return writeTemplate(ControlPaths::configPath(environment), init.force, out, err);
            },
        },
        command.value);
}

}  // namespace kestrune
