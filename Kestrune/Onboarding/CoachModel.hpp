#pragma once

// What the coach panel shows, as the tour fills it: the mode, the lesson's
// texts, one optional chord per half and how many are done, the progress,
// the warm-up's jump targets and a shortcut change in progress. A value is
// published only when it differs, so a steady tour rebuilds nothing. The
// callbacks are the panel's controls; each is unset until the tour sets it.
// Main thread.

#include "Kestrune/Overlays/GhostKeysMonitor.hpp"
#include "Kestrune/Views/ObservableModel.hpp"
#include "KestruneRules/Chords/KeyChord.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class CoachModel : public ObservableModel {
public:
    enum class Mode { lesson, warmup, noWindows };

    struct Recording {
        /// The command whose shortcut is being changed.
        std::string actionTitle;
        /// A warning under the recorder (a conflict, for instance).
        std::optional<std::string> message;
        std::optional<std::string> primary;
        std::optional<std::string> secondary;
        friend bool operator==(const Recording&, const Recording&) = default;
    };

    struct JumpTarget {
        std::int64_t id = 0;
        std::string label;
        friend bool operator==(const JumpTarget&, const JumpTarget&) = default;
    };

    /// The live keyboard the current half's keycaps follow; never replaced.
    explicit CoachModel(std::shared_ptr<GhostKeysMonitor> monitor) : monitor(std::move(monitor)) {}

    const std::shared_ptr<GhostKeysMonitor> monitor;

    std::function<void()> onBack, onSkip, onExit, onChange, onContinueWithCurrentWindows, onCancelRecording,
        onRecordingPrimary, onRecordingSecondary;
    std::function<void(std::int64_t)> onJump;
    /// The recorder's chord and its fn flag, unchanged.
    std::function<void(const KeyChord&, bool)> onCapture;

    Mode mode() const { return mode_; }
    const std::string& title() const { return title_; }
    const std::string& instruction() const { return instruction_; }
    /// One entry per half, in order; none where that half's command has no shortcut.
    const std::vector<std::optional<KeyChord>>& halfChords() const { return halfChords_; }
    int halvesDone() const { return halvesDone_; }
    /// From 1.
    int position() const { return position_; }
    int total() const { return total_; }
    bool canGoBack() const { return canGoBack_; }
    /// Each raise while positive pops the done halves' keycaps once more.
    std::int64_t flashTick() const { return flashTick_; }
    const std::vector<JumpTarget>& jumpTargets() const { return jumpTargets_; }
    const std::optional<Recording>& recording() const { return recording_; }
    /// In lesson mode, shown in place of the instruction.
    const std::optional<std::string>& note() const { return note_; }

    void setMode(Mode value) { publish(mode_, value); }
    void setTitle(std::string value) { publish(title_, std::move(value)); }
    void setInstruction(std::string value) { publish(instruction_, std::move(value)); }
    void setHalfChords(std::vector<std::optional<KeyChord>> value) { publish(halfChords_, std::move(value)); }
    void setHalvesDone(int value) { publish(halvesDone_, value); }
    void setPosition(int value) { publish(position_, value); }
    void setTotal(int value) { publish(total_, value); }
    void setCanGoBack(bool value) { publish(canGoBack_, value); }
    void setFlashTick(std::int64_t value) { publish(flashTick_, value); }
    void setJumpTargets(std::vector<JumpTarget> value) { publish(jumpTargets_, std::move(value)); }
    void setRecording(std::optional<Recording> value) { publish(recording_, std::move(value)); }
    void setNote(std::optional<std::string> value) { publish(note_, std::move(value)); }

private:
    Mode mode_ = Mode::lesson;
    std::string title_;
    std::string instruction_;
    std::vector<std::optional<KeyChord>> halfChords_;
    int halvesDone_ = 0;
    int position_ = 1;
    int total_ = 1;
    bool canGoBack_ = false;
    std::int64_t flashTick_ = 0;
    std::vector<JumpTarget> jumpTargets_;
    std::optional<Recording> recording_;
    std::optional<std::string> note_;
};

}  // namespace kestrune
