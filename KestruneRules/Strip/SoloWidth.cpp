/*
 * Decides one pass from the member count and the latch handed in, and returns the latch for the
 * next pass. The order of the checks matters: switching off comes before the hidden-application
 * hold, so a revert is not delayed by it.
 */
#include "KestruneRules/Strip/SoloWidth.hpp"

namespace kestrune {

SoloWidth::Decision SoloWidth::decide(bool enabled, int members, int recordedMembers, bool loneIsFull, Latch latch,
                                      bool appHiddenMember) {
    const Latch cleared{};
    if (!enabled) {
        if (recordedMembers > 0) return {cleared, Effect::revert, true};
        return {cleared, Effect::none, false};
    }
    // Nothing changes while a hidden application owns a member.
    if (appHiddenMember) return {latch, Effect::none, false};
    if (members == 0) return {cleared, Effect::none, false};
    if (members == 1) {
        const Latch kept{true, latch.needsConfirmation};
        // A latched or already full window is not stretched again, but the latch is still set.
        if (latch.latched || loneIsFull) return {kept, Effect::none, false};
        return {kept, Effect::stretch, false};
    }
    if (recordedMembers < 1) return {cleared, Effect::none, false};
    // With several members and recorded widths, only a latch not awaiting confirmation leads to a
    // retile.
    if (latch.latched && !latch.needsConfirmation) return {cleared, Effect::retile, true};
    return {cleared, Effect::revert, true};
}

}  // namespace kestrune
