// The colour panel a colour well opens, on both hosts: the scripted answers
// in order, none closing it without a choice, and the command line that
// scripts them, refusing a text that is no colour.

#include "ParitySides.hpp"

#include <string>
#include <vector>

namespace kestrune::sim::daemon_test {
namespace {

std::string shown(const std::optional<SRGBColor>& color) {
    if (!color) return "closed";
    return std::to_string(color->red) + " " + std::to_string(color->green) + " " + std::to_string(color->blue) + " " +
           std::to_string(color->alpha);
}

std::vector<std::string> runColorPanels(ParitySide& side) {
    Panels& panels = side.host().panels();
    side.command("sim.color", Json::array({"next", remote::encode(SRGBColor{1, 0.5, 0, 1})}));
    side.command("sim.color", Json::array({"next", nullptr}));
    side.command("sim.color", Json::array({"next", remote::encode(SRGBColor{0, 0, 1, 0.5})}));
    std::vector<std::string> t;
    for (int i = 0; i < 4; ++i) t.push_back(shown(panels.runColorPanel(SRGBColor{0, 0.48, 1, 1}, false)));
    return t;
}

TEST(ColorPanelParity, BothHostsAnswerAlike) {
    std::vector<std::string> local;
    {
        LocalSide side;
        local = runColorPanels(side);
    }
    RemoteSide remoteSide;
    ASSERT_TRUE(remoteSide.ready());
    EXPECT_EQ(runColorPanels(remoteSide), local);
    EXPECT_EQ(local, (std::vector<std::string>{"1.000000 0.500000 0.000000 1.000000", "closed",
                                               "0.000000 0.000000 1.000000 0.500000", "closed"}));
}

TEST(ColorPanelParity, TheCommandLineScriptsTheNextColoursAndRefusesWhatIsNoColour) {
    DaemonProcess daemon(daemonData("small.json"));
    ASSERT_TRUE(daemon.ready());
    RemoteClient program(daemon.socket(), "org.kestrune.Test", "app");
    ASSERT_TRUE(program.host) << program.error;
    EXPECT_EQ(daemon.tool({"color", "next", "#FF8800"}).status, 0);
    EXPECT_EQ(daemon.tool({"color", "next", "none"}).status, 0);
    EXPECT_EQ(daemon.tool({"color", "next", "#00000080"}).status, 0);
    const ToolRun bad = daemon.tool({"color", "next", "#GG0000"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("bad colour #GG0000"), std::string::npos) << bad.err;
    EXPECT_EQ(daemon.tool({"color", "later", "#FF8800"}).status, 2);
    Panels& panels = program.host->panels();
    const SRGBColor initial{0, 0.48, 1, 1};
    EXPECT_EQ(panels.runColorPanel(initial, false), (SRGBColor{1, 136.0 / 255, 0, 1}));
    EXPECT_EQ(panels.runColorPanel(initial, false), std::nullopt);
    EXPECT_EQ(panels.runColorPanel(initial, false), (SRGBColor{0, 0, 0, 128.0 / 255}));
    EXPECT_EQ(panels.runColorPanel(initial, false), std::nullopt) << "nothing scripted";
}

}  // namespace
}  // namespace kestrune::sim::daemon_test
