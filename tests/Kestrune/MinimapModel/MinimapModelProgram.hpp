#pragma once

// The recording window manager of the reconcile tests with a minimap
// controller on the program's configuration, and a way to ask for a
// publication as the callers of the reconcile loop do.

#include "tests/Kestrune/Reconcile/ReconcileFixture.hpp"

#include <memory>
#include <string>
#include <vector>

namespace kestrune {

class MinimapModelProgram : public RecordingProgram {
public:
    explicit MinimapModelProgram(const std::string& config = "", std::string_view scenario = managerScenario)
        : RecordingProgram(config, {}, scenario) {
        run([&](WindowManager& wm) {
            minimap = std::make_shared<MinimapController>(*context);
            wm.collaborators.minimap = minimap;
            // Woken as they are made: a hidden minimap takes no publication.
            for (const DisplayInfo& display : DisplayInfo::all(wm.context().displayModel()))
                minimap->fadeInWhenCreated(display.uuid);
            return true;
        });
    }

    static void request(WindowManager& wm, const char* display, bool tick = false, bool navigation = false) {
        auto [canvas, info] = *wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), display));
        wm.requestMinimapPublish(*canvas, info, tick, navigation);
    }
    /// The model built for the display's current canvas now, fresh.
    MinimapState model(const char* display) {
        return run([&](WindowManager& wm) {
            auto [canvas, info] = *wm.currentCanvas(*displayInfoForUUID(wm.context().displayModel(), display));
            return wm.buildMinimapModel(*canvas, info, false, false);
        });
    }
    void glide(bool active) { context->hostGlide().setActive(active); }
    /// The index of the first log line holding `text`; none without one.
    std::optional<std::size_t> logIndex(std::string_view text) const {
        const auto lines = context->logger().tailSnapshot();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(text) != std::string::npos) return i;
        return std::nullopt;
    }

    std::shared_ptr<MinimapController> minimap;
};

}  // namespace kestrune
