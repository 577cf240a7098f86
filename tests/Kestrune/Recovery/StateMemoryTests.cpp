/*
 * Checks the store that remembers window records and lane boards between runs: what it loads, how
 * it ages and trims records, when it writes and when it refuses to. The Memory helper opens a
 * store over the placement program's user defaults with a wall clock and a reliability flag that
 * the tests control. Changes go through run, which works on the program's lane, and reopen
 * replaces the store with a new one that has to read back what was written.
 */
#include "tests/Kestrune/Placement/PlacementFixture.hpp"

#include "Kestrune/Recovery/WindowStateMemory.hpp"

namespace kestrune {
namespace {

struct Memory {
    PlacementProgram& program;
    // Stands still while the program's own time advances. Records are aged by giving them an
    // earlier updatedAt, not by moving this clock.
    double wall = 1'800'000'000;
    // The store asks for this through a callback, so a test can set it after the store has been
    // created.
    bool unreliable = false;
    std::shared_ptr<WindowStateMemory> memory;

    explicit Memory(PlacementProgram& p) : program(p) { reopen(); }
    // The store is released on the lane it was created on. The program is held by reference, so it
    // must be declared before the Memory and outlive it.
    ~Memory() {
        program.onLane([&] {
            memory.reset();
            return true;
        });
    }
    // Drops the old store before creating the next, so nothing held in memory passes across; only
    // the defaults connect the two.
    void reopen() {
        program.onLane([&] {
            memory.reset();
            // Two of the callbacks read this object's fields through this, so a Memory must not be
            // copied or moved while its store lives.
            WindowStateMemoryServices services{program.host->mainQueue(),
                                               program.context->logger(),
                                               program.host->processInfo().environment(),
                                               program.host->defaults().userDefaults(),
                                               [this] { return wall; },
                                               [this] { return program.context->currentSessionEpoch(); },
                                               [this] { return unreliable; }};
            memory = WindowStateMemory::create(std::move(services));
            return true;
        });
    }
    template <class F>
    auto run(F f) {
        return program.onLane([&] { return f(*memory); });
    }
    // The bundle identifier is fixed, and lookups through entry must name the same one to get the
    // record.
    static WindowStateRecord record(double updatedAt, std::optional<std::string> canvas = std::nullopt,
                                    std::optional<std::int64_t> index = std::nullopt) {
        WindowStateRecord r;
        r.width = 700;
        r.bundleID = "com.example.editor";
        r.updatedAt = updatedAt;
        r.canvas = std::move(canvas);
        r.stripIndex = index;
        return r;
    }
};

TEST(StateMemory, ARecordExactlyThreeDaysOldIsStaleEverywhere) {
    PlacementProgram program;
    Memory m(program);
    m.run([&](WindowStateMemory& mem) {
        // Three days are 3 * 86400 = 259200 seconds. Record 1 is exactly that old and already
        // stale; record 2 is one second younger and still good.
        mem.entries[1] = Memory::record(m.wall - 259200);
        mem.entries[2] = Memory::record(m.wall - 259199);
        mem.persist();
        return true;
    });
    EXPECT_FALSE(m.run([](WindowStateMemory& mem) { return mem.entry(1, "com.example.editor").has_value(); }));
    EXPECT_TRUE(m.run([](WindowStateMemory& mem) { return mem.entry(2, "com.example.editor").has_value(); }));
    m.reopen();
    // The limit holds for the reloaded store as well as for the lookups above: only record 2 comes
    // back.
    EXPECT_EQ(m.memory->entries.size(), 1u);
    EXPECT_TRUE(program.logged("window state memory: 1 entries loaded (epoch "));
}

TEST(StateMemory, AWriteKeepsTheNewestThousandRecords) {
    PlacementProgram program;
    Memory m(program);
    m.run([&](WindowStateMemory& mem) {
        // Ages run from 1000 seconds for record 0 down to 0 for record 1000. None is near the
        // three-day limit, so only the cap of a thousand can remove one, and it must be the
        // oldest, record 0.
        for (std::uint32_t i = 0; i < 1001; ++i) mem.entries[i] = Memory::record(m.wall - 1000 + i);
        mem.persist();
        return true;
    });
    // Read without reopening: persist trims the entries in memory too, not just the written
    // payload.
    EXPECT_EQ(m.memory->entries.size(), 1000u);
    EXPECT_FALSE(m.memory->entries.contains(0));
}

TEST(StateMemory, WindowIDsOnACanvasAreSortedByStripIndex) {
    PlacementProgram program;
    Memory m(program);
    auto ids = m.run([&](WindowStateMemory& mem) {
        mem.entries[7] = Memory::record(m.wall, "D:1", 2);
        mem.entries[3] = Memory::record(m.wall, "D:1", 0);
        mem.entries[5] = Memory::record(m.wall, "D:1");
        mem.entries[9] = Memory::record(m.wall, "D:2", 1);
        // Each of these is left out for its own reason: 5 has no strip index, 9 is on another
        // canvas, and 4 is 300000 seconds old, past the limit of 259200. That leaves 3 at index 0
        // and 7 at index 2.
        mem.entries[4] = Memory::record(m.wall - 300000, "D:1", 1);
        return mem.windowIDs("D:1");
    });
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{3, 7}));
    // Record 3 is fresh and was just listed, yet a lookup without a bundle identifier does not
    // return it.
    EXPECT_FALSE(m.run([](WindowStateMemory& mem) { return mem.entry(3, std::nullopt).has_value(); }));
}

