/*
 * Builds a text snapshot of the selection state and logs it at info level. text() writes a header
 * and then asks line() for one line per display whose current canvas can be found. The selection
 * itself is only read, not changed.
 */
#include "Kestrune/Selection/SelectionDump.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"
#include "KestruneRules/Groups/WindowGroups.hpp"

#include <algorithm>
#include <map>
#include <vector>

namespace kestrune {

namespace {

// Joins without spaces, so 3 and 5 give "3,5"; an empty list gives an empty string.
template <class Numbers>
std::string dumpJoined(const Numbers& numbers) {
    std::string out;
    for (const auto number : numbers) out += (out.empty() ? "" : ",") + std::to_string(number);
    return out;
}

}  // namespace

std::string SelectionDump::line(const Canvas& canvas, const DisplayInfo& display) {
    const auto anchor = canvas.selection.anchorID();
    const auto held = canvas.heldGroup();
    std::set<WindowNumber> present;
    for (const auto& window : canvas.windows) present.insert(window->windowID);
    // The group map is narrowed using the windows now on the canvas, so entries for departed
    // windows do not show up as members.
    const auto live = WindowGroups::liveMembers(canvas.groupOf, present);
    // Each group's members in strip order; the groups' texts sorted as text.
    std::map<std::string, std::vector<WindowNumber>> byGroup;
    for (const auto& window : canvas.windows) {
        if (!live.contains(window->windowID)) continue;
        const auto group = canvas.groupOf.find(window->windowID);
        if (group != canvas.groupOf.end()) byGroup[group->second.raw].push_back(window->windowID);
    }
    std::vector<std::string> groups;
    for (const auto& [id, members] : byGroup) groups.push_back(dumpJoined(members));
    // Sorting the texts makes the output independent of the group keys. The comparison is by
    // character, not by number: "12,4" comes before "7".
    std::sort(groups.begin(), groups.end());
    std::string groupText;
    for (const auto& group : groups) groupText += (groupText.empty() ? "" : ";") + group;
    // Missing values stay visible: no anchor prints "nil", and no held group prints "held=[-]",
    // which differs from an empty held list.
    return "  display " + display.uuid.substr(0, 8) + " selected=[" + dumpJoined(canvas.selection.ids()) + "] anchor=" +
           (anchor ? std::to_string(*anchor) : std::string("nil")) + " held=[" + (held ? dumpJoined(*held) : "-") +
           "] cap=" + std::to_string(manager_.arrangeBand(display).maxMembers()) + " groups=[" + groupText + "]";
}

std::string SelectionDump::text() {
    std::string out = "selection dump:";
    for (const DisplayInfo& display : DisplayInfo::all(manager_.context().displayModel())) {
        const auto current = manager_.currentCanvas(display);
        if (!current) continue;
        out += "\n" + line(*current->first, display);
    }
    return out;
}

void SelectionDump::write() { manager_.context().logger().log(LogLevel::info, text()); }

}  // namespace kestrune
