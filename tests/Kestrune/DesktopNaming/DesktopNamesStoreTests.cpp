/*
 * Exercises a DesktopNamesStore that keeps names as JSON bytes in the user defaults of a simulated
 * program. NamesProgram optionally plants bytes under the store's key, opens the store on the
 * program's lane, runs edits there and records what the defaults held at each onChange. Tests then
 * compare the stored JSON, the number of change notices and the journal of saves. Together they
 * cover which source may replace which, pruning, survival across a crash, and data that cannot be
 * decoded.
 */
#include "Kestrune/DesktopNaming/DesktopNamesStore.hpp"
#include "Platform/Defaults/UserDefaults.hpp"
#include "tests/Kestrune/AXClient/AXClientFixture.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kestrune::desktop_names_store_tests {

// The wall clock stands 100 s after the stored dates' reference point.
constexpr const char* namesScenario = R"({"format": 1, "clock": {"wall": "2001-01-01T00:01:40Z"},
  "displays": [{"id": 1, "frame": [0, 0, 1440, 900], "desktops": [1, 2], "current": 1}]})";

// Call order matters: storeBytes, if used, comes before open, and with needs open first because it
// dereferences the store.
struct NamesProgram : ProgramOnWorld {
    NamesProgram() : ProgramOnWorld(namesScenario) {}
    // The store is released on the lane it was made and used on; left to the member's own
    // destruction, it would go on the test's thread. The returned true only gives onLane a value.
    ~NamesProgram() {
        onLane([&] {
            store.reset();
            return true;
        });
    }
    UserDefaults& defaults() { return *host->defaults().userDefaults().standard(); }
    /// Writes `bytes` under the store's key before the store is made.
    void storeBytes(const std::string& bytes) {
        // The bytes go in as raw data without any check, which lets tests plant text that is not
        // JSON or not even UTF-8.
        onLane([&] {
            defaults().setObject(DesktopNamesStore::defaultsKey, PlistValue(PlistData(bytes.begin(), bytes.end())));
            return true;
        });
    }
    void open() {
        onLane([&] {
            store = std::make_unique<DesktopNamesStore>(*context);
            // Reading the defaults inside the callback captures their state at that very moment,
            // which is how a test can tell that saving came before the notice. The callback is set
            // after construction, so nothing the constructor does is counted.
            store->onChange = [this] {
                changes.push_back(storedText());
            };
            return true;
        });
    }
    template <class F>
    void with(F fn) {
        onLane([&] {
            fn(*store);
            return true;
        });
    }
    /// The stored "desktopNames" bytes as text; "" without any.
    std::string storedText() {
        // This does not switch to the lane itself: the onChange callback calls it while already
        // there, and test bodies wrap it in onLane.
        const auto data = defaults().data(DesktopNamesStore::defaultsKey);
        return data ? std::string(data->begin(), data->end()) : std::string();
    }
    // Exceptions are turned off in the parse, so missing or broken text gives a discarded value
    // and a failed comparison instead of a throw.
    nlohmann::json stored() {
        return onLane([&] { return nlohmann::json::parse(storedText(), nullptr, false); });
    }
    std::size_t saves() const { return calls("defaults.save").size(); }
    // Null until open() runs, and again after a test resets it to end the process.
    std::unique_ptr<DesktopNamesStore> store;
    /// What the defaults held at each `onChange`.
    std::vector<std::string> changes;
};

TEST(DesktopNamesStore, AUserNamePersistsDatedFrom2001AndASecondProcessReadsIt) {
    NamesProgram p;
    p.open();
    p.with([](DesktopNamesStore& s) { s.setName("  Atlas \n", 42, DesktopNameSource::user); });
    // The name is stored trimmed. The updatedAt value of 100 is the scenario's wall clock, 1
    // minute 40 seconds past the start of 2001.
    EXPECT_EQ(p.stored(), nlohmann::json::parse(R"({"42": {"name": "Atlas", "source": "user", "updatedAt": 100}})"));
    ASSERT_EQ(p.changes.size(), 1u);
    EXPECT_EQ(p.changes[0], p.onLane([&] { return p.storedText(); })) << "persisted before onChange";
    EXPECT_TRUE(p.calls("defaults.synchronize").size() > 0);
    p.with([](DesktopNamesStore& s) {
        EXPECT_EQ(s.displayName(42), "Atlas");
        EXPECT_FALSE(s.hasAutomaticName(42));
    });

    // The store was built from this process's context, so it is released before the process goes
    // away; open() then builds a new one in the second process.
    p.onLane([&] {
        p.store.reset();
        return true;
    });
    p.crashProcess();
    p.startProcess();
    p.open();
    p.with([](DesktopNamesStore& s) {
        EXPECT_EQ(s.displayName(42), "Atlas");
        EXPECT_EQ(DesktopName::referenceSeconds(s.names().at("42").updatedAt), 100);
    });
}

