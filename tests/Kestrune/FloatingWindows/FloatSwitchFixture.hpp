#pragma once

// A started window manager whose display "1A2B3C4D" tiles the editor's 101,
// 102 and 103 and Drafts' 201 on Desktop 1 (the minimap commands' Mac), with
// what the float switch tests read: records, the tiled order, the focus.

#include "tests/Kestrune/MinimapCommands/MinimapCommandsFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <string>
#include <vector>

namespace kestrune {

class FloatSwitchProgram : public MinimapProgram {
public:
    using MinimapProgram::MinimapProgram;

    std::vector<WindowNumber> tiled() {
        return withCanvas([](WindowManager&, Canvas& canvas) {
            std::vector<WindowNumber> ids;
            for (const auto& w : canvas.tiledWindows()) ids.push_back(w->windowID);
            return ids;
        });
    }
    /// `setFloating` of window `id` on the display's current canvas.
    bool setFloating(WindowNumber id, bool floating, bool focusTiled = false) {
        const auto record = window(id);
        return withCanvas([&](WindowManager& wm, Canvas& canvas) {
            const auto display = displayInfoForUUID(wm.context().displayModel(), minimapDisplay);
            return record && wm.setFloating(*record, floating, canvas, *display, focusTiled);
        });
    }
    void focusIndex(std::int64_t index) {
        withCanvas([&](WindowManager&, Canvas& canvas) {
            canvas.focusedIndex = index;
            return true;
        });
    }
    std::size_t stepCount(std::string_view prefix) const {
        std::size_t n = 0;
        for (const auto& step : steps)
            if (step.rfind(prefix, 0) == 0) ++n;
        return n;
    }
};

}  // namespace kestrune
