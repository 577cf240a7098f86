#include "Kestrune/WindowManager/WindowManager.hpp"

// The title-based content policy is not built yet: nothing is recorded and
// every verdict is unknown.

namespace kestrune {

std::shared_ptr<ManagedWindow> WindowManager::managedWindow(WindowNumber windowID, Pid pid) const {
    for (const auto& [key, canvas] : model.canvases)
        for (const auto& window : canvas->windows)
            if (window->windowID == windowID && window->pid == pid) return window;
    return nullptr;
}

void WindowManager::recordContentPolicyTitle(const ManagedWindow&) {}

std::optional<ContentPolicyTitle> WindowManager::reevaluatedContentPolicyTitle(const ContentPolicyTitle&) const {
    return std::nullopt;
}

bool WindowManager::keepsContentPolicyTitle(WindowNumber, const ContentPolicyTitle&, const PlistArray*) const {
    return false;
}

std::optional<bool> WindowManager::contentPolicyVerdict(const RunningApp&, WindowNumber,
                                                        const std::optional<std::string>&,
                                                        const std::optional<AXElement>&, std::optional<double>&) {
    return std::nullopt;
}

}  // namespace kestrune
