/*
 * Collects, in one pass from the front, the unhighlighted floats that precede the sheet.
 */
#include "KestruneRules/Floating/FloatOcclusion.hpp"

#include <algorithm>

namespace kestrune {

std::vector<std::uint32_t> FloatOcclusion::dimOverlayPlan(std::span<const std::uint32_t> frontToBack,
                                                          const std::set<std::uint32_t>& floats,
                                                          const std::set<std::uint32_t>& highlighted,
                                                          std::uint32_t sheetID) {
    const auto sheet = std::find(frontToBack.begin(), frontToBack.end(), sheetID);
    std::vector<std::uint32_t> out;
    // A missing sheet makes `sheet` the end iterator; without the second test the loop would then
    // collect floats from the whole list.
    for (auto at = frontToBack.begin(); at != sheet && sheet != frontToBack.end(); ++at)
        if (floats.count(*at) && !highlighted.count(*at)) out.push_back(*at);
    return out;
}

}  // namespace kestrune
