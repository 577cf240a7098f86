#pragma once

// Points, sizes and rectangles in the top-left-origin global space, with the
// window server's rectangle semantics:
//  - getters read a rectangle in its standardised form (a negative width or
//    height counts from the other edge);
//  - the null rectangle (no rectangle at all) is distinct from an empty one
//    (zero width or height); the null rectangle is also empty;
//  - containment of a point is half-open: a point on the maximum edge is outside;
//  - two rectangles intersect only when they overlap with positive area, so
//    rectangles that merely touch do not intersect and their intersection is null.
//
// NaN: a rectangle with a NaN in its origin or size is treated like the null
// rectangle by every predicate and combination (it is empty, contains and
// intersects nothing, its intersection with anything is null and a union
// ignores it). Its getters still return the arithmetic result (NaN).
// Infinite extents are ordinary numbers here; only the null rectangle's
// origin is special.

#include <limits>
#include <string>

namespace kestrune {

struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}

    /// The null rectangle: origin at +infinity, zero size.
    static constexpr Rect null() {
        constexpr double inf = std::numeric_limits<double>::infinity();
        return Rect{inf, inf, 0, 0};
    }
    static constexpr Rect zero() { return Rect{}; }

    bool isNull() const;
    /// Null, NaN-bearing, or zero width or height.
    bool isEmpty() const;

    Rect standardized() const;
    double minX() const;
    double midX() const;
    double maxX() const;
    double minY() const;
    double midY() const;
    double maxY() const;
    double width() const;   // absolute width; 0 for the null rectangle
    double height() const;  // absolute height; 0 for the null rectangle

    bool contains(Point p) const;
    /// True when `other` lies wholly inside this rectangle (edges may coincide).
    bool contains(const Rect& other) const;
    bool intersects(const Rect& other) const;
    Rect intersection(const Rect& other) const;
    /// Smallest rectangle holding both; the null rectangle is ignored.
    Rect united(const Rect& other) const;
    /// Moves each edge inwards by dx and dy (negative values grow it).
    /// Gives null when the result would have a negative size.
    Rect insetBy(double dx, double dy) const;
    Rect offsetBy(double dx, double dy) const;

    /// Exact field-wise comparison of the stored values; two null rectangles are equal.
    friend bool operator==(const Rect& a, const Rect& b);
};

std::string toString(const Point& p);
std::string toString(const Size& s);
std::string toString(const Rect& r);

}  // namespace kestrune
