/*
 * Decides what a desktop is called from the evidence its windows give. derive lets candidates
 * gather the windows' contributions into clusters keyed by lower-cased name, has score rate them
 * and sorts them, best first. The top cluster becomes a project or a suggestion or, when too weak,
 * gives way to activityFloor, which names the kind of work. Several anchored clusters end in that
 * floor as well, with project names attached as suggestions. autoName runs derive and swaps a
 * suggestion for the floor, while resolveSticky weighs a finished decision against a remembered
 * project.
 */
#include "KestruneRules/DesktopNaming/DesktopNameDeriver.hpp"

#include "KestruneRules/DesktopNaming/NamingText.hpp"
#include "KestruneRules/DesktopNaming/SignalContribution.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace kestrune {

struct DesktopNameDeriver::Candidate {
    /// The lower-cased name; the cluster's key.
    std::string canonical;
    /// The spelling of the heaviest contribution; the first of equal ones.
    std::string display;
    /// The highest weight each application gave, in first-seen order.
    std::vector<std::pair<std::string, double>> sourceWeights;
    // Positions in the window span. A set, so a window whose path and title both give this name
    // counts once towards coverage.
    std::set<std::size_t> windows;
    // This flag and the two after it are set by a single contribution and never cleared.
    bool hasStructural = false;
    bool hasAnchor = false;
    bool blockAutoApply = false;
    double bestWeight = 0;
};

struct DesktopNameDeriver::ScoredCandidate {
    // Points into the cluster vector held by derive, which must outlive this and must not grow or
    // be reordered meanwhile.
    const Candidate* candidate;
    double score;
};

namespace {

// The bundle identifier with the highest weight; the first of equal ones.
std::optional<std::string> deriverDominantSource(std::span<const std::pair<std::string, double>> sourceWeights) {
    const auto best = std::max_element(sourceWeights.begin(), sourceWeights.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    if (best == sourceWeights.end()) return std::nullopt;
    return best->first;
}

std::int64_t deriverRounded(double value) { return static_cast<std::int64_t>(std::round(value)); }

}  // namespace

std::vector<DesktopNameDeriver::Candidate> DesktopNameDeriver::candidates(std::span<const WindowSignal> windows,
                                                                          const FileSystemProbing& probe,
                                                                          const DeriveConfig& config) {
    std::vector<Candidate> candidates;
    // Holds positions rather than pointers, since candidates may reallocate as it grows.
    std::map<std::string, std::size_t, std::less<>> byKey;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const WindowSignal& window = windows[i];
        std::vector<SignalContribution> contributions;
        const auto add = [&](std::optional<SignalContribution> contribution) {
            if (contribution) contributions.push_back(std::move(*contribution));
        };
        // The order path, address, title matters: on equal weights the earlier one sets the
        // spelling, and the first new name sets the cluster's place in later ties.
        if (window.documentPath) add(SignalContribution::fromDocumentPath(*window.documentPath, probe, config));
        if (window.webURL) add(SignalContribution::fromWebURL(*window.webURL));
        if (window.title) add(SignalContribution::fromTitle(*window.title, window.bundleID, probe, config));
        for (const SignalContribution& contribution : contributions) {
            std::string key = NamingText::key(contribution.display);
            // The map copies the key, so it can still be moved from below; the size is the new
            // cluster's index.
            const auto [at, isNew] = byKey.try_emplace(key, candidates.size());
            if (isNew) {
                Candidate& started = candidates.emplace_back();
                started.canonical = std::move(key);
                started.display = contribution.display;
                if (contribution.weight > 0) started.bestWeight = contribution.weight;
            } else if (contribution.weight > candidates[at->second].bestWeight) {
                candidates[at->second].display = contribution.display;
                candidates[at->second].bestWeight = contribution.weight;
            }
            Candidate& candidate = candidates[at->second];
            const auto source = std::find_if(candidate.sourceWeights.begin(), candidate.sourceWeights.end(),
                                             [&](const auto& entry) { return entry.first == window.bundleID; });
            if (source == candidate.sourceWeights.end())
                candidate.sourceWeights.emplace_back(window.bundleID, std::max(0.0, contribution.weight));
            else
                source->second = std::max(source->second, contribution.weight);
            candidate.windows.insert(i);
            candidate.hasStructural = candidate.hasStructural || contribution.isStructural;
            candidate.hasAnchor = candidate.hasAnchor || contribution.isAnchor;
            candidate.blockAutoApply = candidate.blockAutoApply || contribution.blockAutoApply;
        }
    }
    return candidates;
}

