/*
 * Translates one key press into a navigation command, or nothing when it has no meaning here. The
 * key code decides first; for the remaining keys the typed text is uppercased and looked up in the
 * overview's jump labels, whose position becomes the result.
 */
#include "KestruneRules/Zoom/ZoomNavigation.hpp"

#include "KestruneRules/Zoom/ZoomOverview.hpp"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace kestrune {

namespace {

std::string zoomNavigationUppercased(const std::string& text) {
    icu::UnicodeString u =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    // The root locale keeps the mapping independent of the user's language; Turkish rules would
    // turn i into a dotted capital that does not equal a plain I.
    u.toUpper(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

}  // namespace

std::optional<ZoomNavigation::Key> ZoomNavigation::key(std::uint16_t code, const std::optional<std::string>& characters,
                                                       bool modified) {
    if (modified) return std::nullopt;
    switch (code) {
        case 36:
        case 76:
            return Enter{};
        case 53:
            return Escape{};
        case 123:
            return Left{};
        case 124:
            return Right{};
        case 125:
            return Down{};
        case 126:
            return Up{};
        default:
            break;
    }
    if (!characters || characters->empty()) return std::nullopt;
    const std::string upper = zoomNavigationUppercased(*characters);
    for (std::size_t i = 0; i < ZoomOverview::jumpKeys.size(); ++i) {
        if (ZoomOverview::jumpKeys[i] == upper) return Jump{static_cast<int>(i)};
    }
    return std::nullopt;
}

}  // namespace kestrune
