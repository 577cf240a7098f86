#include "Kestrune/Views/ViewLayout.hpp"

#include "Kestrune/Views/ViewSymbols.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kestrune {

namespace {

/// The sizes measured during one layout, by node and width offered: a
/// stack measures its children to size itself and again to place them, and
/// each of them its own, so a deep tree measured its leaves many times over.
/// The tree stays as it is while it is laid out, so a node's address names it.
class MeasureMemo {
public:
    class Scope;
    static MeasureMemo* active() { return active_; }
    const Size* find(const ViewNode& node, std::optional<double> width) const {
        if (slots_.empty()) return nullptr;
        const std::uint64_t bits = bitsOf(width);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = slotOf(&node, bits) & mask; slots_[i].node; i = (i + 1) & mask)
            if (slots_[i].node == &node && slots_[i].width == bits) return &slots_[i].size;
        return nullptr;
    }
    /// The first size kept for a node and width stays.
    void keep(const ViewNode& node, std::optional<double> width, Size size) {
        if ((used_ + 1) * 2 > slots_.size()) grow();
        insert(Slot{&node, bitsOf(width), size});
    }
    /// What the host laying out keeps between its layouts; none for a plain layout.
    ViewLayout::Retained* retained() const { return retained_; }
    /// No width offered is a NaN no width is.
    static std::uint64_t bitsOf(std::optional<double> width) {
        return width ? std::bit_cast<std::uint64_t>(*width) : 0x7ff8dead0000beefull;
    }

private:
    /// An open-addressed table whose storage one layout hands to the next
    /// on its thread: a layout measures without allocating.
    struct Slot {
        const ViewNode* node = nullptr;
        std::uint64_t width = 0;
        Size size;
    };
    static std::size_t slotOf(const ViewNode* node, std::uint64_t width) {
        const std::uint64_t mixed =
            (reinterpret_cast<std::uintptr_t>(node) ^ (width * 0x9e3779b97f4a7c15ull)) * 0xff51afd7ed558ccdull;
        return static_cast<std::size_t>(mixed ^ (mixed >> 29));
    }
    void insert(const Slot& slot) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = slotOf(slot.node, slot.width) & mask;
        for (; slots_[i].node; i = (i + 1) & mask)
            if (slots_[i].node == slot.node && slots_[i].width == slot.width) return;
        slots_[i] = slot;
        ++used_;
    }
    void grow() {
        const std::size_t capacity = std::max<std::size_t>(64, slots_.size() * 2);
        std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(capacity));
        used_ = 0;
        for (const Slot& slot : old)
            if (slot.node) insert(slot);
    }
    static thread_local MeasureMemo* active_;
    static thread_local std::vector<Slot> spare_;
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
    ViewLayout::Retained* retained_ = nullptr;
};

thread_local MeasureMemo* MeasureMemo::active_ = nullptr;
thread_local std::vector<MeasureMemo::Slot> MeasureMemo::spare_;

