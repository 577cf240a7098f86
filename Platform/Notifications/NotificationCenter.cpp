#include "Platform/Notifications/NotificationCenter.hpp"

#include <vector>

namespace kestrune {

NotificationCenter::Token NotificationCenter::addObserver(std::string_view name, std::function<void()> fn) {
    Token token = next_++;
    observers_.emplace(token, Observer{std::string(name), std::move(fn)});
    return token;
}

void NotificationCenter::removeObserver(Token token) { observers_.erase(token); }

void NotificationCenter::post(std::string_view name) {
    // Observers added during delivery wait for the next post.
    std::vector<Token> targets;
    for (const auto& [token, observer] : observers_) {
        if (observer.name == name) targets.push_back(token);
    }
    for (Token token : targets) {
        auto it = observers_.find(token);
        if (it == observers_.end()) continue;
        auto fn = it->second.fn;  // the observer may remove itself while running
        fn();
    }
}

}  // namespace kestrune
