#pragma once

// What assistive software reads of one node: its label, hint, value, traits
// and identifier, and whether its children are hidden from it or kept.

#include <set>
#include <string>

namespace kestrune {

enum class AccessibilityTrait { button, header, staticText, image, updatesFrequently, selected };

struct ViewAccessibility {
    std::string label;
    std::string hint;
    std::string value;
    std::set<AccessibilityTrait> traits;
    std::string identifier;
    /// The accessibility role ("AXButton", "AXCheckBox", "AXSlider", …);
    /// empty for a node that plays none.
    std::string role;
    /// The children are read as themselves; false folds them into this node.
    bool childrenKept = true;
    /// The node and its children are hidden from assistive software.
    bool hidden = false;
    friend bool operator==(const ViewAccessibility&, const ViewAccessibility&) = default;
};

}  // namespace kestrune