/// Opens a memo for the layout under way (an inner layout shares the outer one's).
class MeasureMemo::Scope {
public:
    explicit Scope(ViewLayout::Retained* retained = nullptr) : owner_(active_ == nullptr) {
        memo_.retained_ = retained;
        if (owner_) {
            memo_.slots_ = std::move(spare_);
            active_ = &memo_;
        }
    }
    ~Scope() {
        if (!owner_) return;
        active_ = nullptr;
        if (memo_.used_ > 0) std::fill(memo_.slots_.begin(), memo_.slots_.end(), Slot{});
        spare_ = std::move(memo_.slots_);
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    MeasureMemo memo_;
    bool owner_;
};

/// Nothing in the subtree is read from the placed tree alone, nor draws
/// elsewhere than its frames and a margin: it may be left unplaced out of sight.
bool mayStayUnplaced(const ViewNode& node) {
    if (node.kept) return mayStayUnplaced(*node.kept);
    if (node.publishesBounds || node.hoverTracksLayout || node.timeline || node.phasePop || node.transition ||
        node.scaleAnimation || node.shiftAnimation || node.styleAnimation || node.offsetAnimation ||
        node.transformAnimation || node.contentTransform || node.scrollsVertically || node.scrollsHorizontally ||
        node.scrollRequest || node.keyRole != ViewKeyRole::none || node.scale != 1 || node.offsetX != 0 ||
        node.offsetY != 0)
        return false;
    if (node.focusable && (node.focusable->focused || node.focusable->asksForFocus)) return false;
    if (node.shadow && node.shadow->radius + std::max(std::abs(node.shadow->x), std::abs(node.shadow->y)) >
                           ViewLayout::sightMargin / 2)
        return false;
    return std::all_of(node.children.begin(), node.children.end(), [](const ViewNode& c) { return mayStayUnplaced(c); });
}

/// A node that draws its children elsewhere than their frames: what lies
/// in sight of a scroll view around it is not told by their frames.
bool movesChildren(const ViewNode& node) {
    return node.contentTransform || node.transformAnimation || node.scale != 1 || node.scaleAnimation ||
           node.shiftAnimation || node.offsetAnimation || node.transition || node.phasePop;
}

double horizontalPadding(const ViewNode& node) { return node.padding.leading + node.padding.trailing; }
double verticalPadding(const ViewNode& node) { return node.padding.top + node.padding.bottom; }

std::size_t gridColumns(const ViewNode& node, double width) {
    const double step = std::max(1.0, node.gridMinimum + node.spacing);
    const double fit = std::floor((width + node.spacing) / step);
    return static_cast<std::size_t>(std::clamp(fit, 1.0, static_cast<double>(std::max<std::size_t>(1, node.children.size()))));
}

double gridColumnWidth(const ViewNode& node, double width, std::size_t columns) {
    return std::max(0.0, (width - node.spacing * static_cast<double>(columns - 1)) / static_cast<double>(columns));
}

/// The child a first-fitting node lays out for the width offered inside its
/// padding: the first whose ideal width fits, the last when none does; with
/// no width offered, the first.
std::size_t fittingChild(const ViewNode& node, std::optional<double> inner, const TextSystem& text) {
    if (!inner) return 0;
    for (std::size_t i = 0; i + 1 < node.children.size(); ++i)
        if (ViewLayout::measure(node.children[i], std::nullopt, text).width <= *inner) return i;
    return node.children.empty() ? 0 : node.children.size() - 1;
}

/// The first text baseline of a node of this size, from its top; none for a
/// node that holds no text.
std::optional<double> firstBaseline(const ViewNode& node, std::optional<double> offered, const TextSystem& text) {
    if (node.kept) return firstBaseline(*node.kept, offered, text);
    std::optional<double> inner;
    if (offered) inner = std::max(0.0, *offered - horizontalPadding(node));
    switch (node.kind) {
        case ViewNode::Kind::text:
            if (!node.text) return std::nullopt;
            return node.padding.top + text.measure(*node.text).baseline;
        case ViewNode::Kind::vstack: {
            if (node.children.empty()) return std::nullopt;
            const auto first = firstBaseline(node.children.front(), inner, text);
            if (!first) return std::nullopt;
            return node.padding.top + *first;
        }
        case ViewNode::Kind::hstack:
        case ViewNode::Kind::zstack: {
            // The first child with text, where the stack centres it in its height.
            const double inside = ViewLayout::measure(node, offered, text).height - verticalPadding(node);
            const bool centred = node.kind == ViewNode::Kind::hstack || node.alignment == ViewNode::Alignment::center;
            for (const auto& child : node.children) {
                if (child.placedAt) continue;
                const auto found = firstBaseline(child, std::nullopt, text);
                if (!found) continue;
                const double top = centred ? (inside - ViewLayout::measure(child, std::nullopt, text).height) / 2 : 0;
                return node.padding.top + top + *found;
            }
            return std::nullopt;
        }
        default: return std::nullopt;
    }
}

/// A row's children lined up by their first baselines: each child's top,
/// from the row's inner top, and the row's height.
struct BaselineRow {
    std::vector<double> tops;
    double height = 0;
};

BaselineRow baselineRow(const ViewNode& node, const TextSystem& text) {
    BaselineRow row;
    // The children with text line up by their baselines; the others (a
    // slider, a switch) are centred on the row.
    double above = 0, below = 0, untexted = 0;
    std::vector<std::pair<std::optional<double>, double>> lines;
    for (const auto& child : node.children) {
        const Size s = ViewLayout::measure(child, std::nullopt, text);
        const auto baseline = firstBaseline(child, std::nullopt, text);
        lines.emplace_back(baseline, s.height);
        if (baseline) {
            above = std::max(above, *baseline);
            below = std::max(below, s.height - *baseline);
        } else {
            untexted = std::max(untexted, s.height);
        }
    }
    row.height = std::max(above + below, untexted);
    const double textTop = (row.height - above - below) / 2;
    for (const auto& [baseline, height] : lines)
        row.tops.push_back(baseline ? textTop + above - *baseline : (row.height - height) / 2);
    return row;
}

/// The size of the content, inside the padding.
/// A row's content: its children side by side at their ideal sizes.
Size rowContentSize(const ViewNode& node, double gaps, const TextSystem& text) {
    Size size;
    for (const auto& child : node.children) {
        const auto s = ViewLayout::measure(child, std::nullopt, text);
        size.width += s.width;
        size.height = std::max(size.height, s.height);
    }
    size.width += gaps;
    if (node.alignsFirstBaseline) size.height = baselineRow(node, text).height;
    return size;
}

Size contentSize(const ViewNode& node, std::optional<double> inner, const TextSystem& text) {
    Size size;
    const double gaps = node.children.empty() ? 0 : node.spacing * static_cast<double>(node.children.size() - 1);
    if (node.firstFittingChild) {
        if (node.children.empty()) return {};
        return ViewLayout::measure(node.children[fittingChild(node, inner, text)], inner, text);
    }
    if (node.scrollsVertically) {
        // Its ideal size is all of its content's; a frame or a share of a column holds it in.
        if (node.children.empty()) return {};
        return ViewLayout::measure(node.children.front(), inner, text);
    }
    switch (node.kind) {
        case ViewNode::Kind::text: {
            if (!node.text) return {};
            const auto metrics = text.measure(*node.text);
            return {metrics.width, metrics.height};
        }
        case ViewNode::Kind::box:
        case ViewNode::Kind::image:
        case ViewNode::Kind::spacer: return {};
        case ViewNode::Kind::symbol: {
            const auto metrics = text.measure(ViewSymbols::text(node));
            return {metrics.width, metrics.height};
        }
        case ViewNode::Kind::hstack: return rowContentSize(node, gaps, text);
        case ViewNode::Kind::vstack:
            for (const auto& child : node.children) {
                const auto s = ViewLayout::measure(child, inner, text);
                size.width = std::max(size.width, s.width);
                size.height += s.height;
            }
            size.height += gaps;
            return size;
        case ViewNode::Kind::zstack:
            for (const auto& child : node.children) {
                if (child.placedAt) continue;
                const auto s = ViewLayout::measure(child, inner, text);
                size.width = std::max(size.width, s.width);
                size.height = std::max(size.height, s.height);
            }
            return size;
        case ViewNode::Kind::grid: {
            if (node.children.empty()) return {};
            // With no width offered, a grid is one row.
            if (!inner) return rowContentSize(node, gaps, text);
            const auto columns = gridColumns(node, *inner);
            const double column = gridColumnWidth(node, *inner, columns);
            double rowHeight = 0;
            std::size_t rows = 0;
            for (std::size_t i = 0; i < node.children.size(); ++i) {
                rowHeight = std::max(rowHeight, ViewLayout::measure(node.children[i], column, text).height);
                if ((i + 1) % columns == 0 || i + 1 == node.children.size()) {
                    size.height += rowHeight;
                    rowHeight = 0;
                    ++rows;
                }
            }
            size.height += node.spacing * static_cast<double>(rows - 1);
            size.width = *inner;
            return size;
        }
    }
    return size;
}

}  // namespace

