#pragma once

// The snapshot scroll's program (previews on, screen capture granted, three
// editor windows 11, 12 and 13 tiled on Desktop 1 of 2), snapshot scrolling
// off, asking for hover previews.

#include "tests/Kestrune/SnapshotScroll/SnapshotScrollFixture.hpp"

#include "Kestrune/Diagnostics/BenchSwitches.hpp"
#include "Kestrune/Previews/PreviewCaptures.hpp"
#include "Kestrune/Previews/WindowThumbnailCache.hpp"

#include <memory>
#include <string>

namespace kestrune {

using HoverLookup = WindowThumbnailCache::Lookup;

class HoverProgram : public SnapshotProgram {
public:
    /// Snapshot scrolling stays off: its warm-ups capture too.
    explicit HoverProgram(const std::string& config = snapshotConfig) : SnapshotProgram(config, 27, false) {
        at([](WindowManager& wm) {
            wm.context().benchSwitches().set(BenchSwitch::snapshot, false);
            return true;
        });
        refreshNow_();
    }

    /// Starts a hover's request; its answer once the World has run on.
    std::shared_ptr<Task<HoverLookup>> ask(WindowNumber window, bool onSpace = true) {
        auto task = std::make_shared<Task<HoverLookup>>();
        at([&](WindowManager& wm) {
            *task = wm.providePreviewImage(window, onSpace);
            task->start(host->mainQueue());
            return true;
        });
        return task;
    }
    HoverLookup answered(WindowNumber window, bool onSpace = true) {
        auto task = ask(window, onSpace);
        world.advance(1);
        return task->value().value_or(HoverLookup{{}, true});
    }
    std::size_t captures() const { return calls("capture.window").size(); }
};

}  // namespace kestrune
