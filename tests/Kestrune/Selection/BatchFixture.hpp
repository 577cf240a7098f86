#pragma once

// The minimap commands' Mac (Desktop 1 of "1A2B3C4D" tiles the editor's 101,
// 102 and 103 and Drafts' 201; "5E6F7A8B" shows Desktop 12) with what the
// batch tests read: the canvas selection, the alerts shown and the windows
// still open.

#include "tests/Kestrune/FloatingWindows/FloatSwitchFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <initializer_list>
#include <string>
#include <vector>

namespace kestrune {

class BatchProgram : public FloatSwitchProgram {
public:
    using FloatSwitchProgram::FloatSwitchProgram;

    /// The canvas selection of exactly `ids`, the last one its anchor.
    void select(std::initializer_list<WindowNumber> ids) {
        withCanvas([&](WindowManager& wm, Canvas& canvas) {
            canvas.selection.clear();
            for (const WindowNumber id : ids) canvas.selection.toggle(id);
            (void)wm;
            return true;
        });
    }
    StripSelection selection() {
        return withCanvas([](WindowManager&, Canvas& canvas) { return canvas.selection; });
    }
    /// The switcher's selection of `ids` with its own order.
    void mirror(std::initializer_list<WindowNumber> ids, std::vector<WindowNumber> order) {
        run([&](WindowManager& wm) {
            StripSelection selection;
            for (const WindowNumber id : ids) selection.toggle(id);
            wm.switcherSelectionChanged(selection, std::move(order));
            return true;
        });
    }
    std::vector<WindowNumber> targets(WindowNumber anchor) {
        return run([&](WindowManager& wm) { return wm.batchTargets(anchor); });
    }
    /// Message, informative text and buttons of every alert shown, in order.
    std::vector<std::vector<std::string>> alerts() const {
        std::vector<std::vector<std::string>> out;
        for (const auto& entry : world.journal().entries(host->pid()))
            if (entry.method == "panel.runAlert")
                out.push_back({entry.arguments.at(0).text(), entry.arguments.at(1).text(),
                               entry.arguments.at(2).text()});
        return out;
    }
    bool open(WindowNumber id) { return world.window(id).window != nullptr; }
    bool floating(WindowNumber id) {
        const auto record = window(id);
        return record && record->isFloating();
    }
};

}  // namespace kestrune