Size ViewLayout::measure(const ViewNode& node, std::optional<double> offeredWidth, const TextSystem& text) {
    MeasureMemo* memo = MeasureMemo::active();
    if (node.kept) {
        const ViewNode& kept = *node.kept;
        if ((kept.fixedWidth && kept.fixedHeight) || !memo || !memo->retained())
            return measure(kept, offeredWidth, text);
        // A kept subtree is what it was: its size at a width is kept with it.
        Retained::Entry& entry = memo->retained()->entry(node.kept);
        const std::uint64_t bits = MeasureMemo::bitsOf(offeredWidth);
        for (const auto& [width, size] : entry.sizes)
            if (width == bits) return size;
        const Size size = measure(kept, offeredWidth, text);
        // Entries stay where they are as others come in. One kept across a
        // resize is offered a new width at every step: the latest few stay.
        if (entry.sizes.size() >= Retained::keptWidths) entry.sizes.erase(entry.sizes.begin());
        entry.sizes.emplace_back(bits, size);
        return size;
    }
    // A frame fixed both ways is its size whatever it holds: what it holds is not measured.
    if (node.fixedWidth && node.fixedHeight) return {std::max(0.0, *node.fixedWidth), std::max(0.0, *node.fixedHeight)};
    if (memo)
        if (const Size* known = memo->find(node, offeredWidth)) return *known;
    const Size size = measureAnew(node, offeredWidth, text);
    if (memo) memo->keep(node, offeredWidth, size);
    return size;
}

