#pragma once

// The finish card's content, 520 wide: "Kestrune is ready" and where the
// shortcuts are kept, one form line per lesson row (its symbol, title and
// keys, or "No shortcut"), and "Done" (Return).

#include "Kestrune/Onboarding/FinishRow.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <functional>
#include <vector>

namespace kestrune {

struct FinishView {
    static constexpr double width = 520;
    static constexpr const char* title = "Kestrune is ready";
    static constexpr const char* subtitle =
        "Your shortcuts, including any you changed, are in the menu bar and in Settings › Keyboard.";
    static constexpr const char* doneID = "finish.done";

    std::vector<FinishRow> rows;
    std::function<void()> onDone;

    /// "finish.row.<id>".
    static std::string rowID(const std::string& id) { return "finish.row." + id; }
    ViewNode body(const ViewEnvironment& environment) const;
};

}  // namespace kestrune
