#pragma once

// The larger values of a journal's entries and its method names, each kept
// once and referred to by number. A client polls the same windows over and
// over: the names it asks for and most of what it gets back repeat from call
// to call, and the journal keeps every call.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kestrune::sim {

class JournalValues {
public:
    /// The number of a value's bytes, kept from now on when they are new.
    std::uint32_t keep(std::string_view bytes);
    std::string_view bytes(std::uint32_t id) const { return values_[id]; }

    /// The number of a method. Methods are static names, kept by reference and
    /// known by where they lie: a name found at two places has two numbers,
    /// each reading back as the name.
    std::uint32_t methodId(std::string_view method);
    std::string_view method(std::uint32_t id) const { return methods_[id]; }

private:
    // A place in the table of numbers: the value's number, and bits of its
    // hash that settle most mismatches without reading the value.
    struct Slot {
        std::uint32_t id = empty;
        std::uint32_t check = 0;
        static constexpr std::uint32_t empty = ~std::uint32_t{0};
    };
    std::string_view store(std::string_view bytes);
    void grow();

    // Kept values, back to back in blocks that never move; each value is a view into them.
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t blockRoom_ = 0;
    char* blockAt_ = nullptr;
    std::vector<std::string_view> values_;
    // Open addressing, a power of two in size, at most half full.
    std::vector<Slot> slots_;
    std::vector<std::string_view> methods_;
    std::unordered_map<const char*, std::uint32_t> methodIds_;
    // The method named last: calls of one method tend to come in runs.
    std::uint32_t lastMethod_ = 0;
};

}  // namespace kestrune::sim
