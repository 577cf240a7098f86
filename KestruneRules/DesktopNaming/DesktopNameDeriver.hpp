#pragma once

// The rule-based namer of a desktop: evidence from every window, clustered by
// name and scored, gives a project name sure enough to apply, a suggestion,
// or a name after the kind of work the windows show. It holds nothing, reads
// no clock, and reaches the disk only through the probe it is given. Ties go
// to the first seen: candidates keep the order their first evidence came in,
// and every sort is stable.

#include "KestruneRules/DesktopNaming/DeriveConfig.hpp"
#include "KestruneRules/DesktopNaming/DesktopNameDecision.hpp"
#include "KestruneRules/DesktopNaming/ProjectAnchor.hpp"
#include "KestruneRules/DesktopNaming/RememberedProject.hpp"
#include "KestruneRules/DesktopNaming/WindowSignal.hpp"

#include <set>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace kestrune {

/// Whether a project name remembered for a desktop sticks.
struct StickyResolution {
    /// Apply this project name and remember it with its application.
    struct UseProject {
        RememberedProject project;
        friend bool operator==(const UseProject&, const UseProject&) = default;
    };
    /// Keep the remembered name.
    struct UseSticky {
        std::string name;
        friend bool operator==(const UseSticky&, const UseSticky&) = default;
    };
    /// Neither: the caller names the desktop another way.
    struct Fallback {
        friend bool operator==(const Fallback&, const Fallback&) = default;
    };
    std::variant<UseProject, UseSticky, Fallback> value;
    friend bool operator==(const StickyResolution&, const StickyResolution&) = default;
};

struct DesktopNameDeriver {
    static DesktopNameDecision derive(std::span<const WindowSignal> windows, const FileSystemProbing& probe,
                                      const DeriveConfig& config);
    /// `derive`, with a suggestion replaced by the activity name of the same
    /// windows: never a suggestion.
    static DesktopNameDecision autoName(std::span<const WindowSignal> windows, const FileSystemProbing& probe,
                                        const DeriveConfig& config);
    /// A project decision with its application wins; else the remembered
    /// project while its application is still on the desktop.
    static StickyResolution resolveSticky(const DesktopNameDecision& decision,
                                          const std::optional<RememberedProject>& remembered,
                                          const std::set<std::string>& presentBundles);

    static constexpr double agreementWeight = 0.55;
    static constexpr double spreadWeight = 0.3;
    static constexpr double coverageWeight = 0.15;
    static constexpr double scoreScale = 100;
    static constexpr double noStructurePenalty = 15;
    static constexpr double anchorBonus = 18;
    static constexpr double anchorBonusCoverage = 0.5;
    static constexpr double ambiguityGap = 5;
    static constexpr double ambiguityPenalty = 10;
    static constexpr double lowCoverage = 0.34;
    static constexpr double autoApplyScore = 70;
    static constexpr double autoApplyMargin = 12;
    static constexpr double fullWeight = 1.0;
    static constexpr double suggestionScore = 45;
    static constexpr std::size_t suggestionCount = 2;
    static constexpr double floorShare = 0.5;
    static constexpr std::int64_t floorConfidenceCap = 40;

private:
    /// The evidence of every window that gave one name.
    struct Candidate;
    struct ScoredCandidate;
    static std::vector<Candidate> candidates(std::span<const WindowSignal> windows, const FileSystemProbing& probe,
                                             const DeriveConfig& config);
    static double score(const Candidate& candidate, std::size_t windowCount, bool severalProjects);
    static DesktopNameDecision activityFloor(std::span<const WindowSignal> windows);
};

}  // namespace kestrune
