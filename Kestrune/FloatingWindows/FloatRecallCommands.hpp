#pragma once

// Float recall and the float switcher: the commands that act on the floats of
// the desktop under the pointer. Recall is a toggle: the most recent float,
// once focused, is minimized and remembered, and the next recall brings
// exactly that one back. Main thread only.

#include "Kestrune/Canvas/Canvas.hpp"
#include "Kestrune/DisplayModel/DisplayInfo.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kestrune {

class WindowManager;

class FloatRecallCommands {
public:
    explicit FloatRecallCommands(WindowManager& manager) : manager_(manager) {}

    std::vector<Canvas::WindowRef> candidates(Canvas& canvas);
    bool recall();
    bool cycleSwitcher(std::int64_t step);

private:
    /// The reconciled canvas under the pointer; none when the commands cannot act.
    std::optional<std::pair<std::shared_ptr<Canvas>, DisplayInfo>> start();

    WindowManager& manager_;
};

}  // namespace kestrune
