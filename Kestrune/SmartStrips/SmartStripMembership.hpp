#pragma once

// Which Smart Strip a window belongs to, kept true to the strip definitions
// and to the lanes windows sit in: membership restored for windows that come
// back, members seated in their strips' lanes (a missing strip lane returns
// at its edge, a strip lane whose members all went to native full screen
// folds away), and returns withdrawn when they squeezed a window into a
// middle row. Main thread only.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "KestruneControl/SmartStrips/SmartStripConfig.hpp"
#include "KestruneRules/SmartStrips/SmartStripReturn.hpp"

#include <map>
#include <optional>
#include <set>
#include <string>

namespace kestrune {

class WindowManager;

class SmartStripMembership {
public:
    explicit SmartStripMembership(WindowManager& manager) : manager_(manager) {}

    /// "SpaceKey(displayUUID: \"…\", spaceID: n)".
    static std::string printed(const SpaceKey& key);

    /// The one way a membership changes: the map and the remembered record together.
    void set(WindowNumber window, const std::optional<std::string>& strip);
    /// The strip definitions in effect, first of each id.
    std::map<std::string, SmartStripConfig::Strip> definitions() const;
    std::optional<SmartStripConfig::Strip> definition(const LaneID& lane) const;
    void restore(ManagedWindow& window);
    void reconcileDefinitions();
    void sync(Canvas& canvas, const std::set<WindowNumber>& excluding);
    void placeMembers(Canvas& canvas, const DisplayInfo& display);
    void seat(ManagedWindow& window, const std::string& lane, Canvas& canvas);
    SmartStripReturn::Plan returnPlan(const ManagedWindow& window, const std::string& lane,
                                      const SmartStripConfig::Strip& definition, const Canvas& canvas,
                                      const DisplayInfo& display) const;
    bool withdrawReturns(WindowNumber window, Canvas& canvas);

private:
    bool labsOn() const;
    /// The definition identifiers while the configuration can be trusted to remove memberships.
    std::optional<std::set<std::string>> trustedDefinitionIDs() const;

    WindowManager& manager_;
};

}  // namespace kestrune
