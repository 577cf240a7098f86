#pragma once

// A minimap tile's title: shortened to the tile's width with an ellipsis,
// keeping a short file-name extension; and, where several tiles of a lane
// would then read the same, the end of each title that tells it apart.
// Characters are user-perceived characters (grapheme clusters); text that is
// not valid UTF-8 is read with each bad byte as U+FFFD. "Space" is U+0020.

#include "KestruneRules/Support/FunctionRef.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrune {

struct MinimapTitle {
    /// The fewest characters of a title worth showing.
    static constexpr std::int64_t minChars = 4;
    /// U+2026, one character.
    static constexpr std::string_view ellipsis = "\xE2\x80\xA6";

    /// The width a text is drawn at; called only during the call. A width
    /// that is negative or not a finite number never fits.
    using Measure = FunctionRef<double(std::string_view)>;

    /// One tile of a lane, as `resolve` takes it.
    struct Tile {
        std::string title;
        /// The width the text may take.
        double available = 0;
        /// The title as `fit` shortened it.
        std::string fragment;
        friend bool operator==(const Tile&, const Tile&) = default;
    };

    /// The title when it fits; else the longest prefix of at least
    /// `minChars` characters, trailing spaces removed, with the ellipsis and
    /// the kept extension (the last dot and 1 to 5 characters after it, no
    /// space among them, at least 4 characters before it) that fits; none
    /// when nothing does or the width is not a positive number. A title with
    /// a kept extension is never shortened without it.
    static std::optional<std::string> fit(std::string_view title, double available, std::int64_t minChars,
                                          Measure measure);

    /// The shortest ending of `title` that no text of `among` ends with,
    /// widened to `minChars` characters (never past the title), leading
    /// spaces removed, after an ellipsis unless it is the whole title. None
    /// when every ending of the title also ends another (or it is empty).
    static std::optional<std::string> distinguishingTail(std::string_view title, std::span<const std::string> among,
                                                         std::int64_t minChars);

    /// Every tile's fragment, except where two or more shortened fragments
    /// read the same: each of those tiles shows its distinguishing tail
    /// among the others' titles when it fits its width, else no title.
    template <class Key>
    static std::map<Key, std::string> resolve(const std::map<Key, Tile>& tiles, std::int64_t minChars,
                                              Measure measure) {
        std::map<Key, std::string> result;
        std::map<std::string_view, std::vector<std::pair<const Key*, const Tile*>>> shortened;
        for (const auto& [key, tile] : tiles) {
            result.emplace_hint(result.end(), key, tile.fragment);
            if (tile.fragment.find(ellipsis) != std::string::npos) shortened[tile.fragment].emplace_back(&key, &tile);
        }
        std::vector<const Tile*> group;
        for (const auto& [fragment, members] : shortened) {
            if (members.size() < 2) continue;
            group.clear();
            for (const auto& member : members) group.push_back(member.second);
            std::vector<std::optional<std::string>> tails = distinguishGroup(group, minChars, measure);
            for (std::size_t i = 0; i < members.size(); ++i) {
                if (tails[i]) result[*members[i].first] = std::move(*tails[i]);
                else result.erase(*members[i].first);
            }
        }
        return result;
    }

private:
    /// Each tile's distinguishing tail among the others' titles, none where
    /// there is none or it does not fit the tile.
    static std::vector<std::optional<std::string>> distinguishGroup(std::span<const Tile* const> group,
                                                                    std::int64_t minChars, Measure measure);
};

}  // namespace kestrune
