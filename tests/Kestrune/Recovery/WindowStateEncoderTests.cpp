/*
 * Runs one long-lived encoder through a chain of edits to a stored state and compares its text
 * after each edit with a payload encoded from scratch. The edits pile up in a single store, so
 * their order counts: later steps change or erase records that earlier ones put in.
 */
#include "Kestrune/Recovery/WindowStateEncoder.hpp"

#include "Kestrune/Recovery/WindowStateMemory.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {
namespace {

struct Stored {
    std::string epoch = "boot:one";
    std::map<std::uint32_t, WindowStateRecord> entries;
    std::map<std::string, LaneBoardRecord> boards;
};

WindowStateRecord windowRecord(double width, std::optional<std::string> canvas = std::nullopt) {
    WindowStateRecord record;
    record.width = width;
    record.bundleID = "com.example.app";
    record.updatedAt = 1'800'000'000;
    record.canvas = std::move(canvas);
    return record;
}

// One encoder through a run of the memory's writes: each text is the one the
// whole payload encodes to, whichever records it could reuse, and a record
// that cannot be encoded fails the encoding as it fails the whole one.
TEST(WindowStateEncoder, EveryEncodingIsTheWholePayloadsText) {
    WindowStateEncoder encoder;
    Stored stored;
    const std::vector<std::pair<const char*, std::function<void(Stored&)>>> edits = {
        {"nothing stored", [](Stored&) {}},
        {"three records", [](Stored& s) {
             // By number these keys run 9, 20, 300, but as text 20, 300, 9, so the two orders can
             // be told apart here.
             s.entries = {{20, windowRecord(400)}, {9, windowRecord(500, "D:A")}, {300, windowRecord(600)}};
         }},
        {"the same again", [](Stored&) {}},
        {"records added before, between and after, one changed", [](Stored& s) {
             // Against the stored 9, 20 and 300, key 1 goes in front, 100 between and 4000 at the
             // end.
             s.entries[1] = windowRecord(100);
             s.entries[100] = windowRecord(200, "D:\"quoted\"");
             s.entries[4000] = windowRecord(300);
             s.entries.at(20).stripIndex = 2;
         }},
        {"the first and the last removed", [](Stored& s) {
             s.entries.erase(1);
             s.entries.erase(4000);
         }},
        {"a board", [](Stored& s) { s.boards["D:A"] = LaneBoardRecord{}; }},
        {"a record that does not encode", [](Stored& s) {
             // The NaN stays in the store until the next edit writes 510, so both encodings of
             // this step meet it.
             s.entries.at(9).width = std::numeric_limits<double>::quiet_NaN();
         }},
        {"encodable again", [](Stored& s) { s.entries.at(9).width = 510; }},
        {"a field of each kind", [](Stored& s) {
             auto& record = s.entries.at(300);
             record.savedWidth = 640;
             record.isFloating = true;
             record.seeded = false;
             record.lane = "lane-1";
             // Zero here and false above are set values, which must not be taken for absent ones.
             record.laneIndex = 0;
             record.group = "g";
             record.smartStripID = "s";
         }},
        {"the boards gone", [](Stored& s) { s.boards.clear(); }},
        {"another epoch", [](Stored& s) { s.epoch = "boot:two"; }},
        {"every record gone", [](Stored& s) { s.entries.clear(); }},
        {"one record again", [](Stored& s) { s.entries[20] = windowRecord(700); }},
    };
    for (const auto& [what, edit] : edits) {
        edit(stored);
        // The payload gets no boards at all when the map is empty, while the encoder is handed the
        // empty map; both must give the same text.
        WindowStateMemory::Payload payload{stored.epoch, stored.entries, std::nullopt};
        if (!stored.boards.empty()) payload.boards = stored.boards;
        const auto whole = payload.encodeText();
        EXPECT_EQ(encoder.encode(stored.epoch, stored.entries, stored.boards), whole) << what;
        // With no edit in between, this call meets whatever the first one left behind, also after
        // a failed encoding.
        EXPECT_EQ(encoder.encode(stored.epoch, stored.entries, stored.boards), whole) << what << ", encoded again";
    }
}

}  // namespace
}  // namespace kestrune
