/*
 * Checks when a change to user defaults is announced and to whom. Two hosts share one world, each
 * with a listener on its own notification center; the cases run as single turns on the first
 * host's lane, and the listener's count is read after each turn. The second host makes no changes,
 * so its count has to stay at zero.
 */
#include "Platform/Notifications/NotificationCenter.hpp"
#include "Sim/Host/LocalHost.hpp"
#include "tests/Sim/OnLane.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kestrune::sim {
namespace {

struct DefaultsListener {
    explicit DefaultsListener(LocalHost& host) : host(host) {
        // The callback captures this, so the listener must stay at the same address for as long as
        // the center can call it.
        host.notificationCenter().addObserver(userDefaultsDidChangeNotification, [this] {
            ++heard;
            // Latches: one post heard on another lane leaves this false for the rest of the test.
            onOwnLane = onOwnLane && this->host.world().scheduler().currentLane() == this->host.lane();
        });
    }
    LocalHost& host;
    int heard = 0;
    bool onOwnLane = true;
};

TEST(DefaultsChange, ASetInTheStandardStoreOrASuitePostsOnceOnTheClientsMainLanePerTurn) {
    struct Case {
        const char* shows;
        std::function<void(UserDefaultsSuites&)> turn;
        int posts;
    };
    // posts counts notifications per turn, not changes. The third case makes three changes across
    // two stores and still expects 1.
    const Case cases[] = {
        {"one set in the standard store", [](UserDefaultsSuites& s) { s.standard()->setBool("a", true); }, 1},
        {"one set in a suite", [](UserDefaultsSuites& s) { s.suite("org.example.recovery")->setBool("a", true); }, 1},
        {"sets in both, and a removal, in one turn",
         [](UserDefaultsSuites& s) {
             s.standard()->setObject("b", PlistValue(std::int64_t{2}));
             s.suite("org.example.recovery")->setBool("c", false);
             s.standard()->removeObject("b");
         },
         1},
        {"removing a key that is not there changes nothing",
         [](UserDefaultsSuites& s) { s.standard()->removeObject("absent"); }, 0},
        {"a synchronize sets nothing", [](UserDefaultsSuites& s) { s.standard()->synchronize(); }, 0},
    };
    World world{Scenario{}};
    LocalHost host(world);
    LocalHost other(world);
    DefaultsListener listener(host);
    DefaultsListener otherListener(other);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        // The cases share one world and its stores, so the count starts again for each while the
        // stored keys carry over.
        listener.heard = 0;
        onLane(host, [&] {
            c.turn(host.defaults().userDefaults());
            // Posted for the next turn, not during this one.
            EXPECT_EQ(listener.heard, 0);
            return true;
        });
        // Read straight after onLane, so the turn that delivers the post has to have run by the
        // time onLane returns.
        EXPECT_EQ(listener.heard, c.posts);
    }
    EXPECT_TRUE(listener.onOwnLane);
    EXPECT_EQ(otherListener.heard, 0) << "another process's sets post in that process only";

    // Each turn that sets posts again.
    listener.heard = 0;
    // The first case already left "a" true in the standard store, so turn 0 writes an equal value
    // and still has to post; turn 1 changes it to false.
    for (int turn = 0; turn < 2; ++turn)
        onLane(host, [&] {
            host.defaults().userDefaults().standard()->setBool("a", turn == 0);
            return true;
        });
    EXPECT_EQ(listener.heard, 2);
}

}  // namespace
}  // namespace kestrune::sim