TEST(DesktopNamesStore, SourcesReplaceEachOtherByTheRulesAndNoChangeWritesNothing) {
    NamesProgram p;
    p.open();
    p.with([](DesktopNamesStore& s) {
        s.setName("Mine", 1, DesktopNameSource::user);
        s.setName("Writing", 2, DesktopNameSource::ai);
    });
    // Taken after the two names are set, so the comparison below counts only the saves of the next
    // block.
    const std::size_t saves = p.saves();
    p.with([](DesktopNamesStore& s) {
        s.setName("Mail", 1, DesktopNameSource::ai);          // never over the user's
        s.setName("Mail", 1, DesktopNameSource::suggestion);
        s.setName(" \n ", 2, DesktopNameSource::ai);          // a blank automatic name
        s.clearName(9);                                       // nothing stored
        s.clearAutomaticName(1);                              // the user's stays
        s.removeAutomaticNames();
    });
    EXPECT_EQ(p.saves(), saves + 1) << "only removeAutomaticNames dropped something (the ai name)";
    // Two notices come from setting the names and one from removeAutomaticNames; the five calls
    // without effect add none.
    EXPECT_EQ(p.changes.size(), 3u);
    p.with([](DesktopNamesStore& s) {
        EXPECT_EQ(s.displayName(1), "Mine");
        EXPECT_EQ(s.displayName(2), std::nullopt);
        s.setName("Code", 3, DesktopNameSource::suggestion);
        EXPECT_TRUE(s.hasAutomaticName(3));
        s.setName("Code", 3, DesktopNameSource::user);      // the user's replaces an automatic one
        EXPECT_FALSE(s.hasAutomaticName(3));
        s.setName("Code", 3, DesktopNameSource::user);      // the same text renews and tells
        s.setName("", 1, DesktopNameSource::user);          // a blank rename removes
        EXPECT_EQ(s.displayName(1), std::nullopt);
    });
    // Four more notices on top of the three: the suggestion, the user's name replacing it, the
    // same text set again, and the blank rename that removes key 1.
    EXPECT_EQ(p.changes.size(), 7u);
    EXPECT_EQ(p.stored(), nlohmann::json::parse(R"({"3": {"name": "Code", "source": "user", "updatedAt": 100}})"));
}

TEST(DesktopNamesStore, PruningKeepsTheUsersAndKeysThatAreNoSpaceRemovalKeepsSuggestions) {
    NamesProgram p;
    p.open();
    // The empty date stands for the Unix epoch, which matters for the stored number checked at the
    // end of this test.
    const DesktopName ai{"A", DesktopNameSource::ai, {}};
    p.with([&](DesktopNamesStore& s) {
        // Three keys are not Space numbers: "abc", the empty key, and 18446744073709551616, which
        // is 2^64 and so one more than an unsigned 64-bit integer can hold.
        s.setNames({{"5", ai}, {"6", ai}, {"abc", ai}, {"", ai}, {"18446744073709551616", ai},
                    {"7", {"Mine", DesktopNameSource::user, {}}}, {"8", {"Maybe", DesktopNameSource::suggestion, {}}}});
        // Only Space 6 still exists. Keys 5 and 8 go, 7 stays because the user chose it, and the
        // three keys that are no Space number stay although their names are automatic.
        s.pruneAutomaticNames({6});
        std::vector<std::string> keys;
        for (const auto& [key, name] : s.names()) keys.push_back(key);
        EXPECT_EQ(keys, (std::vector<std::string>{"", "18446744073709551616", "6", "7", "abc"}))
            << "a suggestion for a Space that is gone goes too";
        s.removeAutomaticNames();
        // A suggestion is put back for key 8, since the pruning above removed the earlier one.
        s.setNames({{"7", {"Mine", DesktopNameSource::user, {}}}, {"8", {"Maybe", DesktopNameSource::suggestion, {}}}});
    });
    const std::size_t changes = p.changes.size();
    p.with([](DesktopNamesStore& s) {
        // Neither call may change anything: removeAutomaticNames spares suggestions, and the
        // pruning lists 8 as existing while 7 is the user's.
        s.removeAutomaticNames();
        s.pruneAutomaticNames({8});
    });
    EXPECT_EQ(p.changes.size(), changes);
    // A suggestion is written with the source "ai" plus a suggested flag. The date is 1970 counted
    // from 2001: 11323 days of 86400 seconds, or -978307200.
    EXPECT_EQ(p.stored()["8"], nlohmann::json::parse(R"({"name": "Maybe", "source": "ai", "updatedAt": -978307200, "suggested": true})"));
}

