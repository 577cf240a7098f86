#pragma once

// Whether a window alone in its strip is widened to the full strip width, and what
// happens to that widening when others join or the feature is switched off.

namespace kestrune {

struct SoloWidth {
    /// Kept by the caller per strip between passes.
    struct Latch {
        bool latched = false;
        /// Carried for the caller: passed through or cleared, never set here.
        bool needsConfirmation = false;
        friend bool operator==(const Latch&, const Latch&) = default;
    };

    enum class Effect { none, stretch, retile, revert };

    struct Decision {
        Latch latch;
        Effect effect = Effect::none;
        /// Forget the recorded widths after applying the effect.
        bool clearRecords = false;
        friend bool operator==(const Decision&, const Decision&) = default;
    };

    static Decision decide(bool enabled, int members, int recordedMembers, bool loneIsFull, Latch latch,
                           bool appHiddenMember);
};

}  // namespace kestrune
