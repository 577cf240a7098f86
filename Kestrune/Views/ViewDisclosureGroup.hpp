#pragma once

// A disclosure group: a header of a chevron and the owner's label, whose
// click turns the bound open state over, and the content below it, built
// and present only while open. The header is one element for assistive
// software ("AXDisclosureTriangle", its value "1" open and "0" closed).

#include "Kestrune/Views/ViewBinding.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"
#include "Kestrune/Views/ViewPalette.hpp"
#include "Kestrune/Views/ViewSpacer.hpp"

#include <functional>
#include <string>
#include <vector>

namespace kestrune {

struct ViewDisclosureGroup {
    std::string id = {};
    ViewNode label = {};
    /// What assistive software reads of the header.
    std::string title = {};
    ViewBinding<bool> isExpanded = {};
    /// Called only while open.
    std::function<std::vector<ViewNode>()> content = {};
    double spacing = 4;

    static std::string headerID(const std::string& id) { return id + ".header"; }
    static std::string contentID(const std::string& id) { return id + ".content"; }

    ViewNode node(const ViewEnvironment& environment) const {
        const bool open = isExpanded.value();
        const bool on = environment.isEnabled;
        ViewNode chevron;
        chevron.kind = ViewNode::Kind::symbol;
        chevron.id = id + ".chevron";
        chevron.symbol = open ? "chevron.down" : "chevron.right";
        chevron.symbolSize = 11;
        chevron.minWidth = 12;
        chevron.foreground = ViewPalette::of(environment).secondaryText;

        ViewNode header;
        header.kind = ViewNode::Kind::hstack;
        header.id = headerID(id);
        header.fillsWidth = true;
        header.spacing = 4;
        header.children.reserve(3);
        header.children.push_back(std::move(chevron));
        header.children.push_back(label);
        header.children.push_back(spacerNode());
        header.accessibility.identifier = header.id;
        header.accessibility.role = "AXDisclosureTriangle";
        header.accessibility.label = title;
        header.accessibility.value = open ? "1" : "0";
        header.accessibility.traits = {AccessibilityTrait::header};
        header.accessibility.childrenKept = false;
        header.disabled = !on;
        if (on) {
            header.onTap = [binding = isExpanded, open] { binding.write(!open); };
            header.accessibilityDefaultAction = header.onTap;
        }

        ViewNode group;
        group.kind = ViewNode::Kind::vstack;
        group.id = id;
        group.alignment = ViewNode::Alignment::topLeading;
        group.fillsWidth = true;
        group.accessibility.identifier = id;
        group.children.reserve(2);
        group.children.push_back(std::move(header));
        if (open && content) {
            ViewNode body;
            body.kind = ViewNode::Kind::vstack;
            body.id = contentID(id);
            body.alignment = ViewNode::Alignment::topLeading;
            body.fillsWidth = true;
            body.spacing = spacing;
            body.padding = EdgeInsets{4, 0, 0, 0};
            body.children = content();
            group.children.push_back(std::move(body));
        }
        return group;
    }
};

}  // namespace kestrune
