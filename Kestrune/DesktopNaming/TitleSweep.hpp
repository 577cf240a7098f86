#pragma once

// Window titles for a desktop-content publication read off the main thread:
// the windows the switcher snapshot lists without an Accessibility element
// get remote-token elements whose "AXTitle" a serial lane of their own reads;
// back on the main thread the titles are merged and the publication the
// sweep deferred is finished. A sweep whose world changed meanwhile (a newer
// publication, a snapshot scroll, other visible windows) is thrown away and
// the publication scheduled again.
//
// Owned by the window manager; only the job list crosses to the lane and only
// the results come back. Main thread, but for `readTitles`.

#include "Kestrune/WindowManager/WindowManagerRecords.hpp"
#include "Kestrune/SwitcherSnapshot/SwitcherSnapshot.hpp"
#include "Platform/Accessibility/AXElement.hpp"
#include "Platform/Threads/RunLoopThread.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kestrune {

class Accessibility;
class ManagedWindow;
class WindowManager;

class TitleSweep {
public:
    using DesktopContents = std::map<SpaceId, DesktopContent>;
    using Jobs = std::vector<std::pair<WindowNumber, AXElement>>;
    /// None where the read failed or gave no text.
    using Results = std::map<WindowNumber, std::optional<std::string>>;
    struct Known {
        std::string title;
        AXElement element;
    };
    struct Swept {
        std::shared_ptr<ManagedWindow> window;
        /// The window's element when it was swept.
        AXElement element;
    };
    /// What the merge finishes the publication with.
    struct Pending {
        SwitcherSnapshot snapshot;
        DesktopContents contents;
        std::map<WindowNumber, Known> known;
        std::map<WindowNumber, Swept> swept;
        std::set<WindowNumber> visible;
    };

    static constexpr double remoteTimeout = 1.0;
    static constexpr double readTimeout = 0.25;
    static constexpr double retryDelay = 0.45;

    explicit TitleSweep(WindowManager& manager) : manager_(manager) {}
    TitleSweep(const TitleSweep&) = delete;
    TitleSweep& operator=(const TitleSweep&) = delete;

    /// False, doing nothing, without the remote-token functions; else the
    /// sweep is under way (an empty job list too) and the merge finishes.
    bool start(const SwitcherSnapshot& snapshot, const DesktopContents& contents,
               const std::set<WindowNumber>& wanted);
    /// Results of an older generation, or with no sweep pending, change nothing.
    void merge(Results results, std::int64_t generation);
    /// The swept title when the window is the one swept, else the snapshot's
    /// for the same element, else the last known one; never reads.
    static std::string sweptTitle(ManagedWindow& window, const std::map<WindowNumber, Known>& known,
                                  const std::map<WindowNumber, Swept>& swept, const Results& results, double now);
    /// On the sweep lane: each job's "AXTitle" under the short timeout.
    static Results readTitles(Accessibility& accessibility, const Jobs& jobs);

    /// The latest sweep's inputs until its merge.
    std::optional<Pending> pending;

private:
    WindowManager& manager_;
    std::unique_ptr<RunLoopThread> lane_;
};

}  // namespace kestrune