TEST(StateMemory, WritesAreCoalescedIntoOneASecondLater) {
    PlacementProgram program;
    Memory m(program);
    // Marks the journal's end, so that saves made while the program and store were set up are not
    // counted.
    const std::size_t start = program.journalSize();
    const double before = program.now();
    m.run([&](WindowStateMemory& mem) {
        auto r = Memory::record(m.wall, "D:1", 0);
        r.group = "G";
        mem.entries[1] = r;
        mem.scheduleFlush();
        mem.setBoard(LaneBoardRecord{{LaneBoardRecord::Lane{"L", {}, {}, 0, {1, 2}, {}, {}, {}, {}, {}}}}, "D:1");
        mem.clearGroup(1);
        return true;
    });
    // The lane ran its work to the end: one write, a second after the first change.
    EXPECT_EQ(program.calls("defaults.save", start).size(), 1u);
    EXPECT_GE(program.now() - before, 1.0);
    EXPECT_FALSE(m.memory->flushPending());
    m.reopen();
    EXPECT_EQ(m.memory->entries.size(), 1u);
    EXPECT_TRUE(m.memory->board("D:1").has_value());
    // An equal board schedules nothing.
    m.run([&](WindowStateMemory& mem) {
        // Sets the board that was just read back, so nothing differs and no write should become
        // pending.
        mem.setBoard(mem.board("D:1"), "D:1");
        return true;
    });
    EXPECT_FALSE(m.memory->flushPending());
}

TEST(StateMemory, ClearingASmartStripWhileTheConfigurationIsUnparseableKeepsTheRecord) {
    PlacementProgram program;
    Memory m(program);
    m.unreliable = true;
    m.run([&](WindowStateMemory& mem) {
        auto r = Memory::record(m.wall);
        r.smartStripID = "S";
        mem.entries[1] = r;
        // With the flag set, forget has to leave the record of a window in a smart strip alone,
        // since the strip's absence from the configuration cannot be relied on.
        mem.forget(1);
        return true;
    });
    EXPECT_TRUE(m.memory->entries.contains(1));
}

TEST(StateMemory, AnUnreadableEpochDisablesTheMemory) {
    PlacementProgram program;
    // Must come before the Memory, whose constructor opens the store and thereby reads the epoch.
    program.addFault(axFault("graphics.sessionDictionary", {}, "missing"));
    Memory m(program);
    EXPECT_FALSE(m.memory->defaults());
    EXPECT_TRUE(program.logged("window state memory: session epoch unreadable ("));
}

TEST(StateMemory, AnotherEpochIsDiscardedAndBadPayloadsStartEmpty) {
    // The first payload is well formed and its record is as fresh as the test clock, so only the
    // foreign epoch can reject it. The others have an epoch of the wrong type, no epoch, a key
    // that is not an integer, and 5000 unclosed braces, which a parser must survive without
    // running out of stack.
    const std::string texts[] = {
        R"({"epoch":"X:Y","entries":[1,{"width":1,"isFloating":false,"autoStretched":false,"bundleID":"","updatedAt":1800000000}]})",
        R"({"epoch":3,"entries":[]})",
        R"({"entries":[]})",
        R"({"epoch":"a","entries":[1.5,{}]})",
        std::string(5000, '{'),
    };
    for (const auto& text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        PlacementProgram program;
        program.onLane([&] {
            // Planted before the store opens, because the payload is read when it is created.
            program.host->defaults().userDefaults().standard()->setObject(
                WindowStateMemory::payloadKey, PlistValue(PlistData(text.begin(), text.end())));
            return true;
        });
        Memory m(program);
        EXPECT_TRUE(m.memory->entries.empty());
        // A rejected payload costs the records only. The store keeps its defaults and can write
        // again, unlike with an unreadable epoch.
        EXPECT_TRUE(m.memory->defaults());
    }
}

}  // namespace
}  // namespace kestrune
