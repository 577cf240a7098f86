#pragma once

// The system symbols the views name, drawn as glyphs of the one font: a
// small table, else the name's first letter in a rounded square.

#include "Kestrune/Views/DrawnImage.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <memory>
#include <string>

namespace kestrune::ViewSymbols {

/// The glyph of a symbol name; none when the table lacks it.
std::optional<std::string> glyph(const std::string& name);
/// The text a symbol node draws: its glyph, else the name's first letter.
ViewText text(const ViewNode& node);
/// The symbol as an image (NSImage(systemSymbolName:)): a template square
/// of `pointSize` whose glyph is drawn centred in it, else the name's first
/// letter in a rounded square; described by its name.
std::shared_ptr<const DrawnImage> image(const std::string& name, double pointSize,
                                        FontWeight weight = FontWeight::regular);

}  // namespace kestrune::ViewSymbols
