#include "Kestrune/MissionControl/JQX246MissionControlCurtain.hpp"

#include <charconv>
#include <string_view>
#include <vector>

namespace kestrune {

bool JQX246MissionControlCurtain::probeEnabled(const ProcessEnvironment& environment) {
    return environment.variable("KESTRUNE_JQX246_MC_PROBE") == std::optional<std::string>("1");
}

std::set<WindowNumber> JQX246MissionControlCurtain::fixtureIDs(const ProcessEnvironment& environment) {
    const auto text = environment.variable("KESTRUNE_JQX246_FIXTURE_IDS");
    if (!text) return {};
    std::vector<WindowNumber> ids;
    std::string_view rest = *text;
    while (true) {
        const auto comma = rest.find(',');
        const std::string_view part = rest.substr(0, comma);
        WindowNumber id = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), id);
        if (part.empty() || error != std::errc() || end != part.data() + part.size()) return {};
        ids.push_back(id);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    if (ids.size() != 4) return {};
    return {ids.begin(), ids.end()};
}

}  // namespace kestrune
