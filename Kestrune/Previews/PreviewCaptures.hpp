#pragma once

// The hover previews' captures in flight (`captureTasks`): at most one per
// window, which every other request for that window joins. A task keeps one
// awaiter only, so each capture runs on its own and hands its picture to
// every request waiting for it when it ends; its entry goes then, and only
// then, even when it was cancelled. Main thread.

#include "Platform/Host/Identifiers.hpp"
#include "Platform/Queue/Task.hpp"
#include "Platform/Workspace/Image.hpp"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kestrune {

/// What a preview sweep captured of the windows it was given.
struct PreviewSweep {
    int captured = 0;
    int attempted = 0;
    friend bool operator==(const PreviewSweep&, const PreviewSweep&) = default;
};

class PreviewCaptures {
public:
    using Picture = std::optional<Image>;

    PreviewCaptures() = default;
    PreviewCaptures(const PreviewCaptures&) = delete;
    PreviewCaptures& operator=(const PreviewCaptures&) = delete;
    /// Captures still running end cancelled; their requests get none.
    ~PreviewCaptures();

    /// The window's picture from its running capture, or from `capture`,
    /// started on `queue` as the window's one capture, when none runs.
    Task<Picture> join(WindowNumber window, MainQueue& queue, std::function<Task<Picture>()> capture);
    /// Whether a capture of the window runs.
    bool running(WindowNumber window) const { return state_->entries.count(window) != 0; }
    std::size_t count() const { return state_->entries.size(); }
    /// Cancels the window's capture; its entry stays until the capture ends.
    void cancel(WindowNumber window);
    void cancelAll();

private:
    struct Entry {
        Task<void> runner;
        std::vector<std::function<void(Picture)>> waiting;
        bool finished = false;
        Picture picture;
    };
    struct State {
        std::map<WindowNumber, std::shared_ptr<Entry>> entries;
    };
    // Runs one capture and hands its picture to everyone waiting.
    static Task<void> run(std::weak_ptr<State> state, WindowNumber window, std::shared_ptr<Entry> entry,
                          Task<Picture> capture);

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace kestrune
