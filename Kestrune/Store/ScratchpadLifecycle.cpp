#include "Kestrune/Store/ScratchpadLifecycle.hpp"

#include "Kestrune/Store/Labs.hpp"

#include <algorithm>

namespace kestrune {

std::vector<std::string> ScratchpadLifecycle::staleHosts(const std::vector<std::string>& names,
                                                         const std::set<std::string>& live) {
    const std::string prefix = Labs::scratchpadHostPrefix();
    std::vector<std::string> out;
    for (const std::string& name : names)
        if (name.starts_with(prefix) && !live.count(name)) out.push_back(name);
    return out;
}

bool ScratchpadLifecycle::handBackStaleHosts(const std::vector<std::string>& names,
                                             const std::function<bool(const std::string&)>& returning) {
    bool all = true;
    for (const std::string& name : names)
        if (!returning(name)) all = false;
    return all;
}

bool ScratchpadLifecycle::confirmsDesktopHandBack(const std::optional<std::vector<SpaceId>>& spaces, SpaceId target,
                                                  SpaceId source) {
    if (!spaces) return false;
    const auto holds = [&](SpaceId space) { return std::find(spaces->begin(), spaces->end(), space) != spaces->end(); };
    return holds(target) && !holds(source);
}

bool ScratchpadLifecycle::confirmStaleHandBack(std::set<WindowNumber>& pending, std::optional<SpaceId> source,
                                               const std::function<Membership(WindowNumber)>& readMembership,
                                               const std::function<bool(WindowNumber)>& windowIsGone,
                                               const std::function<void(WindowNumber)>& onConfirmed) {
    const std::set<WindowNumber> snapshot = pending;
    for (WindowNumber window : snapshot) {
        const auto [spaces, home] = readMembership(window);
        const auto& memberOf = spaces;  // a plain name the lambda can capture
        const auto holds = [&memberOf](SpaceId space) {
            return memberOf && std::find(memberOf->begin(), memberOf->end(), space) != memberOf->end();
        };
        const bool stillInSource = source && holds(*source);
        if (home && holds(*home)) {
            if (!stillInSource) {
                pending.erase(window);
                onConfirmed(window);
            }
        } else if (!stillInSource && windowIsGone(window)) {
            pending.erase(window);
        }
    }
    return pending.empty();
}

}  // namespace kestrune
