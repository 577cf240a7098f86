/*
 * Checks path decisions from values the tests supply: what stands at the place of the command-line
 * link, whether a bundle runs from a temporary place, and where the control socket and
 * configuration file lie. Each ControlPaths test changes one environment step by step, so a later
 * line still carries the settings made above it.
 */
#include "KestruneControl/CLI/CLIInstall.hpp"
#include "KestruneControl/CLI/ControlPaths.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrune {
namespace {

using Entry = CLIInstall::Entry;
using State = CLIInstall::State;

TEST(CLIInstall, ClassifiesTheLinkPath) {
    const std::string cli = CLIInstall::cliPath("/Applications/Kestrune.app");
    ASSERT_EQ(cli, "/Applications/Kestrune.app/Contents/Helpers/kestrune");
    EXPECT_EQ(CLIInstall::cliPath("/Applications/Kestrune.app/"), cli);

    struct Case {
        const char* what;
        Entry entry;
        State expected;
    };
    // A relative target is resolved from the link's own directory, and . and .. parts are removed
    // before the comparison, so differently written links count as the same tool. Any other target
    // is stale if it ends like a bundle's tool path, .app/Contents/Helpers/kestrune, and foreign
    // if not; kestrune-old shows that the ending must match in full.
    const std::vector<Case> cases = {
        {"nothing there", Entry::missing(), State::absent},
        {"a file or directory", Entry::other(), State::foreign},
        {"absolute link to this copy", Entry::symlink(cli), State::linked},
        {"relative link to this copy", Entry::symlink("../../../Applications/Kestrune.app/Contents/Helpers/kestrune"),
         State::linked},
        {"link through . and ..", Entry::symlink("/Applications/./Other/../Kestrune.app/Contents/Helpers/kestrune"),
         State::linked},
        {"another copy's tool", Entry::symlink("/Volumes/Old/Kestrune.app/Contents/Helpers/kestrune"), State::stale},
        {"another copy, relative", Entry::symlink("../Cellar/Kestrune 2.app/Contents/Helpers/kestrune"), State::stale},
        {"some other program", Entry::symlink("/usr/local/Cellar/kestrune/1.0/bin/kestrune"), State::foreign},
        {"almost a bundle path", Entry::symlink("/x/Kestrune.app/Contents/Helpers/kestrune-old"), State::foreign},
    };
    for (const auto& c : cases) EXPECT_EQ(CLIInstall::state(c.entry, CLIInstall::linkPath, cli), c.expected) << c.what;
}

// Either the flag or an AppTranslocation directory in the path is enough.
TEST(CLIInstall, TransientBundles) {
    EXPECT_TRUE(CLIInstall::bundleIsTransient("/Applications/Kestrune.app", true));
    EXPECT_TRUE(CLIInstall::bundleIsTransient("/private/var/folders/x/T/AppTranslocation/ABC/d/Kestrune.app", false));
    EXPECT_FALSE(CLIInstall::bundleIsTransient("/Applications/Kestrune.app", false));
}

TEST(ControlPaths, FindsTheSocket) {
    ControlPaths::Environment env;
    env.home = "/home/ada";
    EXPECT_EQ(*ControlPaths::socketPath(env), "/home/ada/.local/share/Kestrune/control.sock");
    env.xdgDataHome = "/data/";
    EXPECT_EQ(*ControlPaths::socketPath(env), "/data/Kestrune/control.sock");
    // A relative data directory is passed over and the path under home is used.
    env.xdgDataHome = "relative/data";
    EXPECT_EQ(*ControlPaths::socketPath(env), "/home/ada/.local/share/Kestrune/control.sock");

    // One slash and 102 letters make 103 bytes, the longest path accepted; with the closing zero
    // byte that fills the 104 bytes macOS gives a socket address.
    const std::string longest = "/" + std::string(102, 's');
    env.kestruneSocket = longest;
    EXPECT_EQ(*ControlPaths::socketPath(env), longest);
    // An unusable kestruneSocket is an error and does not fall back to the other places, although
    // home is still set.
    for (const std::string& bad : {longest + "s", std::string("run/k.sock"), std::string()}) {
        env.kestruneSocket = bad;
        EXPECT_EQ(ControlPaths::socketPath(env).error().message,
                  "control: KESTRUNE_SOCKET unusable (must be absolute, < 104 bytes): " + bad);
    }
    EXPECT_FALSE(ControlPaths::socketPath(ControlPaths::Environment{}));
}

TEST(ControlPaths, FindsTheConfigurationFile) {
    ControlPaths::Environment env;
    env.home = "/home/ada";
    EXPECT_EQ(ControlPaths::configPath(env), "/home/ada/.config/kestrune/config.toml");
    env.xdgConfigHome = "";
    EXPECT_EQ(ControlPaths::configPath(env), "/home/ada/.config/kestrune/config.toml");
    env.xdgConfigHome = "~/cfg/";
    EXPECT_EQ(ControlPaths::configPath(env), "~/cfg/kestrune/config.toml");
    // A leading tilde is expanded from home here, whereas the one in xdgConfigHome above is kept
    // as written.
    env.kestruneConfig = "~/k.toml";
    EXPECT_EQ(ControlPaths::configPath(env), "/home/ada/k.toml");
    env.kestruneConfig = "/etc/k.toml";
    EXPECT_EQ(ControlPaths::configPath(env), "/etc/k.toml");
}

}  // namespace
}  // namespace kestrune
