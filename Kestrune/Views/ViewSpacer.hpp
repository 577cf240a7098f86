#pragma once

// A flexible spacer node: in a stack it takes what the other children leave.

#include "Kestrune/Views/ViewNode.hpp"

namespace kestrune {

inline ViewNode spacerNode() {
    ViewNode spacer;
    spacer.kind = ViewNode::Kind::spacer;
    return spacer;
}

}  // namespace kestrune
