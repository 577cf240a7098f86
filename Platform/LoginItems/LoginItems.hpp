#pragma once

// The main application's login item (ServiceManagement's SMAppService.mainApp).
// The state lives in the system's login-item service; nothing is kept here.

#include <cstdint>
#include <optional>
#include <string>

namespace kestrune {

class LoginItems {
public:
    virtual ~LoginItems() = default;
    /// SMAppService.mainApp.status: 0 notRegistered, 1 enabled,
    /// 2 requiresApproval, 3 notFound (other values are possible).
    virtual std::int64_t status() = 0;
    /// register(): nothing on success, else the error's localized description.
    virtual std::optional<std::string> registerItem() = 0;
    /// unregister(): nothing on success, else the error's localized description.
    virtual std::optional<std::string> unregisterItem() = 0;
};

}  // namespace kestrune
