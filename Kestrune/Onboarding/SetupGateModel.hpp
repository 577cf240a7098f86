#pragma once

// The setup gate's model for one showing: its fixed rows, the status of
// each (by row id; a row without one is not shown) and whether Continue is
// enabled. Both are published only when they change, so a steady poll
// rebuilds nothing. Main thread.

#include "Kestrune/Onboarding/GateRow.hpp"
#include "Kestrune/Views/ObservableModel.hpp"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class SetupGateModel : public ObservableModel {
public:
    explicit SetupGateModel(std::vector<GateRow> rows) : rows(std::move(rows)) {}

    /// In display order.
    std::vector<GateRow> rows;
    /// Run by the Continue button.
    std::function<void()> onContinue;

    const std::map<std::string, GateRowStatus>& statuses() const { return statuses_; }
    bool canContinue() const { return canContinue_; }

    /// Asks every row for its status once, in order; Continue needs
    /// Accessibility done and Spaces done or unknown.
    void refresh();
    /// The rows of that kind that have a status, in row order.
    std::vector<GateRow> visibleRows(bool required) const;
    /// The recommended rows whose status is `needed`, in row order.
    std::vector<GateRow> pendingRecommendedRows() const;
    /// Runs the pending recommended rows' actions, then refreshes.
    void applyRecommended();

private:
    std::map<std::string, GateRowStatus> statuses_;
    /// The statuses by row as last published, and the list the next refresh reads into.
    std::vector<std::optional<GateRowStatus>> shown_, fresh_;
    bool canContinue_ = false;
};

}  // namespace kestrune
