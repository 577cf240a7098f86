#pragma once

// Small helpers the overview's entry, frame loop, navigation, settle report
// and exit share: where each window is really drawn, read back from its
// container's transform; transform comparison with tolerances; overlap
// counting; the window nearest the view's middle; the camera that shows one
// window at full size where it stands. All but the read-back are pure.
// Rectangles are global top-left. Main thread.

#include "Kestrune/ZoomOverview/ZoomSession.hpp"
#include "KestruneRules/Geometry/AffineTransform.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Zoom/ZoomOverview.hpp"
#include "Platform/Host/Identifiers.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>

namespace kestrune {

class SpaceMover;
class TileHostRegistry;

/// One window whose container transform is to be read back.
struct ZoomObservedRead {
    std::uint32_t wid = 0;
    /// The container Space hosting the window.
    SpaceId space = 0;
    /// The untransformed origin.
    Point native;
    Size size;
    friend bool operator==(const ZoomObservedRead&, const ZoomObservedRead&) = default;
};

/// Window → where it is drawn: its native frame mapped back through the
/// container transform. A read that fails, or whose x scale is not positive
/// and finite, gives nothing; a later read of an id replaces an earlier one.
/// Empty without the runtime's message-send entry point.
std::map<std::uint32_t, Rect> observedZoomFrames(SpaceMover& mover, std::span<const ZoomObservedRead> reads);

/// The read of a saved window whose tile host still sits in the saved
/// Space: the saved origin and the host's native size.
std::optional<ZoomObservedRead> zoomObservedRead(const ZoomSession::Saved& saved, const TileHostRegistry& hosts);

/// "%.1f,%.1f", or "none".
std::string formatZoomPoint(const std::optional<Point>& point);

/// a, b, c and d within 0.001, tx and ty within 0.05 pt.
bool zoomTransformsMatch(const AffineTransform& lhs, const AffineTransform& rhs);

/// Pairs whose drawn rectangles meet in more than 1 pt both ways.
int zoomOverlapCount(std::span<const ZoomOverview::Placed> placed);

/// The placed item (hidden ones left out) whose centre is nearest the
/// visible frame's centre; the earliest wins ties.
std::optional<std::uint32_t> zoomItemNearestCenter(const ZoomSession& session);

/// The clamped scale-1 camera holding the window's centre where it is drawn
/// now; the hidden items are searched too.
std::optional<ZoomOverview::Camera> zoomCamera(std::uint32_t holding, const ZoomSession& session);

}  // namespace kestrune
