#pragma once

// The retained view tree: plain nodes that a view's build function returns on
// every rebuild. A node's `id` is its identity across rebuilds: hover, pointer
// capture, animations and change watches are keyed on it, so two nodes of one
// tree that carry state need ids that differ.

#include "Kestrune/Views/ViewAccessibility.hpp"
#include "Kestrune/Views/ViewMaterial.hpp"
#include "Kestrune/Views/ViewMenu.hpp"
#include "Kestrune/Views/ViewPathList.hpp"
#include "Kestrune/Views/ViewVisualEffect.hpp"
#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Graphics/InputEvents.hpp"
#include "Platform/Panels/PanelEvent.hpp"
#include "Platform/Process/AccentColor.hpp"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune {

/// A colour of the views: the platform's sRGB colour.
using ViewColor = SRGBColor;

inline ViewColor withOpacity(ViewColor colour, double opacity) {
    colour.alpha *= opacity;
    return colour;
}

enum class FontWeight { regular, medium, semibold, bold };

/// The system font's design, kept in the tree; drawn with the one family
/// TextSystem has.
enum class TextDesign { standard, rounded, monospaced };

/// One run of a text: runs are laid out as one line, each in its own font.
struct TextRun {
    std::string text;
    double size = 13;
    FontWeight weight = FontWeight::regular;
    /// Raises the run above the baseline (points).
    double baselineOffset = 0;
    TextDesign design = TextDesign::standard;
    /// Digits of equal width.
    bool monospacedDigits = false;
    /// Extra space after each character (points).
    double tracking = 0;
    /// The system font's italic (the family's oblique face).
    bool italic = false;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

/// A one-line text, cut at the tail with an ellipsis when wider than `maxWidth`;
/// with `wraps`, broken into lines `maxWidth` wide instead, at most `lineLimit`
/// of them (none: as many as it takes), the last cut with an ellipsis.
struct ViewText {
    std::vector<TextRun> runs;
    std::optional<double> maxWidth;
    bool wraps = false;
    std::optional<int> lineLimit = std::nullopt;
    /// Newlines break the text into lines, each centred on the widest.
    bool centredLines = false;
    /// A one-line text too wide is cut in the middle, equal halves kept
    /// around the ellipsis, rather than at the tail.
    bool truncatesMiddle = false;
    friend bool operator==(const ViewText&, const ViewText&) = default;
};

enum class ShapeKind { capsule, roundedRect, circle };

/// A background or overlay shape filling the node's frame.
struct ViewShape {
    ShapeKind kind = ShapeKind::capsule;
    double cornerRadius = 0;
    std::optional<ViewColor> fill;
    std::optional<ViewColor> stroke;
    /// Drawn inside the edge.
    double strokeWidth = 0;
    std::vector<double> dash;
    double opacity = 1;
    /// Drawn under `fill`, in the shape.
    std::optional<ViewMaterial> material = std::nullopt;
    /// A rounded rectangle's own radius at each corner (top-leading,
    /// top-trailing, bottom-trailing, bottom-leading) in place of `cornerRadius`.
    std::optional<std::array<double, 4>> cornerRadii = std::nullopt;
    /// The platform's continuous (smoothed) corners; drawn here as circular ones.
    bool continuousCorners = false;
    friend bool operator==(const ViewShape&, const ViewShape&) = default;
};

/// A blurred copy of the node's outline under it.
struct ViewShadow {
    ViewColor colour{0, 0, 0, 0};
    double radius = 0;
    double x = 0;
    double y = 0;
    friend bool operator==(const ViewShadow&, const ViewShadow&) = default;
};

/// Shows only a band of the node `thickness` deep from one of its edges.
struct ViewMask {
    enum class Edge { leading, trailing, top, bottom } edge = Edge::leading;
    double thickness = 0;
    friend bool operator==(const ViewMask&, const ViewMask&) = default;
};

struct EdgeInsets {
    double top = 0;
    double leading = 0;
    double bottom = 0;
    double trailing = 0;
    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

/// A timing curve for a value-keyed animation.
struct ViewAnimation {
    enum class Curve { linear, easeOut, spring, easeInOut } curve = Curve::easeOut;
    /// The curve's length; for a spring, its response.
    double duration = 0.12;
    /// A spring's damping fraction (1: no overshoot).
    double dampingFraction = 1;
    /// Seconds before the animation starts.
    double delay = 0;
    friend bool operator==(const ViewAnimation&, const ViewAnimation&) = default;
};

/// Runs `action` when `value` differs from the value the same node and key
/// held at the previous rebuild; never for the first value.
struct ChangeWatch {
    std::string key;
    std::string value;
    std::function<void()> action;
};

struct ViewPhasePop;

/// What a press on a button does for its window's keys: Return (and keypad
/// Enter) presses the default button, Escape the cancel button.
enum class ViewKeyRole { none, defaultAction, cancelAction };

/// A node that takes keyboard focus in its window (ViewFocusChain): whether
/// its owner wants it focused now (a two-way focus binding as built), what
/// it is told when the chain gives or takes its focus, and the key events it
/// gets while focused, answering whether it took each.
struct ViewFocusable {
    bool focused = false;
    std::function<void(bool)> onFocusChange;
    std::function<bool(const PanelEvent&)> onKey;
    /// A key it takes changes nothing its tree is built from (what its
    /// callbacks change, its owner builds again): the window builds nothing
    /// after one.
    bool keyKeepsTree = false;
    /// The platform's focus ring around its bounds while it is its key
    /// window's first responder; for a z-stack of fixed width and height.
    bool focusRing = false;
    /// It asks for the focus itself each time it comes into its window's
    /// tree or is enabled again, on a later main-queue turn
    /// (ViewFocusChain::requestFocus), not as it is built.
    bool asksForFocus = false;
};

/// A notification a node hears while it is in the tree: the host subscribes
/// when the node's id comes in and drops the subscription when it leaves.
struct ViewObservation {
    /// Where it is posted: the workspace's centre (which also carries the
    /// program's own activation and hide) or the process's default centre.
    enum class Center { workspace, defaultCenter };
    std::string name;
    std::function<void()> action;
    Center center = Center::workspace;
};

/// Where a drag's locations are measured: from the node's own top-left
/// corner, the panel content's, or that of the nearest enclosing node that
/// names the drag's `spaceName` (the panel content's when none does).
enum class CoordinateSpace { local, global, named };

/// A drag's reports, in its coordinate space.
struct ViewDragValue {
    Point startLocation;
    Point location;
    Size translation;
    friend bool operator==(const ViewDragValue&, const ViewDragValue&) = default;
};

/// A drag gesture. It keeps the pointer from the press to the release, also
/// outside the panel; it is cancelled (`onCancelled` in place of `onEnded`)
/// when its node leaves the tree or its host cancels gestures.
struct ViewDrag {
    /// How far the pointer moves before the first change; 0: at the press.
    double minimumDistance = 0;
    CoordinateSpace space = CoordinateSpace::local;
    std::string spaceName;
    /// Takes the press before any drag of the node's descendants and of the
    /// nodes it lies over, as an overlay's gesture attached with high priority.
    bool highPriority = false;
    /// The drag's first change, just before its first `onChanged`.
    std::function<void(const ViewDragValue&)> onBegan;
    std::function<void(const ViewDragValue&)> onChanged;
    std::function<void(const ViewDragValue&)> onEnded;
    std::function<void()> onCancelled;
    /// Gesture-scoped state goes back to rest: after `onEnded` or `onCancelled`, before the rebuild.
    std::function<void()> onReset;
};

/// How a node comes into the tree after the first build: faded in and
/// scaled up about its centre from `fromScale`.
struct ViewTransition {
    double fromScale = 0.4;
    ViewAnimation animation;
    friend bool operator==(const ViewTransition&, const ViewTransition&) = default;
};

/// A subtree drawn and hit scaled about its top-leading corner, then moved.
struct ViewScaleOffset {
    double scale = 1;
    Point offset;
    friend bool operator==(const ViewScaleOffset&, const ViewScaleOffset&) = default;
};

/// Shows a node through a linear gradient of opacity across its height (or
/// its width): clear at the edge, opaque `leading` points in from the top
/// (leading) edge and `trailing` points in from the bottom (trailing) one.
struct ViewGradientMask {
    bool horizontal = false;
    double leading = 0;
    double trailing = 0;
    friend bool operator==(const ViewGradientMask&, const ViewGradientMask&) = default;
};

/// A look drawn again on a period without a rebuild: from the update in
/// which the node's id comes into the tree, at each tick `period` seconds
/// apart, the node shows at its opacity times `opacityAt` of the tick's
/// wall-clock time (Unix seconds).
struct ViewTimeline {
    double period = 1;
    std::function<double(double wallSeconds)> opacityAt;
};

/// Asks the host to scroll the vertical scroll view carrying it so that the
/// node of id `target` it holds has its centre at the view's centre (as near
/// as the content's ends allow), once for each new `serial`: at once, or
/// eased with `animation`. A target it does not hold scrolls nothing.
struct ViewScrollRequest {
    std::string target;
    std::uint64_t serial = 0;
    std::optional<ViewAnimation> animation;
};

struct ViewNode {
    enum class Kind {
        hstack,
        vstack,
        zstack,
        /// Adaptive columns of at least `gridMinimum` wide, `spacing` apart.
        grid,
        text,
        /// A fixed-size empty box (`minWidth` × `minHeight`).
        box,
        /// A system symbol (`symbol`) of `symbolSize` points, as a glyph.
        symbol,
        /// An image (`image`), `minWidth` × `minHeight`.
        image,
        /// Takes what a stack leaves over, at least `minWidth` (or `minHeight`).
        spacer,
    };
    Kind kind = Kind::hstack;
    std::string id;
    std::vector<ViewNode> children;
    double spacing = 0;
    double gridMinimum = 0;
    EdgeInsets padding;
    double minWidth = 0;
    double minHeight = 0;
    /// Takes the full width offered, its content leading-aligned.
    bool fillsWidth = false;
    /// In a stack or z-stack: takes the height its parent leaves over (a
    /// vertical stack shares it among such children).
    bool fillsHeight = false;
    /// Where a z-stack places its children: centred, or at its top-leading
    /// corner; a vertical stack aligned top-leading puts its children at its
    /// leading edge.
    enum class Alignment { center, topLeading };
    Alignment alignment = Alignment::center;
    /// Moves the node down (points) without changing its layout.
    double offsetY = 0;
    /// In a z-stack: placed at this frame from the parent's top-left corner
    /// instead of by the alignment, and left out of the parent's size. It may
    /// reach past the parent; the panel clips.
    std::optional<Rect> placedAt;
    std::optional<ViewText> text;
    /// Text colour, inherited by the node's descendants.
    std::optional<ViewColor> foreground;
    /// A material filling the frame under the backgrounds; its hit test
    /// answers this node.
    std::optional<ViewVisualEffect> visualEffect;
    std::vector<ViewShape> backgrounds;
    std::vector<ViewShape> overlays;
    /// Clips the node's drawing (backgrounds and overlays included) to this
    /// shape over its frame, antialiased.
    std::optional<ViewShape> clipShape;
    double opacity = 1;
    /// Scale around the frame's centre; drawing only, the layout keeps the frame.
    double scale = 1;
    /// Animates changes of `scale`; absent: changes show at once.
    std::optional<ViewAnimation> scaleAnimation;
    /// Moves a node placed by `placedAt` along x (points), its frame included.
    double shiftX = 0;
    /// Eases the drawing from the shift last shown to a new `shiftX`; absent: at once.
    std::optional<ViewAnimation> shiftAnimation;
    std::string helpText;

