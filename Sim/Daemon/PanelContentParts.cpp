/*
 * Gathers the parts of a panel's content into one Pending per panel and passes the whole on when
 * the last part is in. take matches a part to the pending content or starts a new one, fill
 * decodes the part's bands into the patches' buffers, and nextPart keeps the parts in order. A
 * refusal once the entry exists erases it, so the sender has to begin again at part 0.
 */
#include "Sim/Daemon/PanelContentParts.hpp"

#include <memory>

namespace kestrune::sim {

namespace {

// Leaves out the part number and the bands, which differ from part to part of one content.
bool sameContent(const remote::PanelContentPart& a, const remote::PanelContentPart& b) {
    return a.generation == b.generation && a.pixelWidth == b.pixelWidth && a.pixelHeight == b.pixelHeight &&
           a.scale == b.scale && a.patchCount == b.patchCount && a.parts == b.parts;
}

}  // namespace

std::optional<PanelContentStatus> PanelContentParts::fill(Pending& pending, const remote::PanelContentPart& part) {
    std::int64_t partPixels = 0;
    for (const auto& band : part.bands) {
        // Widened to 64 bits, so the products below are taken in 64 bits before they are held
        // against the limits.
        const std::int64_t width = band.width;
        if (band.rows <= 0 || width <= 0 || band.height <= 0) return PanelContentStatus::badContent;
        partPixels += width * band.rows;
        if (partPixels > remote::PanelContentWire::partPixels) return PanelContentStatus::badContent;
        // Patches arrive in order, each from its first row on.
        const std::size_t index = band.patch;
        // With two patches begun, index 2 begins a third and index 1 goes on with the second; 0 or
        // 3 is refused.
        if (index == pending.bytes.size()) {
            if (band.firstRow != 0 || index >= pending.header.patchCount) return PanelContentStatus::badContent;
            PanelContentPatch shape{band.x, band.y, band.width, band.height, nullptr};
            if (band.x < 0 || band.y < 0 || std::int64_t{band.x} + band.width > pending.header.pixelWidth ||
                std::int64_t{band.y} + band.height > pending.header.pixelHeight)
                return PanelContentStatus::badContent;
            // Counts the whole patch when its first band arrives, and before its buffer is made:
            // one row of a 100 by 50 patch adds 5000 pixels.
            pending.pixels += width * band.height;
            if (pending.pixels > PanelContentLimits::maxPixels) return PanelContentStatus::overLimit;
            pending.content.patches.push_back(shape);
            pending.rows.push_back(0);
            pending.bytes.emplace_back(static_cast<std::size_t>(width * band.height * 4));
        } else if (index + 1 != pending.bytes.size()) {
            return PanelContentStatus::badContent;
        }
        const PanelContentPatch& patch = pending.content.patches[index];
        // A band has to start where the last one ended, so rows neither overlap nor are skipped,
        // and has to fit in the rows left; the span below relies on both. In a patch 10 wide,
        // firstRow 2 and 3 rows give bytes 80 to 199.
        if (band.x != patch.x || band.y != patch.y || band.width != patch.width || band.height != patch.height ||
            band.firstRow != pending.rows[index] || band.rows > patch.height - band.firstRow)
            return PanelContentStatus::badContent;
        const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
        std::span<std::uint8_t> target(pending.bytes[index].data() + static_cast<std::size_t>(band.firstRow) * rowBytes,
                                       static_cast<std::size_t>(band.rows) * rowBytes);
        if (!remote::PanelContentWire::decodeRuns(band.coded, target)) return PanelContentStatus::badContent;
        pending.rows[index] += band.rows;
    }
    return std::nullopt;
}

PanelContentStatus PanelContentParts::take(Panels& panels, World& world, const Caller& caller, PanelId panel,
                                           const remote::PanelContentPart& part) {
    auto found = pending_.find(panel);
    if (found != pending_.end() && !sameContent(found->second.header, part)) {
        PlatformCall call(world, caller, "panel.contentDropped", {},
                          {std::to_string(panel), std::to_string(found->second.header.generation),
                           std::to_string(found->second.nextPart) + " of " +
                               std::to_string(found->second.header.parts) + " parts"});
        call.finish("dropped");
        pending_.erase(found);
        found = pending_.end();
    }
    if (found == pending_.end()) {
        if (part.part != 0) return PanelContentStatus::badContent;
        // The surface's own checks come before anything is made for it.
        PanelContent shell{part.generation, part.pixelWidth, part.pixelHeight, part.scale, {}};
        if (const auto refused = checkPanelContent(shell)) return *refused;
        if (part.parts == 0 || part.patchCount > PanelContentLimits::maxPixels) return PanelContentStatus::badContent;
        Pending pending;
        pending.header = part;
        // The header is kept to compare later parts with, which needs no bands.
        pending.header.bands.clear();
        pending.content = std::move(shell);
        found = pending_.emplace(panel, std::move(pending)).first;
    }
    Pending& pending = found->second;
    // Also catches a part sent twice: it matches the header, but nextPart has moved on.
    if (part.part != pending.nextPart) {
        pending_.erase(found);
        return PanelContentStatus::badContent;
    }
    if (const auto refused = fill(pending, part)) {
        pending_.erase(found);
        return *refused;
    }
    ++pending.nextPart;
    if (pending.nextPart < pending.header.parts) return PanelContentStatus::accepted;

    // The last part: every patch whole, then the content as one.
    Pending done = std::move(pending);
    // `pending` refers into the entry erased here; from now on only `done` may be used.
    pending_.erase(found);
    if (done.bytes.size() != done.header.patchCount) return PanelContentStatus::badContent;
    for (std::size_t i = 0; i < done.bytes.size(); ++i) {
        // fill lets a new patch begin while the one before still lacks rows, so that gap is caught
        // here.
        if (done.rows[i] != done.content.patches[i].height) return PanelContentStatus::badContent;
        done.content.patches[i].bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(done.bytes[i]));
    }
    return statusItems_ ? panels.setStatusItemContent(panel, done.content) : panels.setContent(panel, done.content);
}

}  // namespace kestrune::sim
