#pragma once

// The zoom overview's pure geometry: the board of every window of a desktop,
// the unfold blend that pulls lanes apart and opens stacks as the camera zooms
// out, the camera that maps board points to the screen, the placement the
// overlay draws and hit-tests, the camera's motion (anchoring, zoom, clamping,
// easing) and the keyboard's labels and neighbour search.
//
// Rectangles follow Geometry.hpp: the null rectangle stands for none, disjoint
// intersections are null, unions ignore null operands, containment is
// half-open. The visible frame is always the display's visible frame in
// screen coordinates, the area the board is drawn into.

#include "KestruneRules/Geometry/AffineTransform.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "KestruneRules/Geometry/Vector.hpp"
#include "KestruneRules/Lanes/LaneID.hpp"
#include "KestruneRules/Stack/StackID.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrune {

struct ZoomOverview {
    // Board, camera and placement.

    /// Margin callers fit the board into a display's visible frame with.
    static constexpr double margin = 40;
    /// The title bar's button cluster at scale 1.
    static constexpr Size trafficLights{78, 28};

    /// A window's place in a vertical stack column, in board coordinates.
    struct Column {
        /// The part of the column visible on the board.
        Rect viewport;
        /// How far the content is scrolled (0: its top at the viewport's top).
        double offset = 0;
        /// Height of the whole content.
        double content = 0;
        /// None when the column belongs to no stack record.
        std::optional<StackID> stack;
        friend bool operator==(const Column&, const Column&) = default;
    };

    /// One window handed to the board.
    struct Item {
        std::uint32_t id = 0;
        LaneID lane;
        /// The window's frame on the desktop's canvas (unfold 0).
        Rect board;
        /// Set for a window inside a vertical stack.
        std::optional<Column> column;
        /// How far the window's lane moves sideways when fully unfolded.
        double laneOffset = 0;
        friend bool operator==(const Item&, const Item&) = default;
    };

    /// Where one item is at a given unfold.
    struct Rects {
        Rect frame;
        /// The visible part; none when less than 1 pt remains in either direction.
        std::optional<Rect> shown;
        friend bool operator==(const Rects&, const Rects&) = default;
    };

    /// A stack column as drawn at a given unfold.
    struct ColumnAt {
        StackID stack;
        Rect viewport;
        double offset = 0;
        double content = 0;
        friend bool operator==(const ColumnAt&, const ColumnAt&) = default;
    };

    /// The windows of a desktop fitted to a visible frame. Made only by `init`,
    /// so its fit scale is always positive and finite.
    class Board {
    public:
        /// Fails when no item shows at unfold 1, the unfolded board has no area,
        /// the visible frame is not finite, or the fit scale is not positive and finite.
        static std::optional<Board> init(std::vector<Item> items, double gap, const Rect& visible, double margin);
        /// No items, no gap, fit scale 1: what an overview holds before its entry builds a board.
        static Board empty() { return Board({}, 0, 1); }

        const std::vector<Item>& items() const { return items_; }
        /// Least vertical gap between separated lanes.
        double gap() const { return gap_; }
        /// The largest scale, at most 1, at which the unfolded board fits the visible frame.
        double fitScale() const { return fitScale_; }

        /// The unfolded board already fits at scale 1.
        bool fits() const;
        /// 0 at scale 1, 1 at the fit scale and below; always 1 for a board that fits.
        double unfold(double scale) const;
        /// Between the fit scale and 1; NaN gives the fit scale.
        double clampScale(double scale) const;
        /// One per item, in item order.
        std::vector<Rects> rects(double unfold) const;
        /// One per stack, from its first item.
        std::vector<ColumnAt> columns(double unfold) const;
        /// Union of the shown rectangles; null when nothing shows.
        Rect bounds(double unfold) const;

        friend bool operator==(const Board&, const Board&) = default;

    private:
        Board(std::vector<Item> items, double gap, double fitScale)
            : items_(std::move(items)), gap_(gap), fitScale_(fitScale) {}

        std::vector<Item> items_;
        double gap_ = 0;
        double fitScale_ = 1;
    };

    /// A board point p is drawn at visible.min + scale × (p − origin).
    struct Camera {
        /// Screen points per board point.
        double scale = 1;
        /// The board point at the visible frame's top-left corner.
        Point origin;

        Point boardPoint(Point screen, const Rect& visible) const;
        Point draw(Point board, const Rect& visible) const;
        /// Null for the null rectangle.
        Rect draw(const Rect& board, const Rect& visible) const;
        /// Scale 1 at the rectangle's origin: board points are the visible frame's screen points.
        static Camera home(const Rect& rect);

        friend bool operator==(const Camera&, const Camera&) = default;
    };

    /// An item as drawn.
    struct Placed {
        std::uint32_t id = 0;
        LaneID lane;
        /// The shown part on screen; null for a hidden item.
        Rect drawn;
        /// The whole window on screen.
        Rect frame;

        Placed() = default;
        /// Without a frame, the drawn rectangle is the frame.
        Placed(std::uint32_t id, LaneID lane, const Rect& drawn, std::optional<Rect> frame = std::nullopt)
            : id(id), lane(std::move(lane)), drawn(drawn), frame(frame.value_or(drawn)) {}

