#pragma once

// A process that connects to the World: who it is and what it is started
// with. Its environment, home and arguments are what its ProcessInfo gives,
// so switches such as KESTRUNE_CONFIG are per simulated process.

#include "Platform/Host/Identifiers.hpp"
#include "Platform/Process/MainBundle.hpp"
#include "Sim/World/WorldState.hpp"

#include <map>
#include <string>
#include <vector>

namespace kestrune::sim {

struct ClientSetup {
    /// 0: the World hands out one (from 1000 up, past those in use).
    Pid pid = 0;
    std::string bundle = "org.kestrune.Kestrune";
    std::string name = "Kestrune";
    ActivationPolicy policy = ActivationPolicy::regular;
    /// What the process is for, as tests name it ("app", "recovery").
    std::string role = "app";
    std::map<std::string, std::string> environment;
    std::string home = "/home/user";
    /// The program's own path first.
    std::vector<std::string> arguments{"kestrune"};
    /// Its main bundle's information entries and resources; the identifier is `bundle`.
    MainBundle mainBundle;
};

enum class ClientEnding {
    quit,   // the process ended as it chose to
    crash,  // the process died
};

}  // namespace kestrune::sim
