/*
 * Answers what icon and bundle path a process shows, and finds a process or path from the other
 * side. A pid is looked up among the applications in the state first, then among the clients that
 * declare an application. What was given explicitly wins; otherwise the icon is a flat colour
 * hashed from the bundle or name, and the path is built from the name. Both reverse lookups go
 * through bundleURLOf, so they agree with the forward answer.
 */
#include "Sim/World/World.hpp"

#include <algorithm>
#include <cstdint>

namespace kestrune::sim {

namespace {

// FNV-1a: the same key gives the same colour in every run.
std::uint32_t iconColourHash(std::string_view key) {
    std::uint32_t hash = 2166136261U;
    // The unsigned char keeps bytes above 127 from being sign-extended into the hash.
    for (unsigned char c : key) hash = (hash ^ c) * 16777619U;
    return hash;
}

std::string applicationsPath(const std::string& name) { return "/Applications/" + name + ".app"; }

}  // namespace

// One opaque colour from the low 24 bits of the hash: 0x12345678 gives red 0x34, green 0x56, blue
// 0x78. A negative side counts as 0 and gives no pixels.
Image World::flatIcon(std::string_view key, int side) {
    side = std::max(side, 0);
    const std::uint32_t hash = iconColourHash(key);
    const std::uint8_t rgba[4] = {static_cast<std::uint8_t>(hash >> 16), static_cast<std::uint8_t>(hash >> 8),
                                  static_cast<std::uint8_t>(hash), 255};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(side) * static_cast<std::size_t>(side) * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 4) std::copy(rgba, rgba + 4, bytes.begin() + static_cast<std::ptrdiff_t>(i));
    return Image::rgba(side, side, std::move(bytes));
}

Image World::keptFlatIcon(std::string_view key) const {
    // The cache changes inside a const method, so the lock covers lookup, insertion and the copy
    // returned.
    std::lock_guard<std::mutex> lock(flatIconsMutex_);
    auto found = flatIcons_.find(key);
    if (found == flatIcons_.end()) found = flatIcons_.emplace(std::string(key), flatIcon(key)).first;
    return found->second;
}

std::optional<Image> World::iconOf(Pid pid) const {
    if (const AppState* found = app(pid)) {
        if (found->iconGiven) return found->icon;
        return keptFlatIcon(found->bundle ? std::string_view(*found->bundle) : std::string_view(found->name));
    }
    // Searched from the back, so the client added last answers when several share a pid.
    const auto known = std::find_if(clients_.rbegin(), clients_.rend(), [&](const Client& c) { return c.setup.pid == pid; });
    if (known == clients_.rend() || !declaresApp(*known)) return std::nullopt;
    return keptFlatIcon(known->setup.bundle);
}

std::optional<std::string> World::bundleURLOf(Pid pid) const {
    if (const AppState* found = app(pid)) {
        if (found->bundleURLGiven) return found->bundleURL;
        if (!found->bundle) return std::nullopt;
        // An empty name falls back to the bundle: "a.b" gives "/Applications/a.b.app".
        return applicationsPath(found->name.empty() ? *found->bundle : found->name);
    }
    const auto known = std::find_if(clients_.rbegin(), clients_.rend(), [&](const Client& c) { return c.setup.pid == pid; });
    if (known == clients_.rend() || !declaresApp(*known)) return std::nullopt;
    return applicationsPath(known->setup.name.empty() ? known->setup.bundle : known->setup.name);
}

std::optional<Pid> World::appAtBundleURL(const std::string& path) const {
    // A process without a path compares as nullopt and matches no string, not even an empty one.
    for (const auto& candidate : state_.apps)
        if (bundleURLOf(candidate.pid) == path) return candidate.pid;
    for (const auto& client : clients_)
        if (declaresApp(client) && bundleURLOf(client.setup.pid) == path) return client.setup.pid;
    return std::nullopt;
}

std::optional<std::string> World::bundleURLForIdentifier(const std::string& bundle) const {
    // A match without a path does not end the search; a later application or client may still
    // supply one.
    for (const auto& candidate : state_.apps)
        if (candidate.bundle == bundle)
            if (auto url = bundleURLOf(candidate.pid)) return url;
    for (const auto& client : clients_)
        if (declaresApp(client) && client.setup.bundle == bundle)
            if (auto url = bundleURLOf(client.setup.pid)) return url;
    return std::nullopt;
}

}  // namespace kestrune::sim
