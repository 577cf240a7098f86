/*
 * Forwards a notification to the daemon; -1 comes back when the call fails.
 */
#include "Platform/Remote/RemoteFacades.hpp"

namespace kestrune::remote {

std::int32_t RemoteDock::sendNotification(std::string_view name, std::int32_t flags) {
    return link_.call(std::int32_t{-1}, "dock.sendNotification", name, flags);
}

}  // namespace kestrune::remote
