/*
 * Turns the rows' status closures into two published values, the status map and the Continue flag.
 * The row queries read the map from the last refresh(), so they find nothing before the first one
 * and do not ask the system themselves.
 */
#include "Kestrune/Onboarding/SetupGateModel.hpp"

namespace kestrune {

void SetupGateModel::refresh() {
    // Read into the kept list and compare it whole: a steady poll allocates nothing and builds nothing.
    fresh_.resize(rows.size());
    std::optional<GateRowStatus::Tone> accessibility, spaces;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A row without a closure or an answer keeps an empty slot, so slot i still belongs to row
        // i.
        fresh_[i] = rows[i].status ? rows[i].status() : std::nullopt;
        if (!fresh_[i]) continue;
        if (rows[i].id == "accessibility") accessibility = fresh_[i]->tone;
        else if (rows[i].id == "separateSpaces") spaces = fresh_[i]->tone;
    }
    // A missing status compares unequal to any tone, so without an Accessibility answer Continue
    // is off.
    const bool can = accessibility == GateRowStatus::Tone::done &&
                     (spaces == GateRowStatus::Tone::done || spaces == GateRowStatus::Tone::unknown);
    if (fresh_ != shown_) {
        std::map<std::string, GateRowStatus> statuses;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (fresh_[i]) statuses.emplace(rows[i].id, *fresh_[i]);
        publish(statuses_, std::move(statuses));
        shown_.swap(fresh_);
    }
    publish(canContinue_, can);
}

std::vector<GateRow> SetupGateModel::visibleRows(bool required) const {
    std::vector<GateRow> out;
    for (const GateRow& row : rows)
        if (row.required == required && statuses_.count(row.id)) out.push_back(row);
    return out;
}

std::vector<GateRow> SetupGateModel::pendingRecommendedRows() const {
    std::vector<GateRow> out;
    for (const GateRow& row : rows) {
        const auto status = statuses_.find(row.id);
        if (row.recommended && status != statuses_.end() && status->second.tone == GateRowStatus::Tone::needed)
            out.push_back(row);
    }
    return out;
}

void SetupGateModel::applyRecommended() {
    // Walks a copy, since an action may itself refresh the model and change which rows are
    // pending.
    for (const GateRow& row : pendingRecommendedRows())
        if (row.action) row.action();
    refresh();
}

}  // namespace kestrune
