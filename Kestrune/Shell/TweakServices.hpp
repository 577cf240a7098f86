#pragma once

// What the system tweaks reach: the settings (configuration and the program's
// user defaults), the platform's preference domains and process, and the log.

namespace kestrune {

class Defaults;
class Logger;
class ProcessInfo;
class Settings;

struct TweakServices {
    Settings& settings;
    Defaults& defaults;
    ProcessInfo& process;
    Logger& logger;
};

}  // namespace kestrune
