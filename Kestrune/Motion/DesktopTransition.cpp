/*
 * Reads which Spaces hold a window through the space mover and hands that reading, stamped with
 * the current uptime, to the membership cache, whose answer is returned to the caller.
 */
#include "Kestrune/Motion/DesktopTransition.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

namespace kestrune {

std::optional<std::vector<std::uint64_t>> DesktopTransition::observeMembership(std::uint32_t window,
                                                                               std::uint64_t host) {
    ProcessContext& context = owner_.context();
    auto spaces = context.spaceMover().bridgedSpacesForWindow(window);
    return membership.observe(window, host, context.host().processInfo().uptime(), std::move(spaces));
}

}  // namespace kestrune
