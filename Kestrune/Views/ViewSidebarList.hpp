#pragma once

// A sidebar list of a fixed width: sections with text headers, identified
// by their place, of rows that show a symbol and a title and are tagged by
// a value. A click on a row writes its tag to the selection binding; the
// empty selection is never written, so a click between rows changes nothing.

#include "Kestrune/Views/ViewBinding.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct ViewSidebarList {
    struct Row {
        std::int64_t tag = 0;
        std::string title = {};
        std::string symbol = {};
    };
    struct Section {
        /// Empty: no header.
        std::string header = {};
        std::vector<Row> rows = {};
    };

    std::string id = {};
    std::vector<Section> sections = {};
    ViewBinding<std::optional<std::int64_t>> selection;
    double width = 200;

    /// A row's id: the list's, ".row." and its tag.
    std::string rowID(std::int64_t tag) const { return id + ".row." + std::to_string(tag); }
    ViewNode node(const ViewEnvironment& environment) const;
};

}  // namespace kestrune