TEST(DesktopNamesStore, BytesThatAreNotJSONStartEmptyAndAreBackedUpBeforeTheFirstWrite) {
    NamesProgram p;
    p.storeBytes("not json {");
    p.open();
    EXPECT_EQ(p.loggedCount("DesktopNamesStore: failed to decode persisted names \u2014 starting empty"), 1u);
    p.with([](DesktopNamesStore& s) { EXPECT_TRUE(s.names().empty()); });
    EXPECT_EQ(p.onLane([&] { return p.storedText(); }), "not json {") << "kept until the next write";
    p.with([](DesktopNamesStore& s) { s.setName("Atlas", 2, DesktopNameSource::user); });
    // The first write replaces the unreadable bytes under the main key, so by now they must have
    // been copied, byte for byte, to the second key.
    p.onLane([&] {
        const auto backup = p.defaults().data(DesktopNamesStore::undecodableKey);
        EXPECT_TRUE(backup && std::string(backup->begin(), backup->end()) == "not json {");
        return true;
    });
    EXPECT_EQ(p.stored().size(), 1u);
}

TEST(DesktopNamesStore, ARecordThatDoesNotDecodeCostsNoOtherNameAndIsWrittenBackAsItWas) {
    NamesProgram p;
    // Record 2 has an unknown source and an extra field, record 3 lacks its date. Both fail to
    // decode, yet one warning covers them.
    p.storeBytes(R"({"1": {"name": "Mine", "source": "user", "updatedAt": 5},
                     "2": {"name": "Later", "source": "robot", "updatedAt": 6, "colour": [1, 2]},
                     "3": {"name": "Odd", "source": "ai"}})");
    p.open();
    EXPECT_EQ(p.loggedCount("DesktopNamesStore: failed to decode persisted names"), 1u);
    p.with([](DesktopNamesStore& s) {
        EXPECT_EQ(s.names().size(), 1u);
        EXPECT_EQ(s.displayName(1), "Mine");
        s.setName("Next", 4, DesktopNameSource::user);
        // An automatic name may take key 3: the record there could not be read, so it does not
        // block the write.
        s.setName("Fixed", 3, DesktopNameSource::ai);
    });
    const auto stored = p.stored();
    EXPECT_EQ(stored["1"]["name"], "Mine");
    // The extra colour field must survive as well, so the record is carried along as raw JSON and
    // not rebuilt from decoded fields.
    EXPECT_EQ(stored["2"], nlohmann::json::parse(R"({"name": "Later", "source": "robot", "updatedAt": 6, "colour": [1, 2]})"));
    EXPECT_EQ(stored["3"]["name"], "Fixed") << "a name written for the key replaces its unreadable record";
    EXPECT_EQ(stored["4"]["name"], "Next");
}

TEST(DesktopNamesStore, StoredDataOfAnyKindNeverCrashes) {
    // In turn: JSON that is no object, nesting deep enough to exhaust the stack of a parser that
    // recurses without a limit, a record that is a number, bytes that are not UTF-8, and no bytes.
    // Each must load as empty and still accept a new name, even under the key of the bad record.
    for (const std::string& bytes : {std::string("[1, 2]"), std::string(100000, '['), std::string("{\"1\": 7}"),
                                    std::string("\xFF\xFE"), std::string()}) {
        NamesProgram p;
        p.storeBytes(bytes);
        p.open();
        p.with([](DesktopNamesStore& s) {
            EXPECT_TRUE(s.names().empty());
            s.setName("Atlas", 1, DesktopNameSource::user);
        });
        EXPECT_EQ(p.stored()["1"]["name"], "Atlas");
    }
}

}  // namespace kestrune::desktop_names_store_tests
