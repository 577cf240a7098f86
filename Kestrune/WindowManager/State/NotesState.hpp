#pragma once

// The zoom overview's generation, multi-window selections, batch sends and
// action notes.

#include "KestruneRules/Strip/StripSelection.hpp"
#include "Platform/Host/Identifiers.hpp"
#include "Platform/Queue/WorkItem.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

class SplitNote;

struct NotesState {
    struct SwitcherSelection {
        StripSelection selection;
        std::vector<WindowNumber> order;
    };
    struct BatchSend {
        WindowNumber windowID = 0;
        SpaceId spaceID = 0;
        friend bool operator==(const BatchSend&, const BatchSend&) = default;
    };

    std::int64_t zoomGeneration = 0;
    std::optional<SwitcherSelection> switcherSelection;
    std::vector<BatchSend> pendingBatchSends;
    std::int64_t batchSendRetries = 0;
    /// The one drain of the queue waiting to run.
    std::optional<WorkItem> batchSendDrain;
    /// Why the last command did nothing; cleared when a command starts.
    std::optional<std::string> lastActionNote;
    double lastGroupDepartureNote = 0;
    /// Made on first use and kept (Kestrune/Stacks/SplitNote).
    std::shared_ptr<SplitNote> splitNotePanel;
    std::optional<WorkItem> splitNoteHide;
};

}  // namespace kestrune
