#pragma once

// Which release notes the user has not seen yet, and which build counts as
// seen afterwards.

#include "KestruneRules/ReleaseNotes/ReleaseNote.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kestrune::WhatsNewResolver {

/// The releases after `lastSeenBuild` up to `currentBuild`, newest first (equal
/// builds in history order); none without a last seen build (a first install).
std::vector<ReleaseNote> unseen(std::span<const ReleaseNote> history, std::optional<std::int64_t> lastSeenBuild,
                                std::int64_t currentBuild);

/// The running build, or the last seen one when that is larger: it never goes down.
std::int64_t seenBuild(std::optional<std::int64_t> lastSeenBuild, std::int64_t currentBuild);

}  // namespace kestrune::WhatsNewResolver
