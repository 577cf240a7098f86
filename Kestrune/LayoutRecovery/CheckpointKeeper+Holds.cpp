#include "Kestrune/LayoutRecovery/CheckpointKeeper.hpp"

#include "Kestrune/WindowManager/WindowManager.hpp"

#include <algorithm>

namespace kestrune {

// The Desktop id is not consulted: an uncertain display holds all its windows.
bool CheckpointKeeper::holdsWindow(const std::string& displayUUID, std::optional<WindowNumber> window) {
    const auto& recovery = manager_.recovery;
    const auto& observation = recovery.recoveryObservation;
    if (!observation || !observation->separate || recovery.applyingRecovery) return false;
    if (observation->uncertain.contains(displayUUID)) return true;
    if (!window) return false;
    return checkpoint().pendingWindows.contains(*window) && !windowGone(*window);
}

bool CheckpointKeeper::arrivalFocusHolds(WindowNumber window, Pid pid, std::optional<double> since, double now) {
    auto& notes = manager_.recovery.recoveryArrivalFocus;
    const auto entry = std::find_if(notes.begin(), notes.end(), [&](const auto& note) {
        const auto canvas = manager_.model.canvases.find(note.first);
        if (canvas == manager_.model.canvases.end()) return false;
        const auto& windows = canvas->second->windows;
        return std::any_of(windows.begin(), windows.end(),
                           [&](const auto& w) { return w->windowID == window && w->isTiled(); });
    });
    if (entry == notes.end()) return false;
    const auto release = [&] {
        notes.erase(entry);
        return false;
    };
    const RecoveryState::ArrivalFocusNote note = entry->second;
    // A later own raise supersedes the arrival.
    if (since && note.at <= *since) return release();
    const bool userInput = manager_.userInputSince(note.at);
    const bool young = now - note.at < arrivalFocusSeconds;
    if (note.focus && note.focus->windowID == window) {
        if (userInput) return release();
        // Its own report is redundant while the strip focuses it. When the
        // strip's focus is elsewhere (the window came to the Desktop after
        // the restore), following the report is what brings the strip's
        // focus to the window the keyboard reaches.
        if (note.focus->pid == pid) {
            const auto focused = manager_.model.canvases.find(entry->first)->second->focusedWindow();
            return focused && focused->windowID == window;
        }
        return young ? true : release();
    }
    // The window to keep focused is gone from the Desktop (closed, its
    // application quit): nothing is left to keep, and holding the report of
    // the window the system focused in its place would leave the strip's focus
    // on a window the keyboard no longer reaches.
    if (note.focus) {
        const auto& windows = manager_.model.canvases.find(entry->first)->second->windows;
        if (std::none_of(windows.begin(), windows.end(),
                         [&](const auto& w) { return w->windowID == note.focus->windowID && w->isTiled(); }))
            return release();
    }
    return !userInput && young ? true : release();
}

}  // namespace kestrune
