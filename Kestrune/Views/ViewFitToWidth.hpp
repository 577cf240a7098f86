#pragma once

// The first of several candidate layouts whose ideal width fits the width
// offered (the last when none does), as a layout that falls back to a
// narrower arrangement: only the chosen one is in the tree.

#include "Kestrune/Views/ViewNode.hpp"

#include <string>
#include <vector>

namespace kestrune {

struct ViewFitToWidth {
    std::string id = {};
    std::vector<ViewNode> candidates = {};
    ViewNode::Alignment alignment = ViewNode::Alignment::topLeading;

    ViewNode node() const {
        ViewNode fit;
        fit.kind = ViewNode::Kind::zstack;
        fit.id = id;
        fit.firstFittingChild = true;
        fit.fillsWidth = true;
        fit.alignment = alignment;
        fit.children = candidates;
        return fit;
    }
};

}  // namespace kestrune