    // Gestures. The innermost node under the pointer that has a handler wins.
    std::function<void()> onTap;
    /// The release of a double click's second press (click count 2) that
    /// never began a drag; a single click stays a tap.
    std::function<void()> onDoubleTap;
    std::function<void(bool)> onHover;
    /// Built when the menu opens, from the model as it is then.
    std::function<ViewMenu()> contextMenu;
    /// The innermost node under a press with a drag, a tap or a window drag
    /// takes it: an ancestor's drag runs only from where no child handles one.
    std::optional<ViewDrag> drag;
    /// Runs after the update in which a node of this id came into the tree.
    std::function<void()> onAppear;
    /// A press here that moves starts dragging this window (a window chip).
    std::optional<std::uint32_t> dragsWindow;
    /// Publishes the node's frame upwards under a preference key, at an integer key.
    std::optional<std::pair<std::string, std::int64_t>> publishesBounds;
    std::vector<ChangeWatch> watches;

    // Overlays: frames, symbols, images, accessibility, hover moves and phases.
    /// Fixed frame sizes, the content centred in them; a maximum width.
    std::optional<double> fixedWidth;
    std::optional<double> fixedHeight;
    std::optional<double> maxWidth;
    /// Takes its ideal height whatever it is offered.
    bool fixedVerticalSize = false;
    std::string symbol;
    double symbolSize = 13;
    FontWeight symbolWeight = FontWeight::medium;
    /// Premultiplied ARGB words, `imageWidth` × `imageHeight` pixels.
    std::shared_ptr<const std::vector<std::uint32_t>> image;
    int imageWidth = 0;
    int imageHeight = 0;
    /// The node's own drawing for the size it was given, over its backgrounds.
    std::function<ViewPathList(Size)> paths;
    ViewAccessibility accessibility;
    /// Named actions assistive software offers on the node.
    std::vector<std::pair<std::string, std::function<void()>>> accessibilityActions;
    /// False: clicks pass through the node and its children to what lies behind.
    bool allowsHitTesting = true;
    /// Every pointer move over the node: the screen location (bottom-left) and
    /// the distance to its nearer edge, left and right with `moveHorizontal`,
    /// else top and bottom.
    std::function<void(Point screen, double distance)> onMove;
    bool moveHorizontal = true;
    /// onMove changes nothing the tree is built from (it reports outwards, or
    /// tells again what it told before): a move that enters and leaves no
    /// node and reaches only such handlers builds nothing again.
    bool moveKeepsTree = false;
    /// onHover is also told, after each layout, whether the pointer rests on
    /// the node (when that differs from what it was told last).
    bool hoverTracksLayout = false;
    std::shared_ptr<const ViewPhasePop> phasePop;

