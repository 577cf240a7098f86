/*
 * Checks two small platform pieces: named notifications delivered in the order observers were
 * added, and a session epoch joined from two optional parts with a colon.
 */
#include "Platform/Notifications/NotificationCenter.hpp"
#include "Platform/Process/SessionEpoch.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace kestrune {
namespace {

TEST(NotificationCenter, DeliversByNameInOrderAndToleratesRemovalDuringDelivery) {
    NotificationCenter center;
    std::vector<int> calls;
    // Declared first because the first observer captures it by reference; the real token is stored
    // before anything is posted.
    NotificationCenter::Token second = 0;
    center.addObserver("a", [&] {
        calls.push_back(1);
        center.removeObserver(second);
    });
    second = center.addObserver("a", [&] { calls.push_back(2); });
    center.addObserver("b", [&] { calls.push_back(3); });
    center.post("a");
    center.post("a");
    // The second observer is removed before its turn. The second post removes the same token
    // again, harmlessly.
    EXPECT_EQ(calls, (std::vector<int>{1, 1}));
}

TEST(SessionEpoch, UnreadablePartsBecomeQuestionMarks) {
    EXPECT_EQ(currentSessionEpoch({"boot", "login"}), "boot:login");
    EXPECT_EQ(currentSessionEpoch({std::nullopt, "login"}), "?:login");
    EXPECT_EQ(currentSessionEpoch({"", std::nullopt}), "?:?");
    // A part holding the separator counts as unreadable, as an empty one does.
    EXPECT_EQ(currentSessionEpoch({"a:b", "c"}), "?:c");
    // This machine always gives two parts.
    auto epoch = currentSessionEpoch(SessionIdentifiers::system());
    EXPECT_NE(epoch.find(':'), std::string::npos);
}

}  // namespace
}  // namespace kestrune
