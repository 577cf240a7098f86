#pragma once

// The answers a layout pass's native full-screen upkeep read for windows it
// found out of full screen, so that the pass's later checks of them (the
// placement's eligibility and gate) decide without asking again; each pass
// starts with none. A window's record outlives the pass that kept it, so its
// lists keep their storage for the next pass; only the running pass's are
// found. Main thread.

#include "Platform/Host/Identifiers.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kestrune {

/// What the window server and Accessibility answered to one ownership check.
struct OwnershipReads {
    /// Whether the window's Spaces were read; `spaces` holds them when they were.
    bool spacesRead = false;
    std::vector<SpaceId> spaces;
    /// The raw type of each of `spaces`, in order.
    std::vector<std::optional<std::int32_t>> rawTypes;
    bool axRead = false;
    std::optional<bool> axFullscreen;

    /// Nothing read; the lists keep their storage.
    void reset() {
        spacesRead = false;
        spaces.clear();
        rawTypes.clear();
        axRead = false;
        axFullscreen.reset();
    }
    friend bool operator==(const OwnershipReads&, const OwnershipReads&) = default;
};

class PassOwnershipReads {
public:
    /// The record one check reads into, emptied: the kept one while no other
    /// check holds it, else one of its own (a check made inside a check).
    class Lease {
    public:
        explicit Lease(PassOwnershipReads& owner) : owner_(owner.scratchHeld_ ? nullptr : &owner) {
            if (owner_) {
                owner_->scratchHeld_ = true;
                owner_->scratch_.reset();
                reads_ = &owner_->scratch_;
            } else {
                reads_ = &own_.emplace();
            }
        }
        ~Lease() {
            if (owner_) owner_->scratchHeld_ = false;
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        OwnershipReads& reads() { return *reads_; }

    private:
        PassOwnershipReads* owner_;
        std::optional<OwnershipReads> own_;
        OwnershipReads* reads_ = nullptr;
    };

    /// Nothing is kept for the running pass.
    bool empty() const { return live_ == 0; }
    /// What the running pass kept for the window; null when nothing.
    const OwnershipReads* find(WindowNumber window) const {
        const auto found = entries_.find(window);
        return found != entries_.end() && found->second.pass == pass_ ? &found->second.reads : nullptr;
    }
    /// Keeps `reads` for the window until the pass ends; `reads` is left
    /// with the storage the window's record had.
    void keep(WindowNumber window, OwnershipReads& reads) {
        Entry& entry = entries_[window];
        if (entry.pass != pass_) {
            entry.pass = pass_;
            ++live_;
        }
        std::swap(entry.reads, reads);
    }
    /// Ends the pass: nothing kept is found any more. Records of windows no
    /// pass has kept lately are let go once they outnumber the kept ones.
    void clear() {
        if (live_ == 0) return;
        const std::size_t kept = live_;
        live_ = 0;
        ++pass_;
        if (entries_.size() > 2 * kept + spareRecords)
            std::erase_if(entries_, [&](const auto& entry) { return entry.second.pass + 1 < pass_; });
    }

private:
    static constexpr std::size_t spareRecords = 16;

    struct Entry {
        /// The pass that kept it; 0 for none.
        std::uint64_t pass = 0;
        OwnershipReads reads;
    };

    std::unordered_map<WindowNumber, Entry> entries_;
    std::uint64_t pass_ = 1;
    std::size_t live_ = 0;
    OwnershipReads scratch_;
    bool scratchHeld_ = false;
};

}  // namespace kestrune
