#pragma once

// The release notes that ship in the bundle, the running build, and the last
// build whose notes were offered, kept in the standard user defaults. A
// missing or broken notes file, or a build that is not an integer, leaves the
// lists empty: nothing is shown and a warning is logged once, at creation.

#include "KestruneRules/ReleaseNotes/ReleaseNote.hpp"
#include "Platform/Defaults/UserDefaults.hpp"
#include "Platform/Process/MainBundle.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kestrune {

class Logger;

class WhatsNewStore {
public:
    /// Reads the history and the running build from `bundle`.
    WhatsNewStore(std::shared_ptr<UserDefaults> defaults, const MainBundle& bundle, Logger& logger);

    std::shared_ptr<UserDefaults> defaults;
    /// The bundled releases in file order; empty when the file is missing or broken.
    std::vector<ReleaseNote> history;
    /// The running build; 0 when it cannot be read.
    std::int64_t currentBuild = 0;

    /// "release-notes.json" of the bundle, decoded; empty with a warning otherwise.
    static std::vector<ReleaseNote> loadReleaseNotes(const MainBundle& bundle, Logger& logger);
    /// "CFBundleVersion" as a decimal integer; 0 with a warning otherwise.
    static std::int64_t readBundleBuild(const MainBundle& bundle, Logger& logger);

    /// The build under "whatsNewLastSeenBuild" when it converts to an integer.
    static std::optional<std::int64_t> lastSeenBuild(const UserDefaults& defaults);
    std::optional<std::int64_t> lastSeenBuild() const { return lastSeenBuild(*defaults); }
    /// Records the running build as seen; the stored build never goes down.
    void markSeen();
    /// The releases up to the running build, largest build first (equal
    /// builds in file order).
    std::vector<ReleaseNote> allReleases() const;
};

}  // namespace kestrune
