#include "Sim/World/JournalValues.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

namespace kestrune::sim {

namespace {

constexpr std::size_t firstValueSlots = 1024;
constexpr std::size_t valueBlock = std::size_t{1} << 16;

std::uint64_t journalWord(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Every kept value of every call is hashed, so this one is inlined and reads
// eight bytes a step in two independent lanes, where std::hash calls out to
// one byte-serial loop. It only has to spread values over the table; equal
// hashes are settled by comparing the bytes.
std::uint64_t journalValueHash(std::string_view bytes) {
    constexpr std::uint64_t k1 = 0x9e3779b97f4a7c15;
    constexpr std::uint64_t k2 = 0xc2b2ae3d27d4eb4f;
    std::uint64_t a = bytes.size() * k1;
    std::uint64_t b = ~a;
    const char* at = bytes.data();
    std::size_t left = bytes.size();
    for (; left >= 16; at += 16, left -= 16) {
        a = std::rotl((a ^ journalWord(at)) * k1, 31);
        b = std::rotl((b ^ journalWord(at + 8)) * k2, 29);
    }
    if (left >= 8) {
        a = std::rotl((a ^ journalWord(at)) * k1, 31);
        at += 8;
        left -= 8;
    }
    if (left > 0) {
        // The last word, overlapping bytes already read when there are eight
        // or more: no call for a short copy, and equal hashes are settled by
        // the bytes anyway.
        std::uint64_t tail = 0;
        if (bytes.size() >= 8) tail = journalWord(bytes.data() + bytes.size() - 8);
        else
            for (std::size_t i = 0; i < left; ++i) tail = tail << 8 | static_cast<unsigned char>(at[i]);
        b = std::rotl((b ^ tail) * k2, 29);
    }
    std::uint64_t hash = a ^ std::rotl(b, 17);
    hash = (hash ^ (hash >> 33)) * 0xff51afd7ed558ccd;
    hash = (hash ^ (hash >> 33)) * 0xc4ceb9fe1a85ec53;
    return hash ^ (hash >> 33);
}

}  // namespace

std::uint32_t JournalValues::keep(std::string_view bytes) {
    if ((values_.size() + 1) * 2 > slots_.size()) grow();
    const std::uint64_t hash = journalValueHash(bytes);
    const auto check = static_cast<std::uint32_t>(hash >> 32);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        Slot& slot = slots_[at];
        if (slot.id == Slot::empty) {
            slot = {static_cast<std::uint32_t>(values_.size()), check};
            values_.push_back(store(bytes));
            return slot.id;
        }
        if (slot.check == check && values_[slot.id] == bytes) return slot.id;
    }
}

void JournalValues::grow() {
    slots_.assign(std::max(firstValueSlots, slots_.size() * 2), Slot{});
    const std::size_t mask = slots_.size() - 1;
    for (std::uint32_t id = 0; id < values_.size(); ++id) {
        const std::uint64_t hash = journalValueHash(values_[id]);
        std::size_t at = hash & mask;
        while (slots_[at].id != Slot::empty) at = (at + 1) & mask;
        slots_[at] = {id, static_cast<std::uint32_t>(hash >> 32)};
    }
}

std::string_view JournalValues::store(std::string_view bytes) {
    char* place = nullptr;
    if (bytes.size() > valueBlock / 4) {
        // A large value gets a block of its own; the open block stays open.
        place = blocks_.emplace_back(std::make_unique_for_overwrite<char[]>(bytes.size())).get();
    } else {
        if (bytes.size() > blockRoom_) {
            blockAt_ = blocks_.emplace_back(std::make_unique_for_overwrite<char[]>(valueBlock)).get();
            blockRoom_ = valueBlock;
        }
        place = blockAt_;
        blockAt_ += bytes.size();
        blockRoom_ -= bytes.size();
    }
    if (!bytes.empty()) std::memcpy(place, bytes.data(), bytes.size());
    return {place, bytes.size()};
}

std::uint32_t JournalValues::methodId(std::string_view method) {
    const auto same = [&](std::uint32_t id) {
        return methods_[id].data() == method.data() && methods_[id].size() == method.size();
    };
    if (lastMethod_ < methods_.size() && same(lastMethod_)) return lastMethod_;
    if (auto it = methodIds_.find(method.data()); it != methodIds_.end() && same(it->second)) {
        lastMethod_ = it->second;
    } else {
        lastMethod_ = static_cast<std::uint32_t>(methods_.size());
        methods_.push_back(method);
        methodIds_[method.data()] = lastMethod_;
    }
    return lastMethod_;
}

}  // namespace kestrune::sim
