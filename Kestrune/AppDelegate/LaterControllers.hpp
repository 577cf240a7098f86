#pragma once

// The delegate's members of subsystems that come later, at their least: what
// the launch, the shutdown and the recovery touch of them. Each tells the
// step recorder what it was asked and answers the neutral value.

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace kestrune {

/// Where stand-ins report; safe from any thread (the signal fallback
/// restores brightness on the global queue).
class StepRecorder {
public:
    explicit StepRecorder(std::function<void(const std::string&)> onStep) : onStep_(std::move(onStep)) {}
    void note(const std::string& text) {
        std::lock_guard lock(mutex_);
        if (onStep_) onStep_(text);
    }

private:
    std::mutex mutex_;
    std::function<void(const std::string&)> onStep_;
};

/// The limelight's window-brightness ledger: recovery at launch and the
/// restore at shutdown. It guards its own state, as the fallback needs.
class LimelightBrightnessStandIn {
public:
    explicit LimelightBrightnessStandIn(std::shared_ptr<StepRecorder> steps) : steps_(std::move(steps)) {}
    bool recoverAtLaunch() {
        steps_->note("LimelightController.recoverAtLaunch");
        return true;
    }
    bool restoreBrightness() {
        steps_->note("LimelightController.restoreBrightness");
        std::lock_guard lock(mutex_);
        return restoreAnswer_;
    }
    /// Restores every recorded brightness, waiting for the ledger's lock;
    /// true when the ledger ends empty.
    bool restoreRecordedBrightness() {
        steps_->note("LimelightController.restoreRecordedBrightness");
        std::lock_guard lock(mutex_);
        return restoreAnswer_;
    }
    /// What the restore answers (a test's failed restore).
    void setRestoreAnswer(bool answer) {
        std::lock_guard lock(mutex_);
        restoreAnswer_ = answer;
    }

private:
    std::shared_ptr<StepRecorder> steps_;
    std::mutex mutex_;
    bool restoreAnswer_ = true;
};

/// The physical overview-key tap: its thread and the bounded stop.
struct PhysicalOverviewTapState {
    bool threadStarted = false;
    /// Stops the engine and waits at most `seconds` for the thread to confirm.
    std::function<bool(double seconds)> stopWaiting = [](double) { return true; };
    /// Starts the tap thread once its conditions hold; true when it runs.
    std::function<bool()> startThread = [] { return true; };
};

}  // namespace kestrune
