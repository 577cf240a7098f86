// A distributed notification posted by one process reaches every process's
// observers of its name, the poster's too, as the command bridge is driven.

#include "DaemonProcess.hpp"
#include "RemoteClient.hpp"

#include <gtest/gtest.h>

namespace kestrune::sim::daemon_test {
namespace {

// Sends notifications between two RemoteClient connections that share one DaemonProcess, and
// checks what each side's observers hear. The callbacks write to locals captured by reference, so
// a check first pumps the client it waits on until enough has arrived and then compares the
// contents. Distributed posts are expected at both clients in posting order, while a workspace
// post is expected back at its own client.
TEST(SimDistributed, ASecondProcesssNotificationReachesTheProgramThroughTheDaemon) {
    DaemonProcess daemon(daemonData("small.json"));
    ASSERT_TRUE(daemon.ready());
    RemoteClient program(daemon.socket(), "org.kestrune.Test", "app");
    RemoteClient poster(daemon.socket(), "com.example.poster", "test");
    ASSERT_TRUE(program.host) << program.error;
    ASSERT_TRUE(poster.host) << poster.error;
    std::vector<std::string> heard;
    std::vector<std::string> echoed;
    auto listening = program.host->workspace().observeDistributed(
        "org.kestrune.Test.command", [&](const DistributedNotification& note) {
            // A missing object is written as nil, so the third post reads
            // "org.kestrune.Test.command nil" and stays apart from the posts that carry text.
            heard.push_back(note.name + " " + note.object.value_or("nil"));
        });
    auto own = poster.host->workspace().observeDistributed(
        "org.kestrune.Test.command",
        [&](const DistributedNotification& note) { echoed.push_back(note.object.value_or("nil")); });
    // This observer writes to the same vector, so a delivery under the wrong name would put
    // "another name" in it and fail the exact comparison below.
    auto other = program.host->workspace().observeDistributed(
        "com.example.other", [&](const DistributedNotification&) { heard.push_back("another name"); });

    poster.host->workspace().postDistributed("org.kestrune.Test.command", std::string("axisDump"));
    poster.host->workspace().postDistributed("org.kestrune.Test.command", std::string("reorder:0:2"));
    poster.host->workspace().postDistributed("org.kestrune.Test.command", std::nullopt);
    // At least three is enough to go on; a surplus entry that has arrived by then is caught by the
    // comparison of the whole vector.
    ASSERT_TRUE(program.pumpUntil([&] { return heard.size() >= 3; }));
    EXPECT_EQ(heard, (std::vector<std::string>{"org.kestrune.Test.command axisDump",
                                               "org.kestrune.Test.command reorder:0:2",
                                               "org.kestrune.Test.command nil"}));
    // The poster's copies are waited for on the poster itself, since pumping the program does not
    // tell what the other connection has received.
    ASSERT_TRUE(poster.pumpUntil([&] { return echoed.size() >= 3; }));
    EXPECT_EQ(echoed, (std::vector<std::string>{"axisDump", "reorder:0:2", "nil"}));
}

// Both clients observe the same workspace name and keep separate counts, so a post that crossed
// over would raise the wrong one.
TEST(SimDistributed, AProcesssOwnWorkspacePostComesBackToItAlone) {
    DaemonProcess daemon(daemonData("small.json"));
    ASSERT_TRUE(daemon.ready());
    RemoteClient program(daemon.socket(), "org.kestrune.Test", "app");
    RemoteClient other(daemon.socket(), "com.example.other", "test");
    ASSERT_TRUE(program.host) << program.error;
    ASSERT_TRUE(other.host) << other.error;
    int heard = 0;
    int otherHeard = 0;
    auto own = program.host->workspace().observe(std::string(screensDidWakeNotification),
                                                 [&](const WorkspaceNotification&) { ++heard; });
    auto elsewhere = other.host->workspace().observe(std::string(screensDidWakeNotification),
                                                     [&](const WorkspaceNotification&) { ++otherHeard; });
    program.host->workspace().post(std::string(screensDidWakeNotification));
    ASSERT_TRUE(program.pumpUntil([&] { return heard == 1; }));
    // The other process's turn: a post of its own arrives, the first never did.
    other.host->workspace().post(std::string(screensDidWakeNotification));
    ASSERT_TRUE(other.pumpUntil([&] { return otherHeard >= 1; }));
    EXPECT_EQ(otherHeard, 1);
    EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace kestrune::sim::daemon_test
