#pragma once

// The answers a layout pass's native full-screen upkeep read for windows it
// found out of full screen, so that the pass's later checks of them (the
// placement's eligibility and gate) decide without asking again. A pass that
// ends holds them for a later pass of the same desktop, which may take them
// up again in place of reading (a scroll tick moves no window between Spaces)
// until anything that could change an answer lets them go. A window's record
// outlives its answers, so its lists keep their storage; only the running
// pass's are found. Main thread.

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
    /// SpaceMover::membershipSends when the Spaces were read.
    std::uint64_t membershipSends = 0;

    /// Nothing read; the lists keep their storage.
    void reset() {
        spacesRead = false;
        membershipSends = 0;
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
    bool empty() const { return !open_ || live_ == 0; }
    /// What the running pass kept for the window; null when nothing.
    const OwnershipReads* find(WindowNumber window) const {
        if (!open_) return nullptr;
        const auto found = entries_.find(window);
        return found != entries_.end() && found->second.pass == pass_ ? &found->second.reads : nullptr;
    }
    /// Whether the running pass's upkeep found the window out of full screen
    /// with its desktop current: its placement's checks decide on that alone.
    bool keptOutOfFullScreen(WindowNumber window) const {
        const OwnershipReads* kept = find(window);
        return kept && kept->axRead;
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
    /// Ends the pass and lets its answers go: nothing kept is found any more,
    /// and a pass that starts keeps afresh. Records of windows no pass has
    /// kept lately are let go once they outnumber the kept ones.
    void clear() {
        open_ = true;
        stale_ = false;
        if (live_ == 0) return;
        const std::size_t kept = live_;
        live_ = 0;
        ++pass_;
        if (entries_.size() > 2 * kept + spareRecords)
            std::erase_if(entries_, [&](const auto& entry) { return entry.second.pass + 1 < pass_; });
    }
    /// Ends the pass and holds what it kept, found again only after `reopen`;
    /// answers of a pass that something made stale are let go.
    void hold() {
        if (stale_ || live_ == 0) return clear();
        open_ = false;
    }
    /// A later pass finds the held answers again; false when none are held.
    bool reopen() {
        if (open_ || live_ == 0) return false;
        open_ = true;
        return true;
    }
    /// Something may have changed an answer: held answers are let go, and
    /// those of the running pass serve it to its end and no later pass.
    void invalidate() {
        if (open_) stale_ = true;
        else clear();
    }
    /// Something may have changed the window's answer alone: held answers of
    /// it are let go and the others stay held; while a pass runs, as `invalidate`.
    void invalidate(WindowNumber window) {
        if (open_) {
            stale_ = true;
            return;
        }
        const auto found = entries_.find(window);
        if (found == entries_.end() || found->second.pass != pass_) return;
        found->second.pass = 0;
        if (--live_ == 0) clear();
    }
    /// Answers are held for a later pass.
    bool holding() const { return !open_ && live_ != 0; }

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
    /// Whether a pass runs that finds what is kept (false while answers are held).
    bool open_ = true;
    /// The running pass's answers go with it.
    bool stale_ = false;
    OwnershipReads scratch_;
    bool scratchHeld_ = false;
};

}  // namespace kestrune
