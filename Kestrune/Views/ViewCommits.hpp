#pragma once

// The commit point of one process's panel content: just before the main
// queue waits (LoopActivity::beforeWaiting), every content host invalidated
// during the turn renders once and hands what changed, so several model
// changes in one turn draw once. It also tells each host when its panel
// moved or was resized ("NSWindowDidMoveNotification",
// "NSWindowDidResizeNotification"), one observer of each for the process.
// One per process context; main thread.

#include "Platform/Host/Host.hpp"

#include <map>
#include <optional>
#include <vector>

namespace kestrune {

class PanelContentHost;

class ViewCommits {
public:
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
};

}  // namespace kestrune
