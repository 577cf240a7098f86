#pragma once

// One window-server window description read as a row of a hidden
// application's window, for window discovery.

#include "KestruneRules/Admission/HiddenAppWindows.hpp"
#include "Platform/Defaults/PlistValue.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <map>
#include <optional>

namespace kestrune {

/// Absent when the number, the owner, the layer or the bounds is missing or
/// of another kind, or when the owner is not a key of `hidden`.
std::optional<HiddenAppWindows::Row> hiddenAppWindowRow(const PlistDictionary& description,
                                                        const std::map<Pid, bool>& hidden);

}  // namespace kestrune
