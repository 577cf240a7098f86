/*
 * Keeps the program's windows in a name-ordered map of shared entries, which update changes and
 * raise and both windows methods read. Jump targets hold only weak pointers to the map and to
 * their entry, so they can be asked or selected after either is gone. An entry's identity is its
 * object: refreshing in place keeps earlier targets valid, while replacing it ends them.
 */
#include "Kestrune/Shell/KestruneUtilityWindowRegistry.hpp"

#include <algorithm>

namespace kestrune {

KestruneUtilityWindowRegistry::KestruneUtilityWindowRegistry() : entries_(std::make_shared<Entries>()) {}

void KestruneUtilityWindowRegistry::update(const std::string& name, std::optional<KestruneUtilityWindow> window,
                                           std::function<void()> raise) {
    if (!window) {
        entries_->erase(name);
        return;
    }
    auto existing = entries_->find(name);
    // Moving into the existing entry keeps its address, which the validity checks compare. A
    // different window id gets a new object, so targets for the former window turn invalid even
    // though the name is the same.
    if (existing != entries_->end() && existing->second->window.id == window->id) {
        existing->second->window = std::move(*window);
        existing->second->raise = std::move(raise);
        return;
    }
    (*entries_)[name] = std::make_shared<Entry>(Entry{std::move(*window), std::move(raise)});
}

bool KestruneUtilityWindowRegistry::raise(WindowNumber id) {
    for (const auto& [name, entry] : *entries_) {
        if (entry->window.id != id) continue;
        // Held across the call: the raise may update the registry.
        const std::shared_ptr<Entry> held = entry;
        if (held->raise) held->raise();
        // Returning at once matters, as the callback may have changed the map being iterated. The
        // answer is true even when the entry has no callback.
        return true;
    }
    return false;
}

std::vector<KestruneUtilityWindow> KestruneUtilityWindowRegistry::windows() const {
    std::vector<KestruneUtilityWindow> out;
    for (const auto& [name, entry] : *entries_) out.push_back(entry->window);
    // Equal titles keep the names' order.
    std::stable_sort(out.begin(), out.end(),
                     [](const KestruneUtilityWindow& a, const KestruneUtilityWindow& b) { return a.title < b.title; });
    return out;
}

std::map<WindowNumber, QuickJumpTarget> KestruneUtilityWindowRegistry::windows(const DisplayInfo& display) const {
    std::map<WindowNumber, QuickJumpTarget> out;
    const std::weak_ptr<Entries> registry = entries_;
    for (const auto& [name, entry] : *entries_) {
        if (!entry->window.frame.intersects(display.frameFull)) continue;
        const std::weak_ptr<Entry> weakEntry = entry;
        QuickJumpTarget target;
        target.title = entry->window.title;
        target.valid = [registry, name = name, weakEntry] {
            const auto entries = registry.lock();
            const auto held = weakEntry.lock();
            if (!entries || !held) return false;
            auto found = entries->find(name);
            // Finding the name is not enough, since it may now belong to a replacement entry; the
            // pointers must match too.
            return found != entries->end() && found->second == held;
        };
        // The lock keeps the entry alive while its callback runs; once the entry is gone,
        // selecting does nothing.
        target.select = [weakEntry] {
            if (const auto held = weakEntry.lock(); held && held->raise) held->raise();
        };
        out[entry->window.id] = std::move(target);
    }
    return out;
}

}  // namespace kestrune
