#pragma once

// The system symbols the views name, drawn as glyphs of the one font: a
// small table, else the name's first letter in a rounded square.

#include "Kestrune/Views/ViewNode.hpp"

#include <string>

namespace kestrune::ViewSymbols {

/// The glyph of a symbol name; none when the table lacks it.
std::optional<std::string> glyph(const std::string& name);
/// The text a symbol node draws: its glyph, else the name's first letter.
ViewText text(const ViewNode& node);

}  // namespace kestrune::ViewSymbols
