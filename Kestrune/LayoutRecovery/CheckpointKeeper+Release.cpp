/*
 * Decides which recorded windows may still be restored, and ends the freeze of a desktop once it
 * is verified. The first step drops recycled ids from the checkpoint itself and returns a reduced
 * copy of the saved canvas, which both the full restore and the later seating start from. The
 * release only clears state and logs.
 */
#include "Kestrune/LayoutRecovery/CheckpointKeeper.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/WindowManager/WindowManager.hpp"

namespace kestrune {

// A recorded id that another process's window now carries on another canvas
// was recycled: that record can never come back and leaves the checkpoint.
LayoutRecovery::Canvas CheckpointKeeper::restorable(const LayoutRecovery::Canvas& saved, const Canvas& live) {
    std::map<std::uint32_t, const LayoutRecovery::Window*> recorded;
    for (const auto& window : saved.windows) recorded.emplace(window.id, &window);
    ProcessInfo& process = manager_.context().host().processInfo();
    std::set<std::uint32_t> taken;
    for (const auto& [key, canvas] : manager_.model.canvases) {
        // The canvas being restored is skipped: only a window on another canvas can show that an
        // id was taken over.
        if (canvas.get() == &live) continue;
        for (const auto& window : canvas->windows) {
            const auto record = recorded.find(window->windowID);
            if (record == recorded.end()) continue;
            const bool otherPid = window->pid != record->second->pid;
            const auto stamp = process.processStamp(window->pid);
            // With the same pid and no readable stamp the record is kept, since nothing proves
            // that the id was recycled.
            if (otherPid || (stamp && *stamp != record->second->process)) taken.insert(window->windowID);
        }
    }
    LayoutRecovery::Checkpoint& checkpoint = this->checkpoint();
    for (std::uint32_t id : taken) checkpoint.discardWindow(id);
    std::set<std::uint32_t> excluded = taken;
    // When the desktop has a frozen set, only its windows come back. With 1, 2 and 3 saved, 2
    // taken and 1 and 2 frozen, ids 2 and 3 are excluded and only 1 remains.
    if (const auto frozen = checkpoint.frozenWindows.find(saved.desktop.key()); frozen != checkpoint.frozenWindows.end())
        for (const auto& window : saved.windows)
            if (!frozen->second.contains(window.id)) excluded.insert(window.id);
    return saved.excludingWindows(excluded);
}

// Not persisted: the pass persists once at its end.
void CheckpointKeeper::release(const std::string& key, std::uint64_t generation, const std::string& reason) {
    LayoutRecovery::Checkpoint& checkpoint = this->checkpoint();
    // All three entries share the desktop key and go together, so no frozen window set outlives
    // its freeze.
    checkpoint.frozen.erase(key);
    checkpoint.frozenWindows.erase(key);
    manager_.recovery.recoveryDisturbed.erase(key);
    Logger& logger = manager_.context().logger();
    const std::string head = "layout-recovery checkpoint-released generation=" + std::to_string(generation);
    logger.log(LogLevel::info, head + " scope=desktop:" + key + " reason=verified");
    logger.log(LogLevel::info, "layout-recovery completed generation=" + std::to_string(generation) +
                                   " scope=desktop:" + key + " reason=" + reason);
}

}  // namespace kestrune
