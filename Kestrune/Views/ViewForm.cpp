/*
 * Builds the node tree of a grouped form: a column of blocks, each an optional header above a
 * rounded group of padded cells with hairlines between them. Every call makes the tree anew from
 * the sections and the environment's palette and keeps nothing, so the ids derived from the form's
 * and the sections' ids are what ties one build to the next. The variant decides the last step:
 * the column becomes the content of a scroll reader, or is the form's node itself.
 */
#include "Kestrune/Views/ViewForm.hpp"

#include "Kestrune/Views/ViewDivider.hpp"
#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewScrollReader.hpp"
#include "Kestrune/Views/ViewSpacer.hpp"
#include "Kestrune/Views/ViewTextStyle.hpp"

namespace kestrune {

namespace {

// In points. Cells and hairlines share rowInsetX, so a hairline starts where the content of a row
// does.
constexpr double formInset = 20, sectionGap = 18, rowInsetX = 10, rowInsetY = 7;

}  // namespace

ViewNode ViewForm::row(const std::string& id, const std::string& label, ViewNode content,
                       const ViewEnvironment& environment) {
    ViewNode row;
    row.kind = ViewNode::Kind::hstack;
    row.id = id;
    row.fillsWidth = true;
    row.spacing = 12;
    row.alignsFirstBaseline = true;
    row.accessibility.role = "AXRow";
    row.accessibility.label = label;
    ViewNode text = ViewTextStyle::text(id + ".label", label, ViewTextStyle::body);
    text.foreground = ViewPalette::of(environment).text;
    row.children.push_back(std::move(text));
    // The spacer takes the width left over, which is what pushes the content to the trailing edge.
    row.children.push_back(spacerNode());
    row.children.push_back(std::move(content));
    return row;
}

ViewNode ViewForm::node(const ViewEnvironment& environment) const {
    const ViewPalette palette = ViewPalette::of(environment);
    ViewNode column;
    column.kind = ViewNode::Kind::vstack;
    // A form "general" gets a column "general.sections", since the scroll view around it takes the
    // plain id; the full-height variant, which has no such wrapper, renames the column below.
    column.id = id + ".sections";
    column.alignment = ViewNode::Alignment::topLeading;
    column.fillsWidth = true;
    column.spacing = sectionGap;
    column.padding = EdgeInsets{formInset, formInset, formInset, formInset};
    for (const Section& section : sections) {
        ViewNode block;
        block.kind = ViewNode::Kind::vstack;
        // The section's id sits on the whole block, so scrolling to it shows the header and not
        // just the rows.
        block.id = section.id;
        block.alignment = ViewNode::Alignment::topLeading;
        block.fillsWidth = true;
        block.spacing = 6;
        block.accessibility.identifier = section.id;
        block.accessibility.role = "AXGroup";
        // A custom header wins over the text one. The group is then given no accessibility label
        // here, as there is no text to take it from.
        if (section.customHeader) {
            block.children.push_back(*section.customHeader);
        } else if (!section.header.empty()) {
            ViewNode header = ViewTextStyle::text(section.id + ".header", section.header, ViewTextStyle::headline);
            header.foreground = palette.text;
            header.padding = EdgeInsets{0, 2, 0, 0};
            header.accessibility.traits = {AccessibilityTrait::header};
            header.accessibility.label = section.header;
            block.children.push_back(std::move(header));
            block.accessibility.label = section.header;
        }
        ViewNode group;
        group.kind = ViewNode::Kind::vstack;
        group.id = section.id + ".rows";
        group.alignment = ViewNode::Alignment::topLeading;
        group.fillsWidth = true;
        group.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 8, palette.groupFill, palette.separator, 0.5, {}});
        group.backgrounds.back().continuousCorners = true;
        for (std::size_t i = 0; i < section.rows.size(); ++i) {
            // A hairline goes before each row but the first: three rows make two, one row or none
            // makes none.
            if (i > 0) {
                // A hairline inset from the group's sides.
                ViewNode inset;
                inset.kind = ViewNode::Kind::vstack;
                inset.fillsWidth = true;
                inset.padding = EdgeInsets{0, rowInsetX, 0, rowInsetX};
                inset.children.push_back(dividerNode(false, environment.dark));
                group.children.push_back(std::move(inset));
            }
            ViewNode cell;
            cell.kind = ViewNode::Kind::vstack;
            cell.alignment = ViewNode::Alignment::topLeading;
            cell.fillsWidth = true;
            cell.padding = EdgeInsets{rowInsetY, rowInsetX, rowInsetY, rowInsetX};
            cell.children.push_back(section.rows[i]);
            group.children.push_back(std::move(cell));
        }
        block.children.push_back(std::move(group));
        column.children.push_back(std::move(block));
    }
    if (variant == Variant::scrolling) {
        ViewNode view = ViewScrollReader{id, std::move(column)}.node();
        view.accessibility.role = "AXScrollArea";
        return view;
    }
    column.id = id;
    column.fillsHeight = true;
    column.accessibility.identifier = id;
    column.accessibility.role = "AXGroup";
    return column;
}

}  // namespace kestrune
