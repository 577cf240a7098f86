#pragma once

// A grouped form: sections one above the other, each with a text header,
// a header of the owner's own, or none (and no footer), its rows in a
// rounded group divided by hairlines. The scrolling form sits in a vertical
// scroll view (ViewScrollReader) whose sections carry their ids, so
// ViewHost::scrollTo(form id, section id) brings one to the top; the
// full-height form takes the height its window gives it and does not
// scroll. `row` makes a labelled row: the label leading, the control trailing.

#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <optional>
#include <string>
#include <vector>

namespace kestrune {

struct ViewForm {
    struct Section {
        /// The section's id, a scroll target.
        std::string id = {};
        std::string header = {};
        /// In place of the text header.
        std::optional<ViewNode> customHeader = {};
        std::vector<ViewNode> rows = {};
    };
    enum class Variant { scrolling, fullHeight };

    std::string id = {};
    std::vector<Section> sections = {};
    Variant variant = Variant::scrolling;

    ViewNode node(const ViewEnvironment& environment) const;
    /// A labelled row: `label` leading, `content` trailing, across the form's width.
    static ViewNode row(const std::string& id, const std::string& label, ViewNode content,
                        const ViewEnvironment& environment);
};

}  // namespace kestrune