Size ViewLayout::measureAnew(const ViewNode& node, std::optional<double> offeredWidth, const TextSystem& text) {
    std::optional<double> inner;
    if (offeredWidth) inner = std::max(0.0, *offeredWidth - horizontalPadding(node));
    Size size = contentSize(node, inner, text);
    // What shares a row's space asks for none of its own.
    if (node.sharesRowSpace) size.width = 0;
    size.width += horizontalPadding(node);
    size.height += verticalPadding(node);
    size.width = std::max(size.width, node.minWidth);
    size.height = std::max(size.height, node.minHeight);
    // A row whose scroll views can give way takes no more than it is offered.
    if (node.kind == ViewNode::Kind::hstack && offeredWidth && !node.scrollsHorizontally) {
        double lowest = 0;
        for (const auto& child : node.children) lowest = std::min(lowest, child.layoutPriority);
        double yielding = 0;
        for (const auto& child : node.children)
            if (child.scrollsHorizontally && child.layoutPriority > lowest)
                yielding += ViewLayout::measure(child, std::nullopt, text).width;
        if (yielding > 0) size.width = std::max(size.width - yielding, std::min(size.width, *offeredWidth));
    }
    if (node.fillsWidth && offeredWidth) size.width = std::max(size.width, *offeredWidth);
    if (node.maxWidth) size.width = std::min(size.width, std::max(0.0, *node.maxWidth));
    if (node.fixedWidth) size.width = std::max(0.0, *node.fixedWidth);
    if (node.fixedHeight) size.height = std::max(0.0, *node.fixedHeight);
    return size;
}

PlacedNode ViewLayout::place(const ViewNode& node, Rect frame, const TextSystem& text) {
    return placeIn(node, frame, text, std::nullopt);
}

PlacedNode ViewLayout::placeDeferred(const PlacedNode& deferred, const TextSystem& text) {
    if (!deferred.node) return deferred;
    const MeasureMemo::Scope memo;
    PlacedNode placed = place(*deferred.node, deferred.frame, text);
    placed.kept = deferred.kept;
    return placed;
}

