#include "KestruneRules/Switcher/SwitcherCardSizing.hpp"

#include <cmath>

namespace kestrune {
namespace {

double cardLength(double x) { return std::isnan(x) ? 0 : x; }
// The larger of x and f; f for a NaN.
double cardAtLeast(double x, double f) { return x > f ? x : f; }
// The smaller of x and m; m for a NaN.
double cardAtMost(double x, double m) { return x < m ? x : m; }

Size cardClean(Size size) { return {cardLength(size.width), cardLength(size.height)}; }

Size cardNominal(SwitcherCardSizing::Preset preset, Size available, const SwitcherCardSizing::PresetSizes& sizes) {
    switch (preset) {
        case SwitcherCardSizing::Preset::small: return sizes.small;
        case SwitcherCardSizing::Preset::medium: return sizes.medium;
        case SwitcherCardSizing::Preset::large: return sizes.large;
        case SwitcherCardSizing::Preset::xl: return {sizes.large.width, available.height};
    }
    return sizes.large;
}

SwitcherCardSizing::PresetSizes cardCleanSizes(const SwitcherCardSizing::PresetSizes& sizes) {
    return {cardClean(sizes.small), cardClean(sizes.medium), cardClean(sizes.large)};
}

}  // namespace

std::optional<SwitcherCardSizing::Preset> SwitcherCardSizing::preset(std::string_view raw) {
    for (Preset preset : allPresets)
        if (rawValue(preset) == raw) return preset;
    return std::nullopt;
}

std::string_view SwitcherCardSizing::rawValue(Preset preset) {
    switch (preset) {
        case Preset::small: return "small";
        case Preset::medium: return "medium";
        case Preset::large: return "large";
        case Preset::xl: return "xl";
    }
    return "large";
}

Rect SwitcherCardSizing::region(Size panel, const Insets& insets, Size floor) {
    panel = cardClean(panel);
    floor = cardClean(floor);
    const double top = cardLength(insets.top);
    const double leading = cardLength(insets.leading);
    const double bottom = cardLength(insets.bottom);
    const double trailing = cardLength(insets.trailing);
    return Rect{leading, top, cardAtLeast(panel.width - leading - trailing, floor.width),
                cardAtLeast(panel.height - top - bottom, floor.height)};
}

Size SwitcherCardSizing::availableArea(Size panel, const Insets& insets, double pad, Size floor) {
    floor = cardClean(floor);
    pad = cardLength(pad);
    const Rect r = region(panel, insets, floor);
    return {cardAtLeast(std::abs(r.size.width) - 2 * pad, floor.width),
            cardAtLeast(std::abs(r.size.height) - 2 * pad, floor.height)};
}

Rect SwitcherCardSizing::cardRect(Size panel, const Insets& insets, const Caps& caps, double pad, Size floor) {
    floor = cardClean(floor);
    pad = cardLength(pad);
    const Rect r = region(panel, insets, floor);
    const double innerWidth = r.size.width - 2 * pad;
    const double innerHeight = r.size.height - 2 * pad;
    const double width = cardAtLeast(cardAtMost(innerWidth, cardLength(caps.width)), floor.width);
    const double height = caps.fullHeight
                              ? cardAtLeast(innerHeight, floor.height)
                              : cardAtLeast(cardAtMost(innerHeight, cardLength(caps.height)), floor.height);
    return Rect{r.origin.x + (r.size.width - width) * 0.5, r.origin.y + (r.size.height - height) * 0.5, width,
                height};
}

SwitcherCardSizing::Caps SwitcherCardSizing::applyDrag(const Caps& start, double width, double height,
                                                       bool dragHeight, Size available, Size floor) {
    available = cardClean(available);
    floor = cardClean(floor);
    Caps out = start;
    out.width = cardAtMost(cardAtLeast(cardLength(width), floor.width), cardAtLeast(available.width, floor.width));
    if (dragHeight) {
        out.height =
            cardAtMost(cardAtLeast(cardLength(height), floor.height), cardAtLeast(available.height, floor.height));
        out.fullHeight = false;
    }
    return out;
}

SwitcherCardSizing::Caps SwitcherCardSizing::caps(Preset preset, Size available, const PresetSizes& sizes,
                                                  Size floor) {
    available = cardClean(available);
    floor = cardClean(floor);
    const Size size = cardNominal(preset, available, cardCleanSizes(sizes));
    const bool full = preset == Preset::xl;
    return Caps{cardAtMost(cardAtLeast(size.width, floor.width), cardAtLeast(available.width, floor.width)),
                cardAtMost(cardAtLeast(size.height, floor.height), cardAtLeast(available.height, floor.height)),
                full};
}

SwitcherCardSizing::Preset SwitcherCardSizing::nextPreset(std::optional<Preset> current, const Caps& caps,
                                                          Size available, const PresetSizes& sizes) {
    if (current) {
        switch (*current) {
            case Preset::small: return Preset::medium;
            case Preset::medium: return Preset::large;
            case Preset::large: return Preset::xl;
            case Preset::xl: return Preset::small;
        }
    }
    available = cardClean(available);
    const double h = (caps.fullHeight ? available.height : cardLength(caps.height)) + 1;
    for (Preset preset : allPresets)
        if (cardNominal(preset, available, cardCleanSizes(sizes)).height > h) return preset;
    return Preset::small;
}

std::optional<SwitcherCardSizing::Preset> SwitcherCardSizing::detect(const Caps& caps, Size available,
                                                                     const PresetSizes& sizes) {
    available = cardClean(available);
    const double maxWidth = cardAtLeast(available.width, 0);
    const double maxHeight = cardAtLeast(available.height, 0);
    const double cw = cardAtMost(cardLength(caps.width), maxWidth);
    const double ch = cardAtMost(cardLength(caps.height), maxHeight);
    const PresetSizes clean = cardCleanSizes(sizes);
    const auto clamped = [&](Preset preset) {
        const Size size = cardNominal(preset, available, clean);
        return Size{cardAtMost(size.width, maxWidth), cardAtMost(size.height, maxHeight)};
    };
    if (caps.fullHeight) {
        if (std::abs(cw - clamped(Preset::large).width) < 1) return Preset::xl;
        return std::nullopt;
    }
    for (Preset preset : {Preset::small, Preset::medium, Preset::large}) {
        const Size size = clamped(preset);
        if (std::abs(cw - size.width) < 1 && std::abs(ch - size.height) < 1) return preset;
    }
    return std::nullopt;
}

}  // namespace kestrune
