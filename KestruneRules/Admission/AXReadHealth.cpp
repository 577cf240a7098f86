/*
 * Two stateless rules: one selects the elements to count, the other judges the totals its caller
 * gathered.
 */
#include "KestruneRules/Admission/AXReadHealth.hpp"

namespace kestrune {

bool AXReadHealth::countsAsWindow(std::optional<std::string_view> role) {
    return !role || *role != "AXScrollArea";
}

bool AXReadHealth::readsBroken(std::int64_t windows, std::int64_t standard) {
    return windows > 0 && standard == 0;
}

}  // namespace kestrune