PlacedNode ViewLayout::placeIn(const ViewNode& node, Rect frame, const TextSystem& text,
                               std::optional<std::pair<double, double>> sight) {
    // The placed tree holds the kept subtree itself: nothing after the layout sees the node standing for it.
    if (node.kept) {
        MeasureMemo* memo = MeasureMemo::active();
        Retained* retained = memo ? memo->retained() : nullptr;
        if (!retained) {
            PlacedNode placed = placeIn(*node.kept, frame, text, sight);
            placed.kept = node.kept;
            return placed;
        }
        Retained::Entry& entry = retained->entry(node.kept);
        PlacedNode* const last = std::exchange(entry.placed, nullptr);
        if (sight) {
            const bool outOfSight = frame.maxY() < sight->first - sightMargin || frame.minY() > sight->second + sightMargin;
            if (outOfSight) {
                if (!entry.deferrable) entry.deferrable = mayStayUnplaced(*node.kept);
                // Its frame is where its whole placement would put it: its own offsets are none.
                if (*entry.deferrable) {
                    ++retained->unplaced_;
                    PlacedNode placed{node.kept.get(), frame, {}, node.kept};
                    placed.deferred = true;
                    return placed;
                }
            }
        }
        // The same subtree at the same frame in the same sight places as it did.
        if (last && entry.frame == frame && entry.sight == sight) {
            retained->unplaced_ += entry.unplacedInside;
            return std::move(*last);
        }
        const std::size_t unplacedBefore = retained->unplaced_;
        PlacedNode placed = placeIn(*node.kept, frame, text, sight);
        placed.kept = node.kept;
        // The table's entries stay where they are as others come in.
        entry.frame = frame;
        entry.sight = sight;
        entry.unplacedInside = retained->unplaced_ - unplacedBefore;
        return placed;
    }
    frame.origin.y += node.offsetY;
    frame.origin.x += node.offsetX;
    PlacedNode placed{&node, frame, {}, nullptr};
    // At most one placed child a child: no placed subtree is moved as they come.
    placed.children.reserve(node.children.size());
    if (sight && movesChildren(node)) sight.reset();
    // A clipping vertical scroll view shows its content within its frame (and what holds it in, within theirs).
    if (node.scrollsVertically && node.clipShape && MeasureMemo::active() && MeasureMemo::active()->retained())
        sight = sight ? std::pair{std::max(sight->first, frame.minY()), std::min(sight->second, frame.maxY())}
                      : std::pair{frame.minY(), frame.maxY()};
    const auto placeChild = [&sight](const ViewNode& child, Rect at, const TextSystem& with) {
        return placeIn(child, at, with, sight);
    };
    const Rect inner{frame.origin.x + node.padding.leading, frame.origin.y + node.padding.top,
                     std::max(0.0, frame.size.width - horizontalPadding(node)),
                     std::max(0.0, frame.size.height - verticalPadding(node))};
    if (node.firstFittingChild) {
        // The one child that fits, placed as a z-stack places its children.
        if (node.children.empty()) return placed;
        const ViewNode& child = node.children[fittingChild(node, inner.size.width, text)];
        auto s = measure(child, inner.size.width, text);
        if (child.fillsWidth) s.width = std::max(s.width, inner.size.width);
        const bool centred = node.alignment == ViewNode::Alignment::center;
        const double x = centred ? inner.origin.x + (inner.size.width - s.width) / 2 : inner.origin.x;
        const double y = centred ? inner.origin.y + (inner.size.height - s.height) / 2 : inner.origin.y;
        placed.children.push_back(placeChild(child, {x, y, s.width, s.height}, text));
        return placed;
    }
    if (node.scrollsVertically) {
        // One child across the width at its ideal height, moved up by the offset the host keeps.
        if (node.children.empty()) return placed;
        const auto s = measure(node.children.front(), inner.size.width, text);
        const double offset = std::clamp(node.contentOffsetY, 0.0, std::max(0.0, s.height - inner.size.height));
        placed.children.push_back(
            placeChild(node.children.front(), {inner.origin.x, inner.origin.y - offset, inner.size.width, s.height}, text));
        return placed;
    }
    // Only a row or a column places its children by what they hold together.
    const bool stacked = (node.kind == ViewNode::Kind::hstack && !node.scrollsHorizontally) || node.kind == ViewNode::Kind::vstack;
    const Size content = stacked ? contentSize(node, inner.size.width, text) : Size{};
    switch (node.kind) {
        case ViewNode::Kind::text:
        case ViewNode::Kind::box:
        case ViewNode::Kind::symbol:
        case ViewNode::Kind::image:
        case ViewNode::Kind::spacer: break;
        case ViewNode::Kind::hstack: {
            if (node.scrollsHorizontally) {
                // One child at its ideal width, moved by the offset the host keeps.
                if (node.children.empty()) break;
                const auto s = measure(node.children.front(), std::nullopt, text);
                const double offset = std::clamp(node.contentOffsetX, 0.0, std::max(0.0, s.width - inner.size.width));
                placed.children.push_back(placeChild(node.children.front(),
                                                {inner.origin.x - offset, inner.origin.y + (inner.size.height - s.height) / 2,
                                                 s.width, s.height},
                                                text));
                break;
            }
            // Spacers share what the row leaves over.
            const auto spreads = [](const ViewNode& c) { return c.kind == ViewNode::Kind::spacer || c.sharesRowSpace; };
            const auto spacers = std::count_if(node.children.begin(), node.children.end(), spreads);
            const double leftOver = std::max(0.0, inner.size.width - content.width);
            const double perSpacer = spacers > 0 ? leftOver / static_cast<double>(spacers) : 0;
            // Too little room: the scroll views of a priority above the row's
            // lowest give up what the row lacks, the highest last.
            // Only a row short of room gives any up; the others keep none.
            std::vector<double> shrink;
            if (content.width > inner.size.width) {
                shrink.assign(node.children.size(), 0);
                double lacking = content.width - inner.size.width;
                double lowest = 0;
                for (const auto& child : node.children) lowest = std::min(lowest, child.layoutPriority);
                std::vector<std::size_t> order;
                for (std::size_t i = 0; i < node.children.size(); ++i)
                    if (node.children[i].scrollsHorizontally && node.children[i].layoutPriority > lowest) order.push_back(i);
                std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
                    return node.children[a].layoutPriority < node.children[b].layoutPriority;
                });
                for (const auto i : order) {
                    const double width = measure(node.children[i], std::nullopt, text).width;
                    shrink[i] = std::min(width, lacking);
                    lacking -= shrink[i];
                }
            }
            double x = node.fillsWidth || spacers > 0 ? inner.origin.x : inner.origin.x + (inner.size.width - content.width) / 2;
            std::optional<BaselineRow> baselines;
            if (node.alignsFirstBaseline) baselines = baselineRow(node, text);
            for (std::size_t index = 0; index < node.children.size(); ++index) {
                const auto& child = node.children[index];
                auto s = measure(child, std::nullopt, text);
                if (!shrink.empty()) s.width -= shrink[index];
                if (spreads(child)) s.width += perSpacer;
                if (child.fillsHeight) s.height = inner.size.height;
                const double y = baselines ? inner.origin.y + (inner.size.height - baselines->height) / 2 + baselines->tops[index]
                                           : inner.origin.y + (inner.size.height - s.height) / 2;
                placed.children.push_back(placeChild(child, {x, y, s.width, s.height}, text));
                x += s.width + node.spacing;
            }
            break;
        }
        case ViewNode::Kind::vstack: {
            // Children that fill the height share what the column leaves over.
            const auto fills = std::count_if(node.children.begin(), node.children.end(),
                                             [](const ViewNode& c) { return c.fillsHeight; });
            const double spare = std::max(0.0, inner.size.height - content.height);
            const double perFill = fills > 0 ? spare / static_cast<double>(fills) : 0;
            const bool leading = node.alignment == ViewNode::Alignment::topLeading;
            double y = fills > 0 || leading ? inner.origin.y : inner.origin.y + (inner.size.height - content.height) / 2;
            for (const auto& child : node.children) {
                auto s = measure(child, inner.size.width, text);
                if (child.fillsHeight) s.height += perFill;
                const double width = child.fillsWidth ? inner.size.width : s.width;
                const double x = leading ? inner.origin.x : inner.origin.x + (inner.size.width - width) / 2;
                placed.children.push_back(placeChild(child, {x, y, width, s.height}, text));
                y += s.height + node.spacing;
            }
            break;
        }
        case ViewNode::Kind::zstack: {
            const bool centred = node.alignment == ViewNode::Alignment::center;
            for (const auto& child : node.children) {
                if (child.placedAt) {
                    placed.children.push_back(placeChild(child, child.placedAt->offsetBy(inner.origin.x + child.shiftX, inner.origin.y), text));
                    continue;
                }
                auto s = measure(child, inner.size.width, text);
                if (child.fillsHeight) s.height = std::max(s.height, inner.size.height);
                const double x = centred ? inner.origin.x + (inner.size.width - s.width) / 2 : inner.origin.x;
                const double y = centred ? inner.origin.y + (inner.size.height - s.height) / 2 : inner.origin.y;
                placed.children.push_back(placeChild(child, {x, y, s.width, s.height}, text));
            }
            break;
        }
        case ViewNode::Kind::grid: {
            if (node.children.empty()) break;
            const auto columns = gridColumns(node, inner.size.width);
            const double column = gridColumnWidth(node, inner.size.width, columns);
            double y = inner.origin.y;
            for (std::size_t start = 0; start < node.children.size(); start += columns) {
                const std::size_t end = std::min(node.children.size(), start + columns);
                double rowHeight = 0;
                for (std::size_t i = start; i < end; ++i)
                    rowHeight = std::max(rowHeight, measure(node.children[i], column, text).height);
                for (std::size_t i = start; i < end; ++i) {
                    const auto s = measure(node.children[i], column, text);
                    const double x = inner.origin.x + static_cast<double>(i - start) * (column + node.spacing);
                    placed.children.push_back(placeChild(node.children[i],
                                                    {x, y + (rowHeight - s.height) / 2, std::min(s.width, column), s.height},
                                                    text));
                }
                y += rowHeight + node.spacing;
            }
            break;
        }
    }
    // Siblings draw and take hits in z order; placing them first keeps the layout in tree order.
    if (std::any_of(placed.children.begin(), placed.children.end(), [](const PlacedNode& c) { return c.node->zIndex != 0; }))
        std::stable_sort(placed.children.begin(), placed.children.end(),
                         [](const PlacedNode& a, const PlacedNode& b) { return a.node->zIndex < b.node->zIndex; });
    return placed;
}

