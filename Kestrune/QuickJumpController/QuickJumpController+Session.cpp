/*
 * Runs a jump session from chord press to window selection. tick polls the chord and captures a
 * snapshot of targets into frozen_, handleHotKey feeds pressed slots into the sequence built from
 * that snapshot, and jump selects the completed target. flagsChanged ends a desktop session as
 * soon as the chord breaks, without waiting for the next tick. The sequence is derived from
 * frozen_, so both are dropped together in endSession. blockedUntilRelease_ keeps a chord that is
 * still down from starting a new session.
 */
#include "Kestrune/QuickJumpController/QuickJumpController.hpp"

#include "Kestrune/App/ProcessContext.hpp"

#include <algorithm>

namespace kestrune {

// False without a snapshot. A missing validContext counts as valid, but the targets must still
// pass as a whole.
bool QuickJumpController::frozenIsValid() const {
    return frozen_ && (!frozen_->validContext || frozen_->validContext()) && frozen_->allTargetsValid();
}

// Forgets the typed keys but keeps the snapshot, so another label can be typed in the same
// session.
void QuickJumpController::clearSequence() {
    if (cancelHotKey_) unregisterID(*cancelHotKey_);
    cancelHotKey_.reset();
    if (zoomSequence_) zoomSequence_->clear();
}

// Leaves held_, blockedUntilRelease_ and the slot hot keys alone; callers set the block themselves
// where they need it.
void QuickJumpController::endSession() {
    zoomPending_.reset();
    clearSequence();
    zoomSequence_.reset();
    frozen_.reset();
    notifyFeedback();
}

// Catches releases that never arrived as events. A code left in down_ would make the next press of
// that key look like auto-repeat and be ignored.
void QuickJumpController::pruneReleasedKeys() {
    auto& graphics = process_.host().graphics();
    std::erase_if(down_, [&](uint16_t code) { return !graphics.keyState(EventSourceState::combinedSessionState, code); });
    std::erase_if(pressedIDs_, [&](const auto& entry) { return !down_.contains(entry.second); });
}

void QuickJumpController::captureIfNeeded() {
    if (frozen_ || !capture) return;
    auto snap = capture(available_);
    if (!snap) return;
    frozen_ = std::move(snap);
    if (held_ && !zoomActive_ && !switcherOwnsInput_ && onDesktopCapture) onDesktopCapture(frozen_->key);
}

// Needs frozen_ to be set when no sequence exists yet.
SwitcherJump::Sequence& QuickJumpController::sequence() {
    if (!zoomSequence_) {
        zoomSequence_ = SwitcherJump::Sequence(SwitcherJump::entries({SwitcherJump::Bank{"", frozen_->map}}));
    }
    return *zoomSequence_;
}

void QuickJumpController::tick() {
    pruneReleasedKeys();
    if (canRun && !canRun()) {
        if (!suspended_) {
            suspended_ = true;
            unregisterAll();
        }
        return;
    }
    if (suspended_) refreshRegistration();

    const bool previous = held_;
    held_ = chordHeld();
    const bool changed = previous != held_;

    if (switcherOwnsInput_) {
        if (changed) notifyFeedback();
        return;
    }
    if (!held_) {
        blockedUntilRelease_ = false;
        // In zoom a session may go on without the chord while navigation is allowed; elsewhere,
        // letting go ends it.
        if (!(zoomActive_ && navigationAllowed && navigationAllowed())) {
            // The condition keeps an idle controller from sending feedback on each tick.
            if (frozen_ || changed) endSession();
            return;
        }
    }
    if (frozen_ && !frozenIsValid()) {
        // Without the block, the next tick would capture again while the same chord is still held.
        blockedUntilRelease_ = true;
        endSession();
        return;
    }
    if (blockedUntilRelease_) return;
    if (!zoomActive_ && registrations_.empty()) return;
    if (!frozen_ || changed) {
        captureIfNeeded();
        notifyFeedback();
    }
}

void QuickJumpController::flagsChanged(uint64_t flags) {
    // Only the desktop session depends on the chord staying down at each moment.
    if (zoomActive_ || switcherOwnsInput_) return;
    if (!held_ && !blockedUntilRelease_) return;
    if (carbonBits(flags) != jumpModifiers().rawValue) {
        held_ = false;
        blockedUntilRelease_ = false;
        endSession();
    }
}

bool QuickJumpController::handleHotKey(uint32_t id, uint32_t sig, bool released) {
    if (sig != signature) return false;
    if (released) {
        std::optional<uint16_t> code;
        // The press is looked up first because a refresh in between may have given the key a new
        // id.
        if (const auto it = pressedIDs_.find(id); it != pressedIDs_.end()) {
            code = it->second;
        } else if (const auto reg = registrations_.find(id); reg != registrations_.end()) {
            code = static_cast<uint16_t>(reg->second.code);
        }
        if (!code) return false;
        if (onHeldKeyReleased) onHeldKeyReleased(*code);
        down_.erase(*code);
        std::erase_if(pressedIDs_, [&](const auto& entry) { return entry.second == *code; });
        return true;
    }

    const auto reg = registrations_.find(id);
    if (reg == registrations_.end()) return false;
    const auto code = static_cast<uint16_t>(reg->second.code);
    const Binding binding = reg->second.binding;
    // Recorded before the checks below, so the release is matched even when the press is ignored.
    if (!down_.insert(code).second) return true;  // auto-repeat
    pressedIDs_[id] = code;

    if (blockedUntilRelease_) return true;
    if (canRun && !canRun()) {
        endSession();
        return true;
    }
    // The press can arrive before tick has noticed the chord, and captureIfNeeded reads held_.
    if (!zoomActive_ && !switcherOwnsInput_) held_ = chordHeld();

    if (std::holds_alternative<Cancel>(binding)) {
        clearSequence();
        notifyFeedback();
        return true;
    }
    const int slot = std::get<Direct>(binding).slot;
    captureIfNeeded();
    if (frozenIsValid()) {
        auto& seq = sequence();
        const bool wasEmpty = seq.prefix.empty();
        const auto completed = seq.append(SwitcherJump::Direct{slot}, false);
        if (!completed) {
            // The first key of a longer label adds Escape with the chord's modifiers as a
            // temporary hot key; clearSequence removes it again.
            if (wasEmpty && !seq.prefix.empty()) {
                cancelHotKey_ = registerKey(escapeKeyCode, jumpModifiers().rawValue, Cancel{});
            }
            notifyFeedback();
        } else {
            jump(completed, true);
        }
    } else {
        endSession();
        blockedUntilRelease_ = held_;
    }
    return true;
}

void QuickJumpController::jump(std::optional<uint32_t> target, bool keep) {
    if (!target || !frozen_) return endSession();
    const auto it = frozen_->targets.find(*target);
    if (it == frozen_->targets.end()) return endSession();
    if (it->second.valid && !it->second.valid()) return endSession();
    // Copied: selecting may end the session and drop the snapshot.
    const auto select = it->second.select;
    // With the chord still down the snapshot survives, so the user can jump again without letting
    // go.
    if (keep && chordHeld()) {
        const bool longPrefix = zoomSequence_ && zoomSequence_->prefix.size() > 1;
        clearSequence();
        if (select) select();
        // Checked again because select may have ended the session or made its context invalid.
        if (frozen_ && frozen_->validContext && !frozen_->validContext()) {
            endSession();
            // A longer prefix had narrowed the labels, so they need redrawing in full.
            blockedUntilRelease_ = chordHeld();
        } else if (!zoomActive_ && longPrefix) {
            notifyFeedback();
        }
        return;
    }
    endSession();
    if (select) select();
}

}  // namespace kestrune
