/*
 * Turns the enhanced user interface attribute off for a set of processes and puts it back later,
 * with nested begin and end calls counted per pid in euiSuppression_. A depth above zero is an
 * open suppression; depth zero marks a restore that is still owed. Each endEUISuppression call
 * finishes by retrying the owed ones.
 */
#include "Kestrune/AXClient/AXClient.hpp"

namespace kestrune {

namespace {

std::string owedRestoreLine(Pid pid) {
    return "EUI restore failed for pid " + std::to_string(pid) + "; owed, will retry";
}

}  // namespace

std::optional<bool> AXClient::disableEUI(Pid pid) {
    Accessibility& ax = services_.accessibility;
    const AXElement app = appElement(pid);
    const AXResult answer =
        traced("AXBool", [&] { return ax.copyAttribute(app, enhancedUserInterfaceAttribute); });
    if (answer.error == axError::cannotComplete) return std::nullopt;
    if (answer.error != axError::success || !answer.value || answer.value->boolean() != true) return false;
    // The answer tells the state before this write, whether or not the write succeeds.
    traced("AXSetEUI", [&] { return ax.setAttribute(app, enhancedUserInterfaceAttribute, AXValue(false)); });
    return true;
}

bool AXClient::restoreEUI(Pid pid) {
    const AXElement app = appElement(pid);
    return traced("AXSetEUI", [&] {
               return services_.accessibility.setAttribute(app, enhancedUserInterfaceAttribute, AXValue(true));
           }) == axError::success;
}

void AXClient::noteOwedEUIRestore(Pid pid) {
    // An existing entry, open or owed, stays as it is; overwriting it would lose its depth.
    if (euiSuppression_.contains(pid)) return;
    euiSuppression_[pid] = EUISuppression{0, true};
    services_.logger.log(LogLevel::warn, owedRestoreLine(pid));
}

void AXClient::beginEUISuppression(std::span<const Pid> pids) {
    for (Pid pid : pids) {
        if (auto entry = euiSuppression_.find(pid); entry != euiSuppression_.end()) {
            // An owed entry becomes an open level again: the attribute is still off.
            entry->second.depth += 1;
            continue;
        }
        // A read that timed out leaves the process untracked, so nothing is restored later.
        if (auto priorWasOn = disableEUI(pid)) euiSuppression_[pid] = EUISuppression{1, *priorWasOn};
    }
}

void AXClient::endEUISuppression(std::span<const Pid> pids) {
    for (Pid pid : pids) {
        auto entry = euiSuppression_.find(pid);
        // Depth zero is an owed restore, not an open level, so a surplus end leaves it to the
        // retry below.
        if (entry == euiSuppression_.end() || entry->second.depth <= 0) continue;
        if (entry->second.depth > 1) {
            entry->second.depth -= 1;
            continue;
        }
        // Reached only at depth 1: two begins and two ends count 1, 2, 1, and the second end
        // restores.
        if (entry->second.priorWasOn && !restoreEUI(pid)) {
            entry->second = EUISuppression{0, true};
            services_.logger.log(LogLevel::warn, owedRestoreLine(pid));
        } else {
            euiSuppression_.erase(entry);
        }
    }
    retryOwedEUIRestores();
}

void AXClient::retryOwedEUIRestores() {
    std::vector<Pid> owed;
    // Pids are collected first because the second loop erases from the map walked here.
    for (const auto& [pid, entry] : euiSuppression_)
        if (entry.depth == 0) owed.push_back(pid);
    for (Pid pid : owed) {
        auto entry = euiSuppression_.find(pid);
        if (entry == euiSuppression_.end() || entry->second.depth != 0) continue;
        if (restoreEUI(pid)) euiSuppression_.erase(pid);
    }
}

}  // namespace kestrune