Size ViewLayout::fittedSize(const ViewNode& root, Size proposal, const TextSystem& text) {
    const MeasureMemo::Scope memo;
    const Size size = measure(root, proposal.width, text);
    return {size.width, std::min(size.height, std::max(0.0, proposal.height))};
}

PlacedNode ViewLayout::layout(const ViewNode& root, std::optional<double> width, const TextSystem& text) {
    const MeasureMemo::Scope memo;
    const auto size = measure(root, width, text);
    return place(root, {0, 0, width ? std::max(*width, size.width) : size.width, size.height}, text);
}

PlacedNode ViewLayout::layout(const ViewNode& root, std::optional<double> width, const TextSystem& text,
                              Retained& retained) {
    ++retained.generation_;
    retained.unplaced_ = 0;
    // Without the last tree nothing is taken from it.
    if (!retained.handedBack_)
        for (auto& [subtree, entry] : retained.entries_) entry.placed = nullptr;
    PlacedNode placed;
    {
        const MeasureMemo::Scope memo(&retained);
        const auto size = measure(root, width, text);
        placed = placeIn(root, {0, 0, width ? std::max(*width, size.width) : size.width, size.height}, text, std::nullopt);
    }
    retained.sweep();
    // What was not taken from the last tree goes; the new one's kept subtrees
    // are noted where they lie (below its root, which its host moves).
    retained.previous_ = PlacedNode{};
    retained.handedBack_ = false;
    for (auto& [subtree, entry] : retained.entries_) entry.placed = nullptr;
    for (PlacedNode& child : placed.children) retained.notePlaced(child);
    return placed;
}