double DesktopNameDeriver::score(const Candidate& candidate, std::size_t windowCount, bool severalProjects) {
    // Joins the applications as independent evidence: weights 0.6 and 0.5 leave 0.4 * 0.5 = 0.2
    // unexplained, an agreement of 0.8. One weight of 1 gives full agreement whatever the others
    // say.
    double unexplained = 1;
    for (const auto& [bundle, weight] : candidate.sourceWeights) unexplained *= 1 - weight;
    const double agreement = candidate.sourceWeights.empty() ? 0 : 1 - unexplained;
    const std::size_t k = candidate.sourceWeights.size();
    // One application gives 0, two give 0.5, three 0.75, so a further one adds half as much as the
    // one before.
    const double spread = k <= 1 ? 0 : 1 - std::pow(2.0, -static_cast<double>(k - 1));
    const double coverage =
        windowCount == 0 ? 0 : static_cast<double>(candidate.windows.size()) / static_cast<double>(windowCount);
    // Two applications at 0.6 and 0.5 that cover 3 of 4 windows give 0.55 * 0.8 + 0.3 * 0.5 + 0.15
    // * 0.75 = 0.7025, scaled to 70.25, before the penalty and the bonus below.
    double total = (agreementWeight * agreement + spreadWeight * spread + coverageWeight * coverage) * scoreScale;
    if (!candidate.hasStructural) total -= noStructurePenalty;
    if (!severalProjects && coverage >= anchorBonusCoverage && candidate.hasAnchor) total += anchorBonus;
    return total;
}

