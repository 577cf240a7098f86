#pragma once

// What each cell of a rules row does to its rule: one field changed, the
// rest of the rule (its id and kept configuration fields among it) as it
// was. Optional fields go absent when cleared or unchecked, never "" or
// false. A control that changes two fields makes two of these edits, each
// written back on its own.

#include "KestruneRules/AppRules/AppRule.hpp"

#include <optional>
#include <string>

namespace kestrune::RuleEdit {

/// The width a switched-on override starts at.
inline constexpr double overrideWidth = 0.5;

AppRule enabled(AppRule rule, bool on);
/// The typed identifier, kept as typed (no trimming); "" makes it absent.
AppRule bundleID(AppRule rule, std::string typed);
AppRule displayName(AppRule rule, std::optional<std::string> name);
/// The typed pattern, valid or not; "" makes it absent.
AppRule titleRegex(AppRule rule, std::string typed);
/// Checked: true; unchecked: absent.
AppRule floating(AppRule rule, bool checked);
AppRule ignored(AppRule rule, bool checked);
/// On: the override at 0.5; off: absent.
AppRule widthOverride(AppRule rule, bool on);
AppRule widthFraction(AppRule rule, double fraction);

/// The rule names an application or a title pattern (or keeps one it could
/// not read), so it does not reach every window.
bool isScoped(const AppRule& rule);
/// Whether a Float, Ignore or width box may be clicked: it may always be
/// unchecked, but checked only on a scoped rule, so that a click never
/// turns a fresh rule into one for every window.
bool boxEnabled(const AppRule& rule, bool checked);

}  // namespace kestrune::RuleEdit
