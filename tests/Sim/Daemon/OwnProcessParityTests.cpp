// A process's own entry on both hosts: the activation policy it sets is the
// one the workspace lists, and launching its bundle while it runs reaches it
// as a reopen request instead of starting another process.

#include "ParitySides.hpp"

#include "Platform/Workspace/WorkspaceNotifications.hpp"

namespace kestrune::sim::daemon_test {
namespace {

// Records how a process sees its own workspace entry as it changes policy and is launched again,
// as lines of text that must match on both hosts. Policies become words through this function,
// with "other" for a value outside the enumeration. The steps build on each other: the accessory
// policy set early must survive an invalid value and a relaunch, and one list of heard notes spans
// both launches.
std::string policyText(ActivationPolicy policy) {
    switch (policy) {
        case ActivationPolicy::regular: return "regular";
        case ActivationPolicy::accessory: return "accessory";
        case ActivationPolicy::prohibited: return "prohibited";
    }
    return "other";
}

std::vector<std::string> runOwnProcess(ParitySide& side) {
    std::vector<std::string> t;
    Workspace& workspace = side.host().workspace();
    const std::string bundle = "org.kestrune.Test";
    // Joins every entry with this bundle instead of stopping at the first, so a second process
    // would show, for example as "listed [accessory, accessory]".
    const auto listed = [&] {
        std::string out;
        for (const auto& app : workspace.runningApplications())
            if (app.bundleIdentifier == bundle) out += (out.empty() ? "" : ", ") + policyText(app.policy);
        return "listed [" + out + "]";
    };
    t.push_back("starts " + policyText(workspace.currentApplication().policy));
    workspace.setActivationPolicy(ActivationPolicy::accessory);
    t.push_back("current " + policyText(workspace.currentApplication().policy));
    t.push_back(listed());
    // A number that is no policy changes nothing.
    workspace.setActivationPolicy(static_cast<ActivationPolicy>(7));
    t.push_back("after 7 " + policyText(workspace.currentApplication().policy));

    std::vector<std::string> heard;
    auto subscription = workspace.observe(reopenApplicationEvent, [&](const WorkspaceNotification& note) {
        heard.push_back(note.name + (note.application ? " with an application" : ""));
    });
    const Json answer = side.command("sim.app", Json::array({"launch", bundle}));
    // Records the comparison as 1 or 0 rather than the pid itself, so the transcript does not
    // depend on which pid a host gave the process.
    t.push_back("launch answers its pid " + std::to_string(answer == Json(workspace.currentApplication().pid)));
    // The reopen note is delivered while the host's main thread runs, so it has to be waited for
    // before `heard` is copied into the transcript.
    side.waitUntil([&] { return !heard.empty(); });
    for (const auto& note : heard) t.push_back("heard " + note);
    t.push_back(listed());
    // Another application's launch still starts it.
    side.command("sim.app", Json::array({"quit", "com.example.terminal"}));
    const Json terminal = side.command("sim.app", Json::array({"launch", "com.example.terminal"}));
    // Requires both a number and a pid other than this process's own, so an answer without a pid
    // gives 0.
    t.push_back("terminal launched " + std::to_string(terminal.is_number() && terminal != Json(workspace.currentApplication().pid)));
    // Still 1 when the terminal's launch has sent no reopen note to this process; `heard` was not
    // cleared in between.
    t.push_back("heard in all " + std::to_string(heard.size()));
    return t;
}

TEST(OwnProcessParity, PolicyAndReopenAgreeOnBothHosts) {
    std::vector<std::string> local;
    {
        LocalSide side;
        local = runOwnProcess(side);
    }
    RemoteSide remoteSide;
    // Must come before the run, since the remote side's host() and command() dereference pointers
    // that are null when a connection failed.
    ASSERT_TRUE(remoteSide.ready());
    EXPECT_EQ(runOwnProcess(remoteSide), local);
    EXPECT_EQ(local, (std::vector<std::string>{"starts regular", "current accessory", "listed [accessory]",
                                               "after 7 accessory", "launch answers its pid 1",
                                               "heard kAEReopenApplication", "listed [accessory]",
                                               "terminal launched 1", "heard in all 1"}));
}

}  // namespace
}  // namespace kestrune::sim::daemon_test
