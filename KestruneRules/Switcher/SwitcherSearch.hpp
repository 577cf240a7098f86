#pragma once

// The switcher's search: the fuzzy ranking, or a plain containment filter
// that keeps the candidates' order, by the mode the user chose
// ("switcher.search-mode").

#include "KestruneRules/Switcher/FuzzyMatch.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kestrune {

struct SwitcherSearch {
    enum class Mode { fuzzy, exact };
    static constexpr std::array<Mode, 2> allModes{Mode::fuzzy, Mode::exact};
    /// Exactly "fuzzy" or "exact".
    static std::optional<Mode> mode(std::string_view configValue);

    /// `fuzzy`: `FuzzyMatch::ranked`. `exact`: in ascending order, the
    /// candidates one of whose fields contains the query without its outer
    /// spaces and tabs, case folded under `localeIdentifier` (an identifier
    /// ICU does not know folds as the root locale); every index when nothing
    /// is left of the query.
    static std::vector<std::int64_t> ranked(std::string_view query, Mode mode, std::int64_t count,
                                            FuzzyMatch::Fields fieldsAt, std::string_view localeIdentifier);
};

}  // namespace kestrune
