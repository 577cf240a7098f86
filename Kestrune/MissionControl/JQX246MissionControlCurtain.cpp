#include "Kestrune/MissionControl/JQX246MissionControlCurtain.hpp"

#include "Platform/Process/ProcessEnvironment.hpp"

#include <string>
#include <vector>

namespace kestrune {

bool JQX246MissionControlCurtain::probeEnabled(const ProcessEnvironment& environment) {
    return environment.variable("KESTRUNE_JQX246_MC_PROBE") == "1";
}

std::set<WindowNumber> JQX246MissionControlCurtain::parseFixtureIDs(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        pieces.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (pieces.size() != 4) return {};
    std::set<WindowNumber> numbers;
    for (std::string_view piece : pieces) {
        if (piece.empty() || piece.size() > 10) return {};
        std::uint64_t value = 0;
        for (char c : piece) {
            if (c < '0' || c > '9') return {};
            value = value * 10 + static_cast<std::uint64_t>(c - '0');
        }
        if (value > 0xFFFFFFFFull || std::to_string(value) != piece) return {};
        numbers.insert(static_cast<WindowNumber>(value));
    }
    const std::set<WindowNumber> builtIn(std::begin(builtInFixtures), std::end(builtInFixtures));
    return numbers == builtIn ? numbers : std::set<WindowNumber>{};
}

}  // namespace kestrune
