#pragma once

// Prewarming: the windows of Desktops not shown are adopted into canvases of
// their Desktops and given hidden, admitted tile hosts at their future strip
// positions, a few at a time, a little after each refresh and never while the
// user interacts. When the user first switches there, the hosts only have to
// be shown. Main thread only; the state is the manager's `prewarm`.

#include "Kestrune/WindowManager/WindowManager.hpp"
#include "Platform/Graphics/Graphics.hpp"

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {

struct Prewarm {
    using Candidate = WindowManager::PrewarmCandidate;
    using Verdict = WindowManager::PrewarmVerdict;
    using Natives = std::map<WindowNumber, Rect>;

    /// Windows worked on per pass, at most.
    static constexpr std::size_t perPass = 3;
    static constexpr double never = std::numeric_limits<double>::infinity();

    // Candidates and verdicts.
    static WindowManager::PrewarmGathering candidates(WindowManager& manager, double now);
    static bool forgetClosed(WindowManager& manager, Canvas& canvas, double now);
    static bool needsHost(WindowManager& manager, WindowNumber wid, const SpaceKey& key);
    static WindowManager::PrewarmVerdicts verdicts(WindowManager& manager, const std::vector<Candidate>& candidates,
                                                   double now);
    static Verdict verdict(WindowManager& manager, const Candidate& candidate, const RunningApp& app,
                           const AXElement& element);

    // The pass and its scheduling.
    static void schedule(WindowManager& manager, double delay);
    static void runPass(WindowManager& manager);
    static bool shouldWait(WindowManager& manager);
    static StripPlacement::FirstVisitOrderSource order(WindowManager& manager, const Canvas& canvas);

    // Arrangement and host placement.
    static void arrange(WindowManager& manager, Canvas& canvas, const DisplayInfo& display, const Natives& natives,
                        std::optional<WindowNumber> focusedID);
    /// Nothing when the window is in place, else a short reason.
    static std::optional<std::string> place(WindowManager& manager, ManagedWindow& window, const Rect& planned,
                                            Canvas& canvas, const DisplayInfo& display, const Natives& natives);
};

/// The owner's pid and the layer of one window, from the window list of that
/// window alone (option 8); none when the entry or either value is missing or
/// of another kind.
std::optional<std::pair<Pid, std::int64_t>> windowOwnerAndLayer(Graphics& graphics, WindowNumber window);

}  // namespace kestrune
