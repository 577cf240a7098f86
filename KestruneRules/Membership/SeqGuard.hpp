#pragma once

namespace kestrune {

/// Whether a value captured when asynchronous work started is still the live
/// one; callers drop the work's result once it has moved on.
struct SeqGuard {
    template <class T>
    static bool isCurrent(const T& captured, const T& live) {
        return captured == live;
    }
};

}  // namespace kestrune
