#pragma once

// Where a new window goes while Smart Strips are on: the routing rules of its
// application decide, with its title and document read only when a rule needs
// them and at most one read (or one batched read) per ask; the window is held
// for up to 1.5 s while its metadata settles. Also keeps the routing state
// right when a window is placed by hand, forgotten or reincarnated, when the
// rules change and when the Labs switch turns. Main thread only.

#include "Kestrune/WindowManager/State/SmartStripState.hpp"
#include "KestruneRules/SmartStrips/SmartRoute.hpp"
#include "Platform/Accessibility/AXElement.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Workspace/RunningApp.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class Canvas;
class ManagedWindow;
class WindowManager;
struct DisplayInfo;

class SmartStripRouting {
public:
    /// Metadata counts as settled this long after the first ask.
    static constexpr double settleSeconds = 1.5;
    /// A first-seen time this old is forgotten, and with it the decision.
    static constexpr double firstSeenLifetime = 10;
    static constexpr double readTimeout = 0.25;
    static constexpr double routedRefreshDelay = 0.15;
    static constexpr double rekeyTimeToLive = 259200;

    explicit SmartStripRouting(WindowManager& manager) : manager_(manager) {}

    /// The routing rules of the effective configuration.
    std::vector<SmartRoute::Rule> rules() const;
    bool routesApplication(const std::optional<std::string>& bundleID) const;
    SmartRoute::Intake place(WindowNumber window, const AXElement& element, const RunningApp& app);
    void endClassification(WindowNumber window);
    void forget(WindowNumber window);
    void rekey(WindowNumber from, WindowNumber to);
    void revalidatePending();
    void switched();

    /// "rule changed" between two lists of rules: another count or another rule at a place.
    static bool rulesDiffer(const std::vector<SmartRoute::Rule>& a, const std::vector<SmartRoute::Rule>& b);

private:
    /// Decided, no longer pending, with the reason logged.
    SmartRoute::Intake ordinary(WindowNumber window, const std::string& reason);
    void readMetadata(SmartRoutePending& pending, const AXElement& element, bool settled);
    SmartRoute::Intake route(WindowNumber window, const SmartRoute::Verdict::Route& verdict,
                             const std::vector<SmartRoute::Rule>& allRules, const SmartRoutePending& pending,
                             ManagedWindow& managed, Canvas& canvas, const DisplayInfo& display);
    SmartRoute::Matcher matcher(const std::vector<SmartRoute::Rule>& rules) const;
    void log(const std::string& text) const;

    WindowManager& manager_;
};

}  // namespace kestrune
