#include "Sim/World/World.hpp"

#include <algorithm>

namespace kestrune::sim {

namespace {

// Launched tools get pids of their own, below the simulated apps'.
constexpr Pid toolPidBase = 3'900'000;

}  // namespace

ToolLaunch World::launchTool(Pid by, const std::string& path, const std::vector<std::string>& arguments) {
    // Only the restarts the program needs; nothing else is ever run.
    const bool killall = path == "/usr/bin/killall" && arguments.size() == 1;
    auto process = killall ? state_.system.systemPids.find(arguments.front()) : state_.system.systemPids.end();
    if (process == state_.system.systemPids.end())
        return ToolLaunch{std::nullopt, "The file \u201c" + path + "\u201d couldn\u2019t be opened."};
    state_.system.toolLaunches.push_back(ToolLaunchRecord{by, path, arguments, now()});
    process->second = state_.system.nextSystemPid++;
    // A restarted Dock arranges Mission Control afresh and reads its
    // preferences again; "autohide" is already the live setting.
    if (process->first == "Dock") state_.misarranged.clear();
    // The process's application, when the scenario runs one, quits and comes
    // back under a new pid: observers made on the old one hear nothing more.
    const char* bundle = process->first == "Dock" ? "com.apple.dock"
                         : state_.os.major >= 27  ? "com.apple.WindowManager"
                                                  : nullptr;
    if (bundle)
        for (const auto& app : state_.apps) {
            if (app.terminated || app.bundle != bundle) continue;
            AppState relaunched = app;
            relaunched.pid = 0;
            relaunched.windows.clear();
            const Pid old = app.pid;  // `app` goes with the quit's bookkeeping
            quit(old);
            launch(std::move(relaunched));
            break;
        }
    return ToolLaunch{toolPidBase + static_cast<Pid>(state_.system.toolLaunches.size()), ""};
}

Pid World::systemProcessPid(std::string_view name) const {
    auto found = state_.system.systemPids.find(name);
    return found == state_.system.systemPids.end() ? 0 : found->second;
}

std::uint64_t World::beginActivity(Pid client, std::uint64_t options, std::string reason) {
    const std::uint64_t token = state_.system.nextActivity++;
    state_.system.activities.emplace(token, ActivityRecord{client, options, std::move(reason)});
    return token;
}

void World::endActivity(Pid client, std::uint64_t token) {
    auto found = state_.system.activities.find(token);
    if (found != state_.system.activities.end() && found->second.client == client) state_.system.activities.erase(found);
}

std::vector<ActivityRecord> World::activitiesOf(Pid client) const {
    std::vector<ActivityRecord> out;
    for (const auto& [token, activity] : state_.system.activities)
        if (activity.client == client) out.push_back(activity);
    return out;
}

std::int64_t World::loginItemStatus(std::string_view bundle) const {
    auto found = state_.system.loginItems.find(bundle);
    return found == state_.system.loginItems.end() ? 0 : found->second;
}

void World::setLoginItemStatus(std::string_view bundle, std::int64_t status) {
    state_.system.loginItems.insert_or_assign(std::string(bundle), status);
}

}  // namespace kestrune::sim
