/*
 * Keeps the per-desktop focus memory in step with the current windows. A refresh prunes stale
 * anchors first and only then records the focus, so pruning happens even when there is no usable
 * focus. Between refreshes, a window id can be dropped or renamed in place.
 */
#include "KestruneRules/Overlays/LimelightFocus.hpp"

namespace kestrune {

void LimelightFocus::History::observe(const std::set<Context>& contexts, std::span<const Window> windows,
                                      const std::optional<Focus>& focus) {
    // Only the windows asked about are looked up, so a pass stays linear in
    // the candidates.
    std::map<WindowID, const Window*> found;
    // Every covered anchor's id gets an entry, null until its window turns up, so the found.at
    // lookups below cannot throw.
    for (const auto& [context, anchor] : anchors)
        if (contexts.contains(context)) found.emplace(anchor.id, nullptr);
    const bool focusComplete = focus && focus->id && focus->pid && focus->context;
    if (focusComplete) found.emplace(*focus->id, nullptr);
    if (!found.empty()) {
        for (const Window& window : windows) {
            const auto wanted = found.find(window.id);
            if (wanted != found.end() && !wanted->second) wanted->second = &window;
        }
    }

    std::erase_if(anchors, [&](const auto& entry) {
        const auto& [context, anchor] = entry;
        // This test must precede found.at: the id of an uncovered desktop's anchor may have no
        // entry.
        if (!contexts.contains(context)) return false;
        const Window* now = found.at(anchor.id);
        return !now || now->pid != anchor.pid || now->context != context;
    });

    if (!focusComplete || !contexts.contains(*focus->context)) return;
    const Window* window = found.at(*focus->id);
    if (!window || window->pid != *focus->pid || window->context != *focus->context) return;
    anchors.insert_or_assign(window->context, *window);
}

void LimelightFocus::History::remove(WindowID id) {
    std::erase_if(anchors, [id](const auto& entry) { return entry.second.id == id; });
}

void LimelightFocus::History::rekey(WindowID from, WindowID to) {
    // Only the mapped value changes, never the context key, so the map's order stays valid.
    for (auto& [context, anchor] : anchors)
        if (anchor.id == from) anchor.id = to;
}

}  // namespace kestrune
