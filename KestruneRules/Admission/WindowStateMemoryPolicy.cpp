/*
 * Compares a stored window state with a new one field by field, cheapest exits first, and falls
 * back to the record's age when nothing differs.
 */
#include "KestruneRules/Admission/WindowStateMemoryPolicy.hpp"

namespace kestrune {

bool WindowStateMemoryPolicy::shouldRewrite(const std::optional<Fields>& stored, double storedUpdatedAt,
                                            const Fields& incoming, double now, double refreshInterval) {
    if (!stored) return true;
    // IEEE comparison: a NaN width differs from everything, itself included.
    if (!(stored->width == incoming.width)) return true;
    // Settles presence first, so the next line can dereference both values after testing only one.
    if (stored->savedWidth.has_value() != incoming.savedWidth.has_value()) return true;
    if (stored->savedWidth && !(*stored->savedWidth == *incoming.savedWidth)) return true;
    if (stored->isFloating != incoming.isFloating || stored->autoStretched != incoming.autoStretched ||
        stored->bundleID != incoming.bundleID)
        return true;
    if (stored->seeded != incoming.seeded) return true;
    // The bound is inclusive: with an interval of 60, a record stored at 100 is rewritten from 160
    // on.
    return now - storedUpdatedAt >= refreshInterval;
}

}  // namespace kestrune
