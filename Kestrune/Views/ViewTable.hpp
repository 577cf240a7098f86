#pragma once

// A table: a header row of column titles over one row per entry of a list,
// each row known by its id and its cells built by the owner for their
// column's width; a click on a row selects it (one selected id, bound; it
// may name a row that is no longer there). Column widths are resolved left
// to right within the table's width: fixed ones first, then each
// minimum/ideal column's minimum, those columns growing to their ideal,
// and the flexible columns sharing what is left equally (with none, the
// minimum/ideal columns share it, having no maximum). Rows scroll inside
// the height the table is given.

#include "Kestrune/Views/ViewBinding.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct ViewTable {
    struct Width {
        enum class Kind { fixed, flexible, range };
        Kind kind = Kind::flexible;
        /// A fixed column's width, a range's minimum.
        double value = 0;
        double ideal = 0;
        static Width fixed(double width) { return {Kind::fixed, width, width}; }
        static Width flexible() { return {}; }
        static Width range(double minimum, double ideal) { return {Kind::range, minimum, ideal}; }
        friend bool operator==(const Width&, const Width&) = default;
    };
    struct Column {
        std::string header;
        Width width;
    };

    std::string id = {};
    std::vector<Column> columns = {};
    /// The rows' ids, in the order shown.
    std::vector<std::string> rows = {};
    ViewBinding<std::optional<std::string>> selection = {};
    /// The table's whole width.
    double width = 540;
    /// The rows' area; none: what the table's column leaves over.
    std::optional<double> rowsHeight = {};
    double rowHeight = 30;
    double headerHeight = 26;
    /// Between two cells, and before the first and after the last.
    double columnSpacing = 8;
    /// A cell of a row in a column of the width given.
    std::function<ViewNode(const std::string& row, std::size_t column, double width)> cell = {};
    /// A row the owner kept from an earlier build (`keptNode`), or the one
    /// `build` makes now; unset: every row is built. A host lays out only
    /// the kept rows near what the rows' scroll view shows.
    std::function<ViewNode(const std::string& row, bool selected, const std::function<ViewNode()>& build)> keepRow = {};

    /// The columns' widths within `available` points of cells.
    static std::vector<double> columnWidths(const std::vector<Column>& columns, double available);
    std::vector<double> columnWidths() const;
    std::string rowID(const std::string& row) const { return id + ".row." + row; }
    std::string headerID(std::size_t column) const { return id + ".header." + std::to_string(column); }
    ViewNode node(const ViewEnvironment& environment) const;
};

}  // namespace kestrune
