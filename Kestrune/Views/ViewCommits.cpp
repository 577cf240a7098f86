#include "Kestrune/Views/ViewCommits.hpp"

#include "Kestrune/Views/PanelContentHost.hpp"
#include "Platform/Workspace/WorkspaceNotifications.hpp"

#include <algorithm>
#include <utility>

namespace kestrune {

ViewCommits::ViewCommits(Host& host)
    : host_(host),
      observer_(host.mainQueue().addObserver(LoopActivity::beforeWaiting, commitOrder, [this] { commit(); })) {}

ViewCommits::~ViewCommits() { host_.mainQueue().removeObserver(observer_); }

void ViewCommits::schedule(PanelContentHost& host) {
    if (std::find(pending_.begin(), pending_.end(), &host) == pending_.end()) pending_.push_back(&host);
}

void ViewCommits::watch(WindowNumber window, PanelContentHost& host) {
    if (window == 0) return;
    windows_[window] = &host;
    if (!moved_) {
        Workspace& workspace = host_.workspace();
        moved_ = workspace.observe(windowDidMoveNotification,
                                   [this](const WorkspaceNotification& note) { windowChanged(note, false); });
        resized_ = workspace.observe(windowDidResizeNotification,
                                     [this](const WorkspaceNotification& note) { windowChanged(note, true); });
    }
}

void ViewCommits::forget(PanelContentHost& host) {
    std::erase(pending_, &host);
    std::replace(committing_.begin(), committing_.end(), &host, static_cast<PanelContentHost*>(nullptr));
    std::erase_if(windows_, [&](const auto& entry) { return entry.second == &host; });
}

namespace {

// The bytes of retired surfaces kept at most: a column's card at scale 2
// and its scrollbar, with room to spare.
constexpr std::size_t retiredSurfaceBudget = 24u << 20;

std::size_t surfaceBytes(const ViewSurface& surface) {
    return static_cast<std::size_t>(surface.pixelWidth()) * static_cast<std::size_t>(surface.pixelHeight()) * 4;
}

}  // namespace

void ViewCommits::commit() {
    if (pending_.empty()) return;
    committing_ = std::exchange(pending_, {});
    for (std::size_t i = 0; i < committing_.size(); ++i)
        if (PanelContentHost* host = committing_[i]) host->commit();
    committing_.clear();
}

void ViewCommits::retire(std::unique_ptr<ViewSurface> surface) {
    if (!surface || surfaceBytes(*surface) > retiredSurfaceBudget) return;
    retired_.push_back(std::move(surface));
    std::size_t kept = 0;
    for (const auto& each : retired_) kept += surfaceBytes(*each);
    for (auto oldest = retired_.begin(); kept > retiredSurfaceBudget; oldest = retired_.erase(oldest))
        kept -= surfaceBytes(**oldest);
}

std::unique_ptr<ViewSurface> ViewCommits::reuse(Size size, double scale) {
    const auto found = std::find_if(retired_.begin(), retired_.end(), [&](const auto& surface) {
        return surface->size() == size && surface->scale() == scale;
    });
    if (found == retired_.end()) return nullptr;
    std::unique_ptr<ViewSurface> surface = std::move(*found);
    retired_.erase(found);
    surface->renew();
    return surface;
}

void ViewCommits::windowChanged(const WorkspaceNotification& note, bool resized) {
    if (!note.window) return;
    const auto found = windows_.find(*note.window);
    if (found != windows_.end()) found->second->frameChanged(resized);
}

}  // namespace kestrune
