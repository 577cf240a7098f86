#pragma once

// The commit point of one process's panel content: just before the main
// queue waits (LoopActivity::beforeWaiting), every content host invalidated
// during the turn renders once and hands what changed, so several model
// changes in one turn draw once. It also tells each host when its panel
// moved or was resized ("NSWindowDidMoveNotification",
// "NSWindowDidResizeNotification"), one observer of each for the process.
// The surfaces of the hosts that went last are kept, a few megabytes in all,
// for a later host of the same size and scale (a card closed and opened
// again as its stack comes and goes), which spares the fresh pages of a new
// one; the oldest go first. One per process context; main thread.

#include "Kestrune/Views/ViewSurface.hpp"
#include "Platform/Host/Host.hpp"

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kestrune {

class PanelContentHost;

class ViewCommits {
public:
    /// Its place among the before-waiting observers: the display cycle's
    /// labels bracket it.
    static constexpr std::int64_t commitOrder = 2000000;
    explicit ViewCommits(Host& host);
    ~ViewCommits();
    ViewCommits(const ViewCommits&) = delete;
    ViewCommits& operator=(const ViewCommits&) = delete;

    Host& host() const { return host_; }
    /// The host commits at the next commit point (once however often asked).
    void schedule(PanelContentHost& host);
    /// Its panel's moves and resizes reach it from now on.
    void watch(WindowNumber window, PanelContentHost& host);
    /// Nothing reaches the host any more; called as it goes.
    void forget(PanelContentHost& host);
    /// The commit point's work: every scheduled host, in the order scheduled.
    void commit();
    /// Hosts waiting for the commit point.
    std::size_t scheduled() const { return pending_.size(); }
    /// A host's surface it no longer draws on, kept while the budget holds it.
    void retire(std::unique_ptr<ViewSurface> surface);
    /// A retired surface of exactly this size and scale, as a fresh one
    /// (ViewSurface::renew); none when there is none.
    std::unique_ptr<ViewSurface> reuse(Size size, double scale);

private:
    void windowChanged(const WorkspaceNotification& note, bool resized);

    Host& host_;
    ObserverId observer_;
    std::vector<PanelContentHost*> pending_;
    /// The hosts of the commit under way; a host that goes meanwhile is nulled here.
    std::vector<PanelContentHost*> committing_;
    std::map<WindowNumber, PanelContentHost*> windows_;
    std::optional<WorkspaceSubscription> moved_;
    std::optional<WorkspaceSubscription> resized_;
    std::vector<std::unique_ptr<ViewSurface>> retired_;
};

}  // namespace kestrune
