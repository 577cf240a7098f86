/*
 * Decides how much shadow room lies between stacked siblings and reads a shadow policy from text.
 * The parser splits the text at colons, reads two numbers and an optional clamp word, and gives up
 * on the first piece it cannot accept.
 */
#include "KestruneRules/Stack/StackLayout.hpp"

#include "KestruneRules/Support/FiniteNumber.hpp"

#include <string_view>
#include <vector>

namespace kestrune {

double StackLayout::ShadowPolicy::siblingMargin(double gap) const {
    if (halfGap) return gap / 2;
    return sibling.value_or(outer);
}

std::optional<StackLayout::ShadowPolicy> StackLayout::ShadowPolicy::parse(std::string_view text) {
    if (text == "legacy") return legacy(shadowMargin);

    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        const std::size_t colon = text.find(':');
        const std::string_view piece = text.substr(0, colon);
        // Empty pieces are dropped, so "64::32:" reads the same as "64:32".
        if (!piece.empty()) pieces.push_back(piece);
        if (colon == std::string_view::npos) break;
        text.remove_prefix(colon + 1);
    }
    if (pieces.size() != 2 && pieces.size() != 3) return std::nullopt;

    const auto outer = finiteNumber(pieces[0]);
    const auto second = finiteNumber(pieces[1]);
    if (!outer || !second || *outer < 0) return std::nullopt;

    ShadowPolicy policy{*outer, std::nullopt, false, true};
    // Only the sign matters here: "64:-1" and "64:-20" both select half the gap.
    if (*second < 0) {
        policy.halfGap = true;
    } else {
        policy.sibling = *second;
    }
    if (pieces.size() == 3) {
        if (pieces[2] == "clamp") {
            policy.clampCut = true;
        } else if (pieces[2] == "noclamp") {
            policy.clampCut = false;
        } else {
            return std::nullopt;
        }
    }
    return policy;
}

}  // namespace kestrune