    /// Drawing and hit order among siblings: higher on top, ties in order.
    double zIndex = 0;
    std::optional<ViewShadow> shadow;
    std::optional<ViewMask> mask;
    /// Names this node's frame as a coordinate space for drags inside it.
    std::string coordinateSpace;
    /// The system pointer while the pointer moves over the node or drags it.
    std::optional<CursorKind> cursor;
    /// A context-menu press (a right press, or a left one with Control) inside
    /// the node, before any menu is built; the node takes no click for it.
    std::function<void()> onMenuOpen;
    /// The node took a left press for its tap (true), and the press ended,
    /// whether by a release or by a drag taking it over (false): a button's
    /// pressed look.
    std::function<void(bool)> onPressChange;
    /// Draws the image smoothed when scaled (else nearest pixel).
    bool imageSmoothed = true;

    // Shapes, scrolling, priority and the location of a tap.
    /// The shape that takes hits inside the frame, for the node and all it
    /// holds: a circle answers only inside the circle the frame holds, a
    /// capsule inside its capsule, a rounded rectangle inside its rounded
    /// outline (`hitCornerRadii`); none: the whole frame.
    std::optional<ShapeKind> hitShape;
    /// A rounded hit shape's radius at each corner (top-leading, top-trailing,
    /// bottom-trailing, bottom-leading), clamped as drawn.
    std::array<double, 4> hitCornerRadii{};
    /// A tap with its location in the node's own space (top-left origin);
    /// a node with both runs this one.
    std::function<void(Point)> onTapAt;
    /// A horizontal scroll view: its one child at its ideal width, drawn and
    /// taking hits only inside this node's frame, scrolled by the wheel and
    /// trackpad events over it (the host keeps the offset by id).
    bool scrollsHorizontally = false;
    /// The scroll view's offset as the host last set it (points from the content's leading edge).
    double contentOffsetX = 0;
    /// In a row: takes a share of what the row leaves over, as a spacer does,
    /// its children placed inside it.
    bool sharesRowSpace = false;
    /// In a row offered less than its children want: the children of the
    /// lowest priority keep their ideal widths, a scroll view of a higher
    /// one takes what is left.
    double layoutPriority = 0;
    /// The action assistive software runs as the node's default (press).
    std::function<void()> accessibilityDefaultAction;

