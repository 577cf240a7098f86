#pragma once

// The default notification center (NSNotificationCenter) for notifications
// without a payload, delivered synchronously on the poster's thread, to the
// observers of the name in the order they were added. Main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace kestrune {

/// The notification that tells user-defaults and configuration observers to refresh.
inline constexpr std::string_view userDefaultsDidChangeNotification = "NSUserDefaultsDidChangeNotification";

class NotificationCenter {
public:
    using Token = std::uint64_t;

    Token addObserver(std::string_view name, std::function<void()> fn);
    /// Safe during delivery: a removed observer is not called again.
    void removeObserver(Token token);
    void post(std::string_view name);

private:
    struct Observer {
        std::string name;
        std::function<void()> fn;
    };
    std::map<Token, Observer> observers_;
    Token next_ = 1;
};

}  // namespace kestrune
