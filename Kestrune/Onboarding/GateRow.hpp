#pragma once

// One item of a permission checklist (the setup gate's, the Permissions
// pane's) and its live state. A row's closures run on the main thread and
// hold their owner weakly: the owner keeps the model that keeps the rows.

#include <functional>
#include <optional>
#include <string>

namespace kestrune {

struct GateRowStatus {
    /// Picks the status icon and whether the text is emphasised.
    enum class Tone { done, waiting, needed, warning, unknown };

    std::string text;
    Tone tone = Tone::unknown;
    /// In place of the row's own detail line.
    std::optional<std::string> detail;
    bool showsAction = false;
    /// In place of the row's own action title.
    std::optional<std::string> actionTitle;
    friend bool operator==(const GateRowStatus&, const GateRowStatus&) = default;
};

struct GateRow {
    std::string id;
    std::string symbol;
    std::string title;
    std::string detail;
    bool required = false;
    std::string actionTitle;
    /// No status hides the row.
    std::function<std::optional<GateRowStatus>()> status;
    std::function<void()> action;
    /// An optional row that "Apply Recommended" and the Continue confirmation deal with.
    bool recommended = false;
};

}  // namespace kestrune