        friend bool operator==(const Placed&, const Placed&) = default;
    };

    struct Layout {
        double scale = 1;
        double unfold = 0;
        /// Union of the shown rectangles in board coordinates; null when nothing shows.
        Rect board = Rect::null();
        /// Items with a shown part, in item order.
        std::vector<Placed> items;
        /// Items with nothing shown, in item order.
        std::vector<Placed> hidden;

        /// The drawn rectangle of the first shown item with the id; hidden items are not searched.
        std::optional<Rect> rect(std::uint32_t id) const;

        friend bool operator==(const Layout&, const Layout&) = default;
    };

    /// The items with every lane moved below the one above it, lane offsets cleared.
    static std::vector<Item> separatingLanes(std::span<const Item> items, double gap);
    /// The unfolded board centred in the visible frame at the fit scale.
    static Camera fitCamera(const Board& board, const Rect& visible);
    static Layout place(const Board& board, const Camera& camera, const Rect& visible);
    /// The items with no lane gap, fitted and placed; none when they make no board.
    static std::optional<Layout> layout(std::vector<Item> items, const Rect& visible, double margin);
    /// The later of overlapping items wins.
    static std::optional<std::uint32_t> hit(Point screen, std::span<const Placed> placed);
    /// The container transform that shows a window whose real top-left corner is
    /// `nativeOrigin` at `drawnOrigin`, scaled by `scale`.
    static AffineTransform transform(Point nativeOrigin, Point drawnOrigin, double scale);
    static Rect trafficLightRect(const Rect& drawn, double scale);
    /// A jump-label badge 6 pt inside the drawn window's top-left corner.
    static Rect badgeRect(const Rect& drawn, Size size);

    // The camera's motion.

    /// Fraction of the visible frame the board keeps covering on each axis.
    static constexpr double keepOnScreen = 0.25;
    /// Unfold above which a held camera blends toward the centred fit view.
    static constexpr double fitBlendStart = 0.75;
    /// Zoom factor of one wheel notch.
    static constexpr double wheelStep = 1.25;
    /// Precise scroll distance that zooms by a factor of e.
    static constexpr double pointsPerE = 200;

    /// What the pointer holds on the board.
    struct Anchor {
        /// None over empty board.
        std::optional<std::uint32_t> window;
        /// With a window: the held board point from the top-left corner of the
        /// window's whole frame; without: the held board point itself.
        Point offset;
        /// The screen point the anchor must stay under.
        Point point;
        friend bool operator==(const Anchor&, const Anchor&) = default;
    };

    /// A spring's state after one step.
    struct Eased {
        double value = 0;
        double velocity = 0;
        friend bool operator==(const Eased&, const Eased&) = default;
    };

    /// Drags the board with the pointer; no clamping. A coordinate the vector
    /// would move by a non-finite amount stays where it is.
    static Camera pan(const Camera& camera, Vector by);
    static Anchor anchor(Point at, const Camera& camera, const Board& board, const Rect& visible);
    /// The anchored point is still within 1 pt of the pointer.
    static bool stillUnder(const Anchor& anchor, Point at, const Camera& camera, const Board& board,
                           const Rect& visible);
    /// The camera at the (clamped) scale that keeps the anchor under its point,
    /// gliding into the centred board past `fitBlendStart`.
    static Camera camera(const Anchor& holding, double at, const Board& board, const Rect& visible);
    /// Callers clamp the result.
    static Camera zoom(const Camera& camera, Point about, double to, const Board& board, const Rect& visible);
    /// Keeps at least `keepOnScreen` of the visible frame covered by the board (or
    /// the whole board when it is smaller on screen); a non-finite origin is brought inside.
    static Camera clamp(const Camera& camera, const Board& board, const Rect& visible);
    /// One step of a critically damped spring; no speed limit.
    static Eased ease(double value, double velocity, double to, double dt, double smoothTime);
    /// The board origin's screen position moves in step with the scale.
    static Camera interpolate(const Camera& from, const Camera& to, double scale);
    /// The natural logarithm of a zoom factor.
    static double wheelZoom(double dominant, bool precise, double direction);

    // Keyboard labels and neighbours.

    /// The label alphabet: home row, top row, bottom row, then the digits 1…9, 0.
    static constexpr std::array<std::string_view, 36> jumpKeys{
        "A", "S", "D", "F", "G", "H", "J", "K", "L", "Q", "W", "E", "R", "T", "Y", "U", "I", "O",
        "P", "Z", "X", "C", "V", "B", "N", "M", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};

    enum class Direction { left, right, up, down };

    /// How far a window's centre may fall short of the source's edge and still lie beyond it.
    static constexpr double alongSlack = 2.0;

    struct JumpLabel {
        std::uint32_t id = 0;
        std::string key;
        friend bool operator==(const JumpLabel&, const JumpLabel&) = default;
    };

    /// The windows paired in order with `jumpKeys`; windows past the alphabet get none.
    static std::vector<JumpLabel> jumpLabels(std::span<const std::uint32_t> windows);
    /// The nearest placed window in the direction, preferring the source's lane.
    static std::optional<std::uint32_t> neighbor(std::uint32_t of, Direction direction,
                                                 std::span<const Placed> in);
};

}  // namespace kestrune
