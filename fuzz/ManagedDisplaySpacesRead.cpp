// The Spaces service's reading of a managed-display-spaces answer. The bytes
// build a property-list value over the keys the reading looks at, so that
// wrong kinds, missing and duplicate ids and "Main" entries come up often.
#include "Kestrune/SpacesService/DisplaySpaces.hpp"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

namespace {

using kestrune::PlistArray;
using kestrune::PlistDictionary;
using kestrune::PlistValue;

// Turns fuzz bytes into a nested property-list value, reads it as a list of displays and checks
// that the answers derived from that list agree with each other. The small word and key tables
// make matching names and repeated identifiers likely. The same words then serve as the display
// identifiers to look up, including ones the list may lack.
constexpr std::array<std::string_view, 5> words = {"Main", "UUID-A", "UUID-B", "", "x"};
constexpr std::array<std::string_view, 7> keys = {"Display Identifier", "Spaces", "type", "id64",
                                                  "ManagedSpaceID", "uuid", "Current Space"};

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // Past the end this yields zeros, so a value can be finished from a truncated input.
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint64_t word() {
        std::uint64_t out = 0;
        // The first byte ends up highest: input 01 02 and then nothing gives 0x0102000000000000.
        for (int i = 0; i < 8; ++i) out = out << 8 | byte();
        return out;
    }

    // The low three bits of the first byte choose the kind, and containers recurse with depth + 1.
    // At depth 5 they come out empty without reading a count, which bounds the recursion.
    PlistValue value(int depth) {
        const std::uint8_t op = byte();
        switch (op % 8) {
            case 0: return PlistValue(static_cast<std::int64_t>(static_cast<std::int8_t>(byte())));
            // The high bit picks the width: op 0x81 reads eight bytes, reaching values beyond the
            // signed range, while op 0x01 reads one.
            case 1: return PlistValue(op & 0x80 ? word() : std::uint64_t{byte()});
            case 2: return PlistValue(std::string(words[byte() % words.size()]));
            case 3: return PlistValue(static_cast<double>(static_cast<std::int8_t>(byte())) / 2);
            // Halving gives fractions as well as whole doubles: byte 3 becomes 1.5 and byte 4
            // becomes 2.0.
            case 4: return PlistValue((byte() & 1) != 0);
            case 5: {
                PlistArray array;
                if (depth < 5)
                    for (int n = byte() % 8; n > 0 && at_ < size_; --n) array.push_back(value(depth + 1));
                return PlistValue(std::move(array));
            }
            case 6: {
                PlistDictionary dictionary;
                if (depth < 5)
                    for (int n = byte() % 6; n > 0 && at_ < size_; --n)
                        dictionary.insert_or_assign(std::string(keys[byte() % keys.size()]), value(depth + 1));
                return PlistValue(std::move(dictionary));
            }
            default: return PlistValue(kestrune::PlistData{byte()});
        }
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader reader(data, size);
    const auto list = kestrune::SkyLight::displaySpacesFrom(reader.value(0));
    if (!list) return 0;
    using kestrune::DisplaySpaces;
    // Desktops are summed over all displays because the numbers checked below run from 1 up to
    // that total.
    std::size_t userDesktops = 0;
    for (const auto& entry : *list) userDesktops += DisplaySpaces::userDesktopIDs(entry).size();
    for (const auto& [id, number] : DisplaySpaces::desktopNumbers(*list))
        if (number < 1 || static_cast<std::size_t>(number) > userDesktops) std::abort();
    for (std::string_view uuid : words) {
        const PlistDictionary* entry = DisplaySpaces::entryFor(*list, uuid);
        if (!entry) continue;
        // A display's Desktops appear, in order, among all its Spaces.
        const auto user = DisplaySpaces::userDesktopIDs(*entry);
        const auto all = DisplaySpaces::allSpaceIDs(*entry);
        // next advances only on a match in order: Desktops 3, 7 within Spaces 3, 5, 7 end at 2 and
        // pass, but within 7, 3 they stop at 1 and abort.
        std::size_t next = 0;
        for (auto id : all)
            if (next < user.size() && user[next] == id) ++next;
        if (next != user.size()) std::abort();
    }
    DisplaySpaces::identifiers(*list);
    return 0;
}
