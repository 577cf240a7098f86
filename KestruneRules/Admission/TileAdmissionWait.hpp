#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>

namespace kestrune {

/// Whether a window may enter its tile container yet, judged from the desktops
/// the window server reports it on.
struct TileAdmissionWait {
    enum class Verdict { admitted, wait, refused };

    /// `membership` is absent when the read failed; `dragSpaces` are the
    /// desktops a native window drag in progress uses.
    static Verdict verdict(std::optional<std::span<const std::uint64_t>> membership,
                           std::uint64_t want, const std::set<std::uint64_t>& dragSpaces);
};

}  // namespace kestrune
