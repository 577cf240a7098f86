#pragma once

// A scenario: what a World starts from, read from a JSON file (or built in
// C++). Reading checks the whole document before anything is built: any
// problem is one ScenarioError naming the file, the JSON path and what is
// wrong, and no World is made from a document that has one.
//
// Top-level keys: "format" (1, required), "os", "clock", "spaces", "displays", "apps",
// "trust", "preferences", "programDefaults", "symbols", "bridge", "faults", "knobs", "hotKeysTaken", "keyboard"
// and "script";
// Sim/README.md lists the fields
// of each. A key not listed there is refused, so a misspelt key is caught.

#include "KestruneRules/Support/Result.hpp"
#include "Sim/Faults/FaultRecord.hpp"
#include "Sim/Scenario/ScriptStep.hpp"
#include "Sim/World/Knobs.hpp"
#include "Sim/World/WorldState.hpp"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune::sim {

struct ScenarioError {
    std::string file;
    std::string path;  // "$" for the document, "$.apps[0].windows[1].frame", ...
    std::string message;

    /// "file: path: message", on one line.
    std::string text() const;
    friend bool operator==(const ScenarioError&, const ScenarioError&) = default;
};

struct Scenario {
    /// Larger files are refused unread.
    static constexpr std::size_t maximumBytes = 4 * 1024 * 1024;
    /// Applications without a "pid" get one from here up (above any Linux pid).
    static constexpr Pid firstAppPid = 4'200'000;

    WorldState state;
    std::vector<FaultRecord> faults;
    Knobs knobs;
    /// The stores of the simulated programs as an earlier run left them:
    /// domain -> key -> value.
    std::map<std::string, PlistDictionary, std::less<>> programDefaults;
    /// What the applications do by themselves, in the order given.
    std::vector<ScriptStep> script;
    /// The scenario names the wall clock's date; otherwise a daemon, whose
    /// clocks are the machine's, starts it at the machine's date.
    bool wallGiven = false;

    /// Reads the file at `path`.
    static Result<Scenario, ScenarioError> read(const std::string& path);
    /// Reads `text`; `file` names it in errors. Fault records are checked
    /// against `operations` (every facade's, by default).
    static Result<Scenario, ScenarioError> decode(std::string_view text, std::string_view file);
    static Result<Scenario, ScenarioError> decode(std::string_view text, std::string_view file,
                                                  const std::vector<FaultOperation>& operations);

    friend bool operator==(const Scenario&, const Scenario&) = default;
};

}  // namespace kestrune::sim
