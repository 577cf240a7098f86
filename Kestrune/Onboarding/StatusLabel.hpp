#pragma once

// A checklist row's status: its tone's icon (a spinner while waiting) and
// its text side by side, in the subheadline font and never truncated; the
// text is primary when done, else secondary.

#include "Kestrune/Onboarding/GateRow.hpp"
#include "Kestrune/Views/ViewEnvironment.hpp"
#include "Kestrune/Views/ViewNode.hpp"

#include <string>

namespace kestrune {

struct StatusLabel {
    /// The platform's system green and orange.
    static constexpr ViewColor green{0.204, 0.78, 0.349, 1};
    static constexpr ViewColor orange{1, 0.584, 0, 1};

    std::string id;
    GateRowStatus status;
    /// The clock a waiting spinner turns with.
    double now = 0;

    /// The icon's symbol for a tone; empty for `waiting`, which spins.
    static const char* symbol(GateRowStatus::Tone tone);
    ViewNode node(const ViewEnvironment& environment) const;
};

}  // namespace kestrune
