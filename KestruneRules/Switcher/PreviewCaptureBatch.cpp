#include "KestruneRules/Switcher/PreviewCaptureBatch.hpp"

namespace kestrune {

std::vector<std::uint32_t> PreviewCaptureBatch::toCapture(const std::vector<std::uint32_t>& candidates,
                                                          const std::set<std::uint32_t>& inFlight,
                                                          const std::set<std::uint32_t>& fresh) {
    std::vector<std::uint32_t> out;
    out.reserve(candidates.size());
    std::set<std::uint32_t> kept;
    for (std::uint32_t candidate : candidates)
        if (!inFlight.contains(candidate) && !fresh.contains(candidate) && kept.insert(candidate).second)
            out.push_back(candidate);
    return out;
}

}  // namespace kestrune