DesktopNameDecision DesktopNameDeriver::activityFloor(std::span<const WindowSignal> windows) {
    if (windows.empty()) return {DesktopNameDecision::Kind::activity, "Workspace", 0, {}, "", std::nullopt};
    struct Bundle {
        std::string bundleID;
        std::size_t count;
        AppCategory category;
    };
    std::vector<Bundle> bundles;
    for (const WindowSignal& window : windows) {
        const auto found = std::find_if(bundles.begin(), bundles.end(),
                                        [&](const Bundle& b) { return b.bundleID == window.bundleID; });
        if (found == bundles.end()) {
            bundles.push_back({window.bundleID, 1, window.category});
        } else {
            ++found->count;
            // An application whose windows differ in category counts under the category of its
            // last window.
            found->category = window.category;
        }
    }
    std::vector<std::pair<AppCategory, double>> weights;
    double total = 0;
    for (const Bundle& bundle : bundles) {
        // Grows with the logarithm of the window count, so many windows of one application weigh
        // little more: 1 window gives 2, 3 give 3, 7 give 4.
        const double weight = 1 + std::log2(static_cast<double>(bundle.count) + 1);
        const auto found = std::find_if(weights.begin(), weights.end(),
                                        [&](const auto& entry) { return entry.first == bundle.category; });
        if (found == weights.end())
            weights.emplace_back(bundle.category, weight);
        else
            found->second += weight;
        total += weight;
    }
    std::stable_sort(weights.begin(), weights.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    if (!(total > 0)) return {DesktopNameDecision::Kind::activity, "Workspace", 0, {}, "", std::nullopt};
    // With weights of 3 and 2 the share is 0.6: the first category's phrase is used and a
    // confidence of 60 is cut to 40. Below half, the name is Workspace but the confidence still
    // follows the share.
    const double share = weights.front().second / total;
    return {DesktopNameDecision::Kind::activity,
            share >= floorShare ? std::string(phrase(weights.front().first)) : "Workspace",
            std::min(deriverRounded(share * 100), floorConfidenceCap),
            {},
            "activity floor",
            std::nullopt};
}

DesktopNameDecision DesktopNameDeriver::derive(std::span<const WindowSignal> windows, const FileSystemProbing& probe,
                                               const DeriveConfig& config) {
    const std::vector<Candidate> clusters = candidates(windows, probe, config);
    if (clusters.empty()) return activityFloor(windows);
    std::vector<const Candidate*> anchored;
    for (const Candidate& candidate : clusters)
        if (candidate.hasAnchor) anchored.push_back(&candidate);
    const bool severalProjects = anchored.size() > 1;
    const std::size_t n = windows.size();

    std::vector<ScoredCandidate> scored;
    scored.reserve(clusters.size());
    for (const Candidate& candidate : clusters) scored.push_back({&candidate, score(candidate, n, severalProjects)});
    std::stable_sort(scored.begin(), scored.end(),
                     [](const ScoredCandidate& a, const ScoredCandidate& b) { return a.score > b.score; });
    // A lead of 5 or less costs the leader 10 points without a new sort. Scores of 80 and 77
    // become 70 and 77, a margin of -7, so the leader can no longer reach autoApplyMargin and is
    // at most a suggestion.
    if (scored.size() >= 2 && scored[0].score - scored[1].score <= ambiguityGap) scored[0].score -= ambiguityPenalty;

    if (severalProjects) {
        std::stable_sort(anchored.begin(), anchored.end(),
                         [](const Candidate* a, const Candidate* b) { return a->windows.size() > b->windows.size(); });
        DesktopNameDecision floor = activityFloor(windows);
        floor.suggestions.clear();
        for (std::size_t i = 0; i < std::min(suggestionCount, anchored.size()); ++i)
            floor.suggestions.push_back(anchored[i]->display);
        floor.reason = "multi-cluster ambiguous: ";
        for (std::size_t i = 0; i < floor.suggestions.size(); ++i)
            floor.reason += (i ? ", " : "") + floor.suggestions[i];
        return floor;
    }

    const Candidate& top = *scored[0].candidate;
    const double s = scored[0].score;
    // The thresholds below test the unrounded score, so 69.6 is reported as 70 and still falls
    // short of autoApplyScore.
    const std::int64_t confidence = deriverRounded(s);
    // One window of three is 0.333 and counts as low; two of five, 0.4, do not. A low cluster
    // needs an anchor and a contribution of full weight to be applied.
    const bool low = n < 1 || static_cast<double>(top.windows.size()) / static_cast<double>(n) < lowCoverage;
    // With 75 against 65 the lead of 10 escapes the ambiguity penalty but misses the margin of 12,
    // so a structural name is suggested, not applied.
    const bool qualifies = s >= autoApplyScore && top.hasStructural &&
                           (!low || (top.hasAnchor && top.bestWeight >= fullWeight)) &&
                           (scored.size() < 2 || s - scored[1].score >= autoApplyMargin);
    if (qualifies && !top.blockAutoApply)
        return {DesktopNameDecision::Kind::project,      top.display, confidence, {}, "auto-apply",
                deriverDominantSource(top.sourceWeights)};
    // A cluster that qualifies but is blocked arrives here and is offered instead of applied.
    if (qualifies || (s >= suggestionScore && top.hasStructural))
        return {DesktopNameDecision::Kind::suggestion,
                top.display,
                confidence,
                {},
                top.blockAutoApply ? "private/codename-capped" : "below auto threshold",
                std::nullopt};
    return activityFloor(windows);
}

DesktopNameDecision DesktopNameDeriver::autoName(std::span<const WindowSignal> windows, const FileSystemProbing& probe,
                                                 const DeriveConfig& config) {
    DesktopNameDecision decision = derive(windows, probe, config);
    // The activity result for several projects passes unchanged, so its suggestions list can still
    // hold names.
    if (decision.kind == DesktopNameDecision::Kind::suggestion) return activityFloor(windows);
    return decision;
}

StickyResolution DesktopNameDeriver::resolveSticky(const DesktopNameDecision& decision,
                                                   const std::optional<RememberedProject>& remembered,
                                                   const std::set<std::string>& presentBundles) {
    if (decision.kind == DesktopNameDecision::Kind::project && decision.provenanceBundleID)
        return {StickyResolution::UseProject{{decision.name, *decision.provenanceBundleID}}};
    if (remembered && presentBundles.contains(remembered->bundleID))
        return {StickyResolution::UseSticky{remembered->name}};
    return {StickyResolution::Fallback{}};
}

}  // namespace kestrune
