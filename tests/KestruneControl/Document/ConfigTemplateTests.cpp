#include "KestruneControl/Document/ConfigTemplate.hpp"
#include "KestruneControl/TOML/TOMLParser.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace kestrune {
namespace {

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(ConfigTemplate, Shape) {
    const std::string text = ConfigTemplate::render();
    EXPECT_EQ(text, ConfigTemplate::render());
    EXPECT_TRUE(text.starts_with("# Kestrune configuration.\n"));
    EXPECT_TRUE(text.ends_with("\n# minimap-enabled = false\n"));
    EXPECT_FALSE(text.ends_with("\n\n"));
    EXPECT_NE(text.find("# Docs: `kestrune config init --stdout` prints every key with its default.\n\n"
                        "config-version = 2\n\n[scrolling]\n"
                        "# How Scroll Left/Right move focus: \"cycle\" (within monitor) | \"flow\" (across monitors).\n"
                        "# mode = \"cycle\"\n"),
              std::string::npos);
    EXPECT_NE(text.find("[mouse.chord-scroll]\n# Enable the chord + scroll gesture"), std::string::npos);
    EXPECT_NE(text.find("\n# enabled = true\n"), std::string::npos);
    EXPECT_NE(text.find("# Shortcut modifier base: option | command-option | hyper.\npreset-base = \"command-option\"\n"
                        "# Shortcut key layout: home-row | vim | arrows | gaming.\npreset-layout = \"arrows\"\n"),
              std::string::npos);

    std::vector<std::string> live;
    std::vector<std::string> headers;
    const auto all = lines(text);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string& line = all[i];
        if (line.empty()) continue;
        if (line.starts_with("[")) {
            headers.push_back(line);
            EXPECT_TRUE(all[i - 1].empty()) << line;
        } else if (!line.starts_with("# ") && line != "#") {
            live.push_back(line);
        }
    }
    EXPECT_EQ(live, (std::vector<std::string>{"config-version = 2", "preset-base = \"command-option\"",
                                              "preset-layout = \"arrows\""}));
    EXPECT_EQ(headers, (std::vector<std::string>{
                           "[scrolling]", "[layout]", "[mouse]", "[mouse.chord-scroll]", "[mouse.edge-scroll]",
                           "[mouse.edge-warp]", "[minimap]", "[menu-bar]", "[app-icons]", "[desktops]", "[switcher]",
                           "[previews]", "[limelight]", "[scratchpad]", "[border]", "[zoom]", "[general]", "[system]",
                           "[keybindings]"}));
}

TEST(ConfigTemplate, ParsesAndSetsOnlyTheLiveKeys) {
    const toml::table root = TOMLParser::parse(ConfigTemplate::render());
    EXPECT_EQ(root["config-version"].value<std::int64_t>(), 2);
    EXPECT_EQ(root["keybindings"]["preset-base"].value<std::string>(), "command-option");
    EXPECT_EQ(root["keybindings"]["preset-layout"].value<std::string>(), "arrows");
    EXPECT_EQ(root["keybindings"].as_table()->size(), 2u);
    std::size_t tables = 0;
    for (const auto& [key, node] : root) {
        if (key == "config-version" || key == "keybindings") continue;
        ASSERT_TRUE(node.is_table()) << key;
        for (const auto& [inner, value] : *node.as_table()) EXPECT_TRUE(value.is_table() && value.as_table()->empty()) << inner;
        ++tables;
    }
    EXPECT_EQ(tables, 15u);  // 19 headers less the three mouse sub-tables and keybindings
}

}  // namespace
}  // namespace kestrune
