/*
 * Turns the sections into a tree of nodes: a column with one block per section, each holding an
 * optional header and then its rows. The selection is read once at the start, and a row is styled
 * by comparing its tag with that reading. A tap only writes to the binding, so a new choice shows
 * in a tree built after the write.
 */
#include "Kestrune/Views/ViewSidebarList.hpp"

#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewTextStyle.hpp"

namespace kestrune {

ViewNode ViewSidebarList::node(const ViewEnvironment& environment) const {
    const ViewPalette palette = ViewPalette::of(environment);
    const std::optional<std::int64_t> chosen = selection.value();
    ViewNode list;
    list.kind = ViewNode::Kind::vstack;
    list.id = id;
    list.alignment = ViewNode::Alignment::topLeading;
    list.fixedWidth = width;
    list.fillsHeight = true;
    list.spacing = 10;
    list.padding = EdgeInsets{10, 8, 10, 8};
    list.accessibility.identifier = id;
    list.accessibility.role = "AXList";
    for (std::size_t place = 0; place < sections.size(); ++place) {
        const Section& section = sections[place];
        ViewNode block;
        block.kind = ViewNode::Kind::vstack;
        // The number is the section's index, so inserting a section ahead of others shifts their
        // ids, while row ids depend on the tag alone.
        block.id = id + ".section." + std::to_string(place);
        block.alignment = ViewNode::Alignment::topLeading;
        block.fillsWidth = true;
        block.spacing = 1;
        if (!section.header.empty()) {
            ViewNode header = ViewTextStyle::text(block.id + ".header", section.header, ViewTextStyle::subheadline);
            // Needs the text and at least one run to be there already: front() on an empty list is
            // undefined.
            header.text->runs.front().weight = FontWeight::semibold;
            header.foreground = palette.tertiaryText;
            header.padding = EdgeInsets{2, 8, 3, 8};
            header.accessibility.traits = {AccessibilityTrait::header};
            header.accessibility.label = section.header;
            block.children.push_back(std::move(header));
        }
        for (const Row& entry : section.rows) {
            // An empty selection equals no tag, so no row is then marked. Rows that share a tag
            // are marked together and also share an id.
            const bool selected = chosen == entry.tag;
            ViewNode row;
            row.kind = ViewNode::Kind::hstack;
            row.id = rowID(entry.tag);
            row.fillsWidth = true;
            row.fixedHeight = 24;
            row.spacing = 7;
            row.padding = EdgeInsets{0, 8, 0, 8};
            if (selected)
                row.backgrounds.push_back(ViewShape{ShapeKind::roundedRect, 5, withOpacity(palette.accent, 0.85),
                                                    std::nullopt, 0, {}});
            row.foreground = selected ? palette.onAccent : palette.text;
            if (!entry.symbol.empty()) {
                ViewNode mark;
                mark.kind = ViewNode::Kind::symbol;
                mark.symbol = entry.symbol;
                mark.symbolSize = 13;
                // The symbol leaves the accent colour when selected, since the row's background is
                // then the accent itself.
                mark.foreground = selected ? palette.onAccent : palette.accent;
                row.children.push_back(std::move(mark));
            }
            ViewNode title;
            title.kind = ViewNode::Kind::text;
            // At the default width of 200 the title gets 152 points, with or without a symbol.
            title.text = ViewText{{TextRun{entry.title, 13}}, width - 48};
            row.children.push_back(std::move(title));
            row.accessibility.identifier = row.id;
            row.accessibility.role = "AXRow";
            row.accessibility.label = entry.title;
            row.accessibility.childrenKept = false;
            if (selected) row.accessibility.traits.insert(AccessibilityTrait::selected);
            // Binding and tag are captured by value, so the handler does not depend on the list or
            // the loop's row.
            row.onTap = [binding = selection, tag = entry.tag] { binding.write(tag); };
            block.children.push_back(std::move(row));
        }
        list.children.push_back(std::move(block));
    }
    return list;
}

}  // namespace kestrune
