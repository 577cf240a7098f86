/*
 * Finds the front-most tiled window and the back-most float in one pass, and plans a raise only if
 * the first precedes the second.
 */
#include "KestruneRules/Floating/FloatZOrder.hpp"

#include <cstddef>
#include <optional>

namespace kestrune {

std::vector<std::uint32_t> FloatZOrder::raisePlan(std::span<const std::uint32_t> frontToBack,
                                                  const std::set<std::uint32_t>& floats,
                                                  const std::set<std::uint32_t>& tiled) {
    std::vector<std::uint32_t> collected;
    std::optional<std::size_t> frontMostTiled;
    std::size_t backMostFloat = 0;
    for (std::size_t index = 0; index < frontToBack.size(); ++index) {
        const std::uint32_t wid = frontToBack[index];
        if (floats.count(wid)) {
            collected.push_back(wid);
            backMostFloat = index;
        } else if (!frontMostTiled && tiled.count(wid)) {
            frontMostTiled = index;
        }
    }
    if (collected.empty() || !frontMostTiled || *frontMostTiled >= backMostFloat) return {};
    // Raised back to front, the front-most float comes last and ends on top: float 8, a tile,
    // float 9 gives 9, 8.
    return {collected.rbegin(), collected.rend()};
}

}  // namespace kestrune