    // Chips and boards.
    /// Moves the node right (points) without changing its layout; hits follow.
    double offsetX = 0;
    /// An image's colour saturation (0: grey, 1: as it is).
    double imageSaturation = 1;
    /// The fade and scale a node of this id runs when it comes in.
    std::optional<ViewTransition> transition;
    /// Eases changes of the backgrounds' and overlays' colours and of
    /// `opacity` with this curve; absent: changes show at once.
    std::optional<ViewAnimation> styleAnimation;
    /// `clipShape` without antialiasing.
    bool clipAliased = false;
    /// The children drawn and hit through this scale and offset.
    std::optional<ViewScaleOffset> contentTransform;
    /// On a node with an id, eases its children's drawing and hits from the
    /// transform last shown to a new `contentTransform` given with it;
    /// absent: a change shows at once.
    std::optional<ViewAnimation> transformAnimation;

    // Windows of the program: lifecycle, subscriptions, controls and focus.
    /// Runs after the update in which the last node of this id left the tree.
    std::function<void()> onDisappear;
    /// Notifications heard on the main queue while the node is in the tree.
    std::vector<ViewObservation> observes;
    /// In a row: the children's first text baselines line up (a child
    /// without text aligns its bottom), in place of centring them.
    bool alignsFirstBaseline = false;
    /// Eases the drawing from the x offset last shown to a new `offsetX`;
    /// absent: at once. Hits follow the new offset at once.
    std::optional<ViewAnimation> offsetAnimation;
    /// A vertical scroll view: its one child at its ideal height across the
    /// node's width, moved up by the offset the host keeps by id, scrolled
    /// by the wheel and trackpad over it and by ViewHost::scrollTo.
    bool scrollsVertically = false;
    /// The vertical scroll view's offset as the host last set it.
    double contentOffsetY = 0;
    /// The first of the children whose ideal width fits the width offered
    /// is laid out, the last when none fits; the others are not in the tree.
    bool firstFittingChild = false;
    /// A left press opens this menu (a pop-up button's), built when it opens.
    std::function<ViewMenu()> popUpMenu;
    /// The role of this node's tap for its window's Return and Escape.
    ViewKeyRole keyRole = ViewKeyRole::none;
    std::optional<ViewFocusable> focusable;
    /// The node and all it holds take no click, drag, key or focus.
    bool disabled = false;
    /// A text node (with an id) whose characters the pointer selects and
    /// Copy takes (ViewTextSelection); with nothing selected it draws as any text.
    bool selectable = false;

