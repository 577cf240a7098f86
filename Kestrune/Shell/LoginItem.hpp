#pragma once

// The "Open at Login" switch: the main application's login item, asked of
// the system each time and never kept here. Main thread.

#include <cstdint>
#include <string_view>

namespace kestrune {

class Logger;
class LoginItems;

namespace LoginItem {

/// "notRegistered", "enabled", "requiresApproval", "notFound", else "unknown".
std::string_view statusName(std::int64_t status);
/// Registers or unregisters the item: true when it is already in the wanted
/// state (nothing logged) or the change succeeded; false when it failed.
bool setEnabled(LoginItems& items, Logger& logger, bool enabled);

}  // namespace LoginItem

}  // namespace kestrune
