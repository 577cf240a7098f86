#pragma once

// A process's panel contents as they arrive in parts over the socket
// (Platform/Remote/PanelContentWire.hpp): a content is handed to the
// process's panels once its last part is in, so a picture never shows half a
// content; until then the panel shows the generation before. A part of
// another generation drops an incomplete one (journalled as
// "panel.contentDropped"). Sizes are checked before anything is allocated and
// a band decodes to its own rows or the content is `badContent`; a refused
// part drops the content it belonged to. On the process's main lane.

#include "Platform/Panels/Panels.hpp"
#include "Platform/Remote/PanelContentWire.hpp"
#include "Sim/Host/PlatformCall.hpp"

#include <map>
#include <vector>

namespace kestrune::sim {

class PanelContentParts {
public:
    /// With `statusItems`, the ids are status items' and a whole content goes
    /// to setStatusItemContent.
    explicit PanelContentParts(bool statusItems = false) : statusItems_(statusItems) {}

    /// `accepted` for a part taken while more are to come; for the last
    /// part, what the panels answer the whole content.
    PanelContentStatus take(Panels& panels, World& world, const Caller& caller, PanelId panel,
                            const remote::PanelContentPart& part);

private:
    struct Pending {
        remote::PanelContentPart header;
        std::uint32_t nextPart = 0;
        PanelContent content;
        /// Rows of each patch decoded so far, and the patches' bytes being filled.
        std::vector<std::int32_t> rows;
        std::vector<std::vector<std::uint8_t>> bytes;
        std::int64_t pixels = 0;
    };
    /// Decodes the part's bands into `pending`; the refusal when one is bad.
    static std::optional<PanelContentStatus> fill(Pending& pending, const remote::PanelContentPart& part);

    std::map<PanelId, Pending> pending_;
    bool statusItems_ = false;
};

}  // namespace kestrune::sim