    // Kept subtrees.
    /// A subtree its owner built at an earlier rebuild and hands in again
    /// while what it was built from stays the same, so it is neither built
    /// nor freed again: this node stands for it, measured, placed, drawn and
    /// hit as that node is. Made by `keptNode`, which copies what a parent's
    /// layout reads of its child; nothing else of this node is read. A kept
    /// subtree holds no scroll view (its offset could not be set in it).
    std::shared_ptr<const ViewNode> kept;

    // Fades, periodic looks and scroll requests.
    std::optional<ViewGradientMask> gradientMask;
    std::optional<ViewTimeline> timeline;
    /// On a vertical scroll view.
    std::optional<ViewScrollRequest> scrollRequest;
};

/// A node standing for `subtree`, a subtree kept from an earlier build.
inline ViewNode keptNode(std::shared_ptr<const ViewNode> subtree) {
    ViewNode node;
    if (!subtree) return node;
    node.kind = subtree->kind;
    node.placedAt = subtree->placedAt;
    node.shiftX = subtree->shiftX;
    node.zIndex = subtree->zIndex;
    node.fillsWidth = subtree->fillsWidth;
    node.fillsHeight = subtree->fillsHeight;
    node.sharesRowSpace = subtree->sharesRowSpace;
    node.layoutPriority = subtree->layoutPriority;
    node.kept = std::move(subtree);
    return node;
}

/// A node placed by the layout, with its frame in the root's coordinates
/// (points, top-left origin).
struct PlacedNode {
    const ViewNode* node = nullptr;
    Rect frame;
    std::vector<PlacedNode> children;
    /// The kept subtree `node` is, when it was handed in kept (`ViewNode::kept`).
    std::shared_ptr<const ViewNode> kept;
    /// A kept subtree a host's layout left unplaced, out of sight of the
    /// scroll view holding it: its frame only, no children
    /// (`ViewHost::childrenOf` places them when a reader needs them).
    bool deferred = false;
};

/// Frames published up the tree, merged: preference key -> key -> frame.
using ViewPreferences = std::map<std::string, std::map<std::int64_t, Rect>>;

}  // namespace kestrune
