#pragma once

// The process's environment, home directory and arguments (ProcessInfo).
// Read through this interface so that tests can give a process any of them.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class ProcessEnvironment {
public:
    virtual ~ProcessEnvironment() = default;
    /// The variable's value, also when empty; nothing when it is not set.
    virtual std::optional<std::string> variable(const std::string& name) const = 0;
    virtual std::string homeDirectory() const = 0;
    /// The arguments, the program's own path first.
    virtual std::vector<std::string> arguments() const = 0;
};

/// The real process: getenv, $HOME (else the password database), /proc/self/cmdline.
class SystemProcessEnvironment final : public ProcessEnvironment {
public:
    std::optional<std::string> variable(const std::string& name) const override;
    std::string homeDirectory() const override;
    std::vector<std::string> arguments() const override;
};

/// A process whose environment is given, for tests and for a second process
/// run side by side.
class FixedProcessEnvironment final : public ProcessEnvironment {
public:
    std::map<std::string, std::string> variables;
    std::string home = "/home/user";
    std::vector<std::string> argv{"kestrune"};

    std::optional<std::string> variable(const std::string& name) const override;
    std::string homeDirectory() const override { return home; }
    std::vector<std::string> arguments() const override { return argv; }
};

}  // namespace kestrune
