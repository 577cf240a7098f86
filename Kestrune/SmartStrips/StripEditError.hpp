#pragma once

// Why an edit of a strip that writes config.toml or acts on a Smart Strip
// was refused; each note of the strip menu ends with its text.

#include <string_view>

namespace kestrune {

enum class StripEditError { emptyName, notInStrip, stripsUnavailable, writeFailed, unrecognizedValue, smartStripsOff };

std::string_view toString(StripEditError error);

}  // namespace kestrune
