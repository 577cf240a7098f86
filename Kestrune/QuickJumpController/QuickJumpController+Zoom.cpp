/*
 * Handles keys that the zoom overview passes in and works out the labels to show. zoomKeyDown
 * extends the sequence and stores a finished label in zoomPending_, and zoomKeyUp carries it out
 * when the same key is released. labelMap reads the same snapshot and typed prefix, so the labels
 * shown follow what has been typed.
 */
#include "Kestrune/QuickJumpController/QuickJumpController.hpp"

#include <algorithm>

namespace kestrune {

namespace {

bool passesToOverview(uint16_t code) {
    switch (code) {
        case 123: case 124: case 125: case 126:  // arrows
        case 36: case 76: case 53:               // Return, keypad Enter, Escape
            return true;
        default:
            return false;
    }
}

}  // namespace

// Returns false when the overview should handle the key itself, and true when the key is used up,
// even if it had no effect.
bool QuickJumpController::zoomKeyDown(const ZoomKeyEvent& event) {
    if (!enabled() || !zoomActive_) return false;
    const bool prefixTyped = zoomSequence_ && !zoomSequence_->prefix.empty();
    // Must come before passesToOverview, which lets Escape through: with a prefix typed, Escape
    // cancels the session, and otherwise it belongs to the overview.
    if (event.keyCode == escapeKeyCode && prefixTyped) {
        if (!event.isRepeat) zoomPending_ = std::pair<uint16_t, ZoomAction>{escapeKeyCode, Cancel{}};
        return true;
    }
    if (passesToOverview(event.keyCode)) return false;
    if (event.isRepeat) return true;
    if (!navigationAllowed || !navigationAllowed()) return true;
    const uint32_t mask = carbonBits(event.modifierFlags);
    if (blockedUntilRelease_) return true;
    // Accepts a bare key or the exact jump chord; other modifier combinations are swallowed.
    if (mask != 0 && mask != jumpModifiers().rawValue) return true;

    if (!frozen_) {
        if (capture) frozen_ = capture(available_);
        if (!frozen_) {
            endSession();
            return true;
        }
    }
    if (!frozenIsValid()) {
        endSession();
        return true;
    }

    SwitcherJump::Token token;
    const auto& codes = slotKeyCodes();
    // The position in the table is the slot, so a match at index 4 gives slot 4. Keys outside the
    // table can only count as digits.
    if (const auto it = std::find(codes.begin(), codes.end(), uint32_t{event.keyCode}); it != codes.end()) {
        const int slot = static_cast<int>(it - codes.begin());
        if (!available_.contains(slot)) return true;
        token = SwitcherJump::Direct{slot};
    } else {
        std::optional<std::string> glyph;
        if (keyboard_) {
            if (const auto g = keyboard_->glyphs.find(event.keyCode); g != keyboard_->glyphs.end()) glyph = g->second;
        }
        auto digit = SwitcherJump::digit(event.keyCode, glyph, event.characters);
        if (!digit) return true;
        token = SwitcherJump::Digit{std::move(*digit)};
    }

    auto& seq = sequence();
    const auto completed = seq.append(token, false);
    if (!completed) {
        notifyFeedback();
    } else {
        // The jump waits for key-up. A prefix of one key sets single, which lets jump keep the
        // session while the chord is held; a longer one ends it.
        zoomPending_ = std::pair<uint16_t, ZoomAction>{event.keyCode, Dispatch{*completed, seq.prefix.size() == 1}};
    }
    return true;
}

void QuickJumpController::zoomKeyUp(uint16_t code) {
    // Releases of other keys leave the pending action in place.
    if (!zoomPending_ || zoomPending_->first != code) return;
    const ZoomAction action = std::exchange(zoomPending_, std::nullopt)->second;
    if (navigationAllowed && navigationAllowed() && frozenIsValid()) {
        // A Cancel is not a Dispatch, so it falls through to endSession, as does a snapshot that
        // became invalid while the key was down.
        if (const auto* dispatch = std::get_if<Dispatch>(&action)) {
            jump(dispatch->target, dispatch->single);
            return;
        }
    }
    endSession();
}

std::string QuickJumpController::labelText(const std::vector<SwitcherJump::Token>& tokens) const {
    std::string text;
    for (const auto& token : tokens) {
        if (const auto* d = std::get_if<SwitcherJump::Direct>(&token)) {
            const uint32_t code = slotKeyCodes()[static_cast<size_t>(d->key)];
            // Shown when the layout could not be read or has no glyph for the key.
            std::string glyph = "?";
            if (keyboard_) {
                if (const auto it = keyboard_->glyphs.find(code); it != keyboard_->glyphs.end()) glyph = it->second;
            }
            text += glyph;
        } else {
            text += std::get<SwitcherJump::Digit>(token).text;
        }
    }
    return text;
}

// force skips only the chord test; a disabled or blocked controller still shows nothing.
std::map<uint32_t, std::string> QuickJumpController::labelMap(const SpaceKey& key, bool force) {
    if (!enabled() || blockedUntilRelease_) return {};
    if (!force && !chordHeld()) return {};
    if (labelsOverride) {
        if (auto table = labelsOverride()) return std::move(*table);
    }
    const QuickJumpSnapshot* source = nullptr;
    std::optional<QuickJumpSnapshot> asked;
    if (frozen_) {
        // A running session labels only its own space, so other spaces get no labels.
        if (frozen_->key != key) return {};
        source = &*frozen_;
    } else if (force && snapshot) {
        asked = snapshot(key, available_);
        if (!asked) return {};
        source = &*asked;
    } else {
        return {};
    }

    const std::vector<SwitcherJump::Token> empty;
    const auto& prefix = zoomSequence_ ? zoomSequence_->prefix : empty;
    std::map<uint32_t, std::string> labels;
    for (const auto& entry : SwitcherJump::entries({SwitcherJump::Bank{"", source->map}})) {
        // Entries that don't match the typed prefix vanish, and the rest lose it: with one key of
        // a two-key label typed, only the second key is shown.
        if (!SwitcherJump::beginsWith(entry.tokens, prefix)) continue;
        labels.emplace(entry.id, labelText({entry.tokens.begin() + static_cast<std::ptrdiff_t>(prefix.size()),
                                            entry.tokens.end()}));
    }
    return labels;
}

}  // namespace kestrune
