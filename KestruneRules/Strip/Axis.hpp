#pragma once

// The main/cross abstraction that lets horizontal and vertical strips share one
// code path. Main runs along the strip (columns follow each other and the strip
// scrolls that way); cross runs across it.

#include "KestruneRules/Geometry/Geometry.hpp"

#include <cstdint>
#include <functional>

namespace kestrune {

struct Axis {
    enum Value : std::uint8_t { horizontal, vertical };

    Value value = horizontal;

    constexpr Axis() = default;
    constexpr Axis(Value v) : value(v) {}  // NOLINT: an Axis is its case

    friend constexpr bool operator==(Axis, Axis) = default;

    bool isHorizontal() const { return value == horizontal; }

    double mainExtent(const Rect& r) const { return isHorizontal() ? r.width() : r.height(); }
    double mainExtent(const Size& s) const { return isHorizontal() ? s.width : s.height; }
    /// 0 for a null or empty rectangle, else its main extent.
    double mainExtentOrZero(const Rect& r) const { return r.isEmpty() ? 0 : mainExtent(r); }
    double mainMin(const Rect& r) const { return isHorizontal() ? r.minX() : r.minY(); }
    double mainMax(const Rect& r) const { return isHorizontal() ? r.maxX() : r.maxY(); }
    double mainMid(const Rect& r) const { return isHorizontal() ? r.midX() : r.midY(); }
    double mainCoord(Point p) const { return isHorizontal() ? p.x : p.y; }

    double crossExtent(const Rect& r) const { return isHorizontal() ? r.height() : r.width(); }
    double crossExtent(const Size& s) const { return isHorizontal() ? s.height : s.width; }
    double crossMin(const Rect& r) const { return isHorizontal() ? r.minY() : r.minX(); }
    double crossMax(const Rect& r) const { return isHorizontal() ? r.maxY() : r.maxX(); }
    double crossCoord(Point p) const { return isHorizontal() ? p.y : p.x; }

    Rect makeRect(double mainOrigin, double mainExtent, double crossOrigin, double crossExtent) const {
        return isHorizontal() ? Rect{mainOrigin, crossOrigin, mainExtent, crossExtent}
                              : Rect{crossOrigin, mainOrigin, crossExtent, mainExtent};
    }
    Size makeSize(double main, double cross) const {
        return isHorizontal() ? Size{main, cross} : Size{cross, main};
    }
    Point makePoint(double mainOrigin, double crossOrigin) const {
        return isHorizontal() ? Point{mainOrigin, crossOrigin} : Point{crossOrigin, mainOrigin};
    }
};

}  // namespace kestrune

template <>
struct std::hash<kestrune::Axis> {
    std::size_t operator()(kestrune::Axis a) const noexcept { return std::hash<int>{}(a.value); }
};
