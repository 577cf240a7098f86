/*
 * Switches the login item by comparing the wanted state with the system's current status and
 * calling the system only when they differ.
 */
#include "Kestrune/Shell/LoginItem.hpp"

#include "KestruneControl/Log/Logger.hpp"
#include "Platform/LoginItems/LoginItems.hpp"

#include <string>

namespace kestrune::LoginItem {

namespace {

constexpr std::int64_t loginItemEnabled = 1;

}  // namespace

std::string_view statusName(std::int64_t status) {
    switch (status) {
    case 0: return "notRegistered";
    case 1: return "enabled";
    case 2: return "requiresApproval";
    case 3: return "notFound";
    default: return "unknown";
    }
}

bool setEnabled(LoginItems& items, Logger& logger, bool enabled) {
    // Only status 1 counts as on, so enabling an item that still requires approval registers it
    // again.
    const bool isEnabled = items.status() == loginItemEnabled;
    if (enabled == isEnabled) return true;
    const auto failure = enabled ? items.registerItem() : items.unregisterItem();
    if (failure) {
        logger.log(LogLevel::error,
                   std::string("Login item ") + (enabled ? "register" : "unregister") + " failed: " + *failure);
        return false;
    }
    // The status is asked again after the change, because a successful registration may still end
    // as "requiresApproval", and the log then shows it.
    logger.log(LogLevel::info, std::string("Login item ") + (enabled ? "registered" : "unregistered") + " (status " +
                                   std::string(statusName(items.status())) + ").");
    return true;
}

}  // namespace kestrune::LoginItem
