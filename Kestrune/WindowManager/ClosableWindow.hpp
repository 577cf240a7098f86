#pragma once

#include "Platform/Accessibility/AXElement.hpp"
#include "Platform/Host/Identifiers.hpp"

namespace kestrune {

/// A window of a Desktop that closing may press: its id and its element.
struct ClosableWindow {
    WindowNumber id = 0;
    AXElement element;
    friend bool operator==(const ClosableWindow&, const ClosableWindow&) = default;
};

}  // namespace kestrune