// The kept subtrees inside a kept one are not noted: they are taken with it.
void ViewLayout::Retained::notePlaced(PlacedNode& placed) {
    if (placed.kept) {
        if (placed.deferred) return;
        const auto found = entries_.find(placed.kept.get());
        if (found != entries_.end() && found->second.frame == placed.frame) found->second.placed = &placed;
        return;
    }
    for (PlacedNode& child : placed.children) notePlaced(child);
}

ViewLayout::Retained::Entry& ViewLayout::Retained::entry(const std::shared_ptr<const ViewNode>& subtree) {
    Entry& entry = entries_[subtree.get()];
    if (!entry.subtree) entry.subtree = subtree;
    entry.used = generation_;
    return entry;
}

void ViewLayout::Retained::sweep() {
    std::erase_if(entries_, [this](const auto& entry) { return entry.second.used != generation_; });
}

namespace {

/// `last`: the key published last; a run of one key's frames is found once,
/// and frames coming in rising order are put at the end without a search.
void collectPreferences(const PlacedNode& placed, ViewPreferences& out, ViewPreferences::iterator& last) {
    if (const auto& published = placed.node->publishesBounds) {
        if (last == out.end() || last->first != published->first) last = out.try_emplace(published->first).first;
        auto& frames = last->second;
        frames.insert_or_assign(frames.end(), published->second, placed.frame);
    }
    for (const auto& child : placed.children) collectPreferences(child, out, last);
}

}  // namespace

ViewPreferences ViewLayout::preferences(const PlacedNode& root) {
    ViewPreferences out;
    auto last = out.end();
    collectPreferences(root, out, last);
    return out;
}

}  // namespace kestrune
