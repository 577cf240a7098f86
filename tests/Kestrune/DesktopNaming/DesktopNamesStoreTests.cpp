#include "Kestrune/DesktopNaming/DesktopNamesStore.hpp"

#include <gtest/gtest.h>

namespace kestrune::desktop_names_store_tests {

TEST(DesktopNamesStore, NamesAreStoredTrimmedAndTheUsersOutrankAutomaticOnes) {
    DesktopNamesStore store;
    int changes = 0;
    store.onChange = [&] { ++changes; };

    store.setName("  Work \n", 7, DesktopNameSource::user, 100);
    EXPECT_EQ(store.names.at("7"), (DesktopName{"Work", DesktopNameSource::user, 100}));
    EXPECT_EQ(changes, 1);

    store.setName("Mail", 7, DesktopNameSource::ai, 101);
    EXPECT_EQ(store.displayName(7), "Work") << "an automatic name never replaces the user's";
    EXPECT_FALSE(store.hasAutomaticName(7));

    store.setName("Mail", 8, DesktopNameSource::ai, 102);
    EXPECT_TRUE(store.hasAutomaticName(8));
    store.setName("Mail", 8, DesktopNameSource::user, 103);
    EXPECT_FALSE(store.hasAutomaticName(8)) << "the automatic name committed unchanged becomes the user's";

    const int before = changes;
    store.setName(" \n ", 7, DesktopNameSource::user, 104);
    EXPECT_EQ(store.displayName(7), std::nullopt) << "an empty name clears it";
    store.clearName(8);
    EXPECT_TRUE(store.names.empty());
    EXPECT_EQ(changes, before + 2);

    store.setName("Caf\xC3\xA9 \xF0\x9F\x8D\xB5", 9, DesktopNameSource::user, 105);
    EXPECT_EQ(store.displayName(9), "Caf\xC3\xA9 \xF0\x9F\x8D\xB5");
}

}  // namespace kestrune::desktop_names_store_tests
