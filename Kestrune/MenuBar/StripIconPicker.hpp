#pragma once

// The Smart Strip icon dialog's grid: the offered symbols six to a row, the
// selected one on a purple plate; a click selects its cell and the grid is
// built again at once. The dialog keeps the selection while it is open and
// answers it on "Done". Main thread.

#include "Kestrune/Views/TextSystem.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "Platform/Panels/Panels.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kestrune {

struct StripIconPicker {
    /// The symbol chosen so far.
    struct Selection {
        std::string icon;
    };

    struct Grid {
        std::shared_ptr<Selection> selection;
        /// After a click changed the selection: the owner builds the grid again.
        std::function<void()> onChange;

        static constexpr std::size_t columns = 6;
        static constexpr double cellWidth = 32;
        static constexpr double cellHeight = 30;
        /// The space between columns the view runtime gives a grid by default.
        static constexpr double columnSpacing = 6;
        static constexpr double rowSpacing = 6;
        static constexpr double margin = 6;

        /// The grid centred in an accessory of `width`.
        ViewNode build(double width) const;
        /// The node id of the cell of `symbol`.
        static std::string cellID(const std::string& symbol);
    };

    /// The dialog's accessory.
    static constexpr double accessoryWidth = 240;
    static constexpr double accessoryHeight = 156;

    /// Runs one alert modally, in front, and answers how it ended.
    using RunAlert = std::function<AlertAnswer(const AlertDescription&)>;
    /// The icon dialog starting from `current`: "Change Strip Icon" with
    /// "Done" and "Cancel" and the grid as its accessory, hosted for the
    /// alert's duration; the answer's clicks are pressed on the grid in
    /// order, and "Done" answers the symbol then selected. "Cancel", or an
    /// end without a button, answers none.
    static std::optional<std::string> run(const std::string& current, const TextSystem& text, const RunAlert& runAlert);
    /// The dialog's alert with the grid's picture as its accessory.
    static AlertDescription alert(Image picture);
    static constexpr ViewColor purple{175.0 / 255, 82.0 / 255, 222.0 / 255, 1};
};

}  // namespace kestrune
