// Window brightness on both hosts: a fault that names one window refuses
// every list holding it while the others' single writes succeed; the list
// command shows a brightness other than 0; and the emergency channel of a
// process's crash guard sets windows back to 0, on the daemon even as the
// process goes right after.

#include "ParitySides.hpp"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace kestrune::sim::daemon_test {
namespace {

std::string brightnessesListed(ParitySide& side) {
    std::string out;
    const Json list = side.command("sim.list", Json::array());
    for (const auto& window : list["windows"]) {
        if (!window.contains("brightness")) continue;
        if (!out.empty()) out += ' ';
        out += std::to_string(window["id"].get<WindowNumber>()) + "=" + window["brightness"].dump();
    }
    return out.empty() ? "none" : out;
}

std::vector<std::string> runBrightness(ParitySide& side) {
    std::vector<std::string> t;
    WindowServer& ws = side.host().windowServer();
    const Cid cid = ws.mainConnectionID();
    const auto write = [&](std::vector<WindowNumber> windows, float level) {
        const std::vector<float> levels(windows.size(), level);
        return ws.setWindowListBrightness(cid, windows, levels, static_cast<std::int32_t>(windows.size()));
    };
    side.command("sim.fault", Json::array({"set", "ws.setWindowListBrightness",
                                           R"({"match": {"window": 102}, "effect": "error:1001"})"}));
    t.push_back("batch " + std::to_string(write({101, 102, 301}, -0.5f)));
    t.push_back("101 " + std::to_string(write({101}, -0.5f)));
    t.push_back("102 " + std::to_string(write({102}, -0.5f)));
    t.push_back("301 " + std::to_string(write({301}, -0.25f)));
    t.push_back("listed " + brightnessesListed(side));
    side.command("sim.fault", Json::array({"clear", "ws.setWindowListBrightness", ""}));

    EmergencyBrightness& channel = side.host().emergencyBrightness();
    t.push_back("prepared " + std::to_string(channel.prepare()));
    const WindowNumber dark[] = {101, 301, 999};
    channel.fire(dark, 3);
    // The process goes at once; the daemon still applies what it was sent.
    side.successor();
    for (int i = 0; i < 200 && brightnessesListed(side) != "none"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    t.push_back("after the guard " + brightnessesListed(side));
    return t;
}

TEST(BrightnessParity, AWindowsFaultRefusesItsListsAndTheGuardsChannelResetsWhatIsLeftDark) {
    std::vector<std::string> local;
    {
        LocalSide side;
        local = runBrightness(side);
    }
    RemoteSide remoteSide;
    ASSERT_TRUE(remoteSide.ready());
    EXPECT_EQ(runBrightness(remoteSide), local);
    EXPECT_EQ(local, (std::vector<std::string>{"batch 1001", "101 0", "102 1001", "301 0", "listed 101=-0.5 301=-0.25",
                                               "prepared 1", "after the guard none"}));
}

}  // namespace
}  // namespace kestrune::sim::daemon_test
