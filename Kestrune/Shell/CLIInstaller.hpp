#pragma once

// Links the command-line tool into the system's command folder as
// "/usr/local/bin/kestrune" on the user's request: first without privileges,
// then through the system's script runner with administrator rights. An
// entry there that is not a link to this copy's tool or to another copy's is
// never changed. The path rules are CLIInstall's; this reads and writes the
// file system. Main thread.

#include "KestruneControl/CLI/CLIInstall.hpp"
#include "Platform/Queue/Task.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kestrune {

class Host;
class Logger;

class CLIInstaller {
public:
    struct Linked {
        friend bool operator==(const Linked&, const Linked&) = default;
    };
    /// The user dismissed the administrator prompt.
    struct Cancelled {
        friend bool operator==(const Cancelled&, const Cancelled&) = default;
    };
    struct Failed {
        /// For the user, word for word.
        std::string message;
        friend bool operator==(const Failed&, const Failed&) = default;
    };
    using Outcome = std::variant<Linked, Cancelled, Failed>;

    /// What the privileged script answered: its exit status (-1 when it
    /// could not be launched) and its standard error (the launch error then).
    struct ScriptRun {
        std::int32_t status = 0;
        std::string standardError;
        friend bool operator==(const ScriptRun&, const ScriptRun&) = default;
    };

    /// `rootPrefix` goes before both link paths (tests give a folder of their
    /// own; the program none), and so into every message and log line.
    CLIInstaller(Host& host, Logger& logger, std::string rootPrefix = {});

    /// Links the tool, asking for administrator rights only when the plain attempt fails.
    Task<Outcome> install();
    /// Where the tool is linked to this copy: the first link path, else the
    /// Homebrew one while nothing stands at the first; none otherwise.
    std::optional<std::string> installedLinkPath();
    CLIInstall::State linkState(const std::string& link);
    /// What stands at `path`, examined without following a link.
    static CLIInstall::Entry readEntry(const std::string& path);
    /// A link at a temporary path beside `link`, renamed onto it.
    bool linkWithoutPrivileges(const std::string& cli, const std::string& link);
    /// The shell script with administrator rights, off the main thread.
    Task<ScriptRun> runPrivilegedScript(std::string cli, std::string link);

    /// This copy's tool: the "kestrune" executable beside the application's.
    std::string toolPath();
    /// The link path that is touched: the prefix and CLIInstall.linkPath.
    std::string linkPath() const;

    /// The script runner's program: the shell script in item 1 of argv, the
    /// tool and link paths in items 2 and 3 as its parameters.
    static constexpr std::string_view appleScriptSource =
        "on run argv\n"
        " do shell script \"/bin/sh -c \" & quoted form of item 1 of argv & \" sh \" & quoted form of item 2 of argv & "
        "\" \" & quoted form of item 3 of argv with administrator privileges\n"
        "end run";
    /// Run as `sh -c SCRIPT sh TOOL LINK`: the paths are its parameters and
    /// never part of its text. Exit 3 when the link's folder or its parent is
    /// a link, or something not ours stands at the link; a link to any copy's
    /// tool is replaced.
    static constexpr std::string_view shellScript =
        "cli=\"$1\"\n"
        "link=\"$2\"\n"
        "dir=\"${link%/*}\"\n"
        "parent=\"${dir%/*}\"\n"
        "for folder in \"$dir\" \"$parent\"; do\n"
        "  if [ -n \"$folder\" ] && [ -L \"$folder\" ]; then\n"
        "    printf '%s is a symbolic link\\n' \"$folder\" >&2\n"
        "    exit 3\n"
        "  fi\n"
        "done\n"
        "/bin/mkdir -p \"$dir\" || exit 1\n"
        "if [ -L \"$link\" ]; then\n"
        "  case \"$(/usr/bin/readlink \"$link\")\" in\n"
        "    *.app/Contents/Helpers/kestrune)\n"
        "      /bin/ln -sfn \"$cli\" \"$link\"\n"
        "      exit $?\n"
        "      ;;\n"
        "  esac\n"
        "fi\n"
        "if [ -e \"$link\" ] || [ -L \"$link\" ]; then\n"
        "  printf '%s belongs to another program\\n' \"$link\" >&2\n"
        "  exit 3\n"
        "fi\n"
        "/bin/ln -s \"$cli\" \"$link\"\n"
        "exit $?\n";

    /// The runner's error text as the user reads it: trimmed, after the first
    /// "execution error: ", without a trailing error number in parentheses.
    static std::string cleanedScriptError(std::string_view text);

private:
    /// Links `link`: the INFO line and `Linked` when it now is, else the not-created failure.
    Outcome confirmLinked(const std::string& cli, const std::string& link);
    std::string foreignMessage(const std::string& link) const;

    Host& host_;
    Logger& logger_;
    std::string rootPrefix_;
};

}  // namespace kestrune
