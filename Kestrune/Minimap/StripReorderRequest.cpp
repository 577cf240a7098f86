/*
 * Works out the request for moving a lane by one row from the shown order alone.
 */
#include "Kestrune/Minimap/StripReorderRequest.hpp"

#include <algorithm>

namespace kestrune {

std::optional<StripReorderRequest> StripReorderRequest::stepped(bool down) const {
    const auto at = std::find(visible.begin(), visible.end(), source);
    if (at == visible.end()) return std::nullopt;
    const auto index = static_cast<std::size_t>(at - visible.begin());
    StripReorderRequest out = *this;
    if (!down) {
        if (index == 0) return std::nullopt;
        out.before = visible[index - 1];
        return out;
    }
    if (index + 1 >= visible.size()) return std::nullopt;
    // With a, b, c, d shown, moving b down puts it before d; moving c down leaves before empty,
    // the end.
    out.before = index + 2 < visible.size() ? std::optional(visible[index + 2]) : std::nullopt;
    return out;
}

}  // namespace kestrune
