#include "Kestrune/Onboarding/SetupGateModel.hpp"

namespace kestrune {

void SetupGateModel::refresh() {
    std::map<std::string, GateRowStatus> fresh;
    for (const GateRow& row : rows)
        if (row.status)
            if (auto status = row.status()) fresh.emplace(row.id, std::move(*status));
    const auto tone = [&](const char* id) -> std::optional<GateRowStatus::Tone> {
        const auto found = fresh.find(id);
        if (found == fresh.end()) return std::nullopt;
        return found->second.tone;
    };
    const auto accessibility = tone("accessibility");
    const auto spaces = tone("separateSpaces");
    const bool can = accessibility == GateRowStatus::Tone::done &&
                     (spaces == GateRowStatus::Tone::done || spaces == GateRowStatus::Tone::unknown);
    publish(statuses_, std::move(fresh));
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
    for (const GateRow& row : pendingRecommendedRows())
        if (row.action) row.action();
    refresh();
}

}  // namespace kestrune
