#include "KestruneRules/Geometry/Geometry.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kestrune {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// These run for every rectangle a pass looks at, so each getter and
// combination below works on the fields directly rather than through the
// public getters.
inline bool nullRect(const Rect& r) { return r.origin.x == infinity && r.origin.y == infinity; }

inline bool hasNaN(const Rect& r) {
    return std::isnan(r.origin.x) || std::isnan(r.origin.y) || std::isnan(r.size.width) ||
           std::isnan(r.size.height);
}

// Null or NaN-bearing: behaves as "no rectangle".
inline bool isAbsent(const Rect& r) { return nullRect(r) || hasNaN(r); }

// Nearly every rectangle already has a non-negative size and is its own standard form.
inline Rect standard(const Rect& r) {
    if (!(r.size.width < 0) && !(r.size.height < 0)) return r;
    if (nullRect(r)) return r;
    Rect s = r;
    if (s.size.width < 0) {
        s.origin.x += s.size.width;
        s.size.width = -s.size.width;
    }
    if (s.size.height < 0) {
        s.origin.y += s.size.height;
        s.size.height = -s.size.height;
    }
    return s;
}

}  // namespace

bool Rect::isNull() const { return nullRect(*this); }

bool Rect::isEmpty() const {
    return isAbsent(*this) || size.width == 0 || size.height == 0;
}

Rect Rect::standardized() const { return standard(*this); }

double Rect::minX() const { return size.width < 0 && !nullRect(*this) ? origin.x + size.width : origin.x; }
double Rect::minY() const { return size.height < 0 && !nullRect(*this) ? origin.y + size.height : origin.y; }
double Rect::maxX() const {
    const Rect s = standard(*this);
    return s.origin.x + s.size.width;
}
double Rect::maxY() const {
    const Rect s = standard(*this);
    return s.origin.y + s.size.height;
}
double Rect::midX() const {
    const Rect s = standard(*this);
    return s.origin.x + s.size.width / 2;
}
double Rect::midY() const {
    const Rect s = standard(*this);
    return s.origin.y + s.size.height / 2;
}
double Rect::width() const { return nullRect(*this) ? 0 : std::fabs(size.width); }
double Rect::height() const { return nullRect(*this) ? 0 : std::fabs(size.height); }

bool Rect::contains(Point p) const {
    if (isEmpty()) return false;
    return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
}

bool Rect::contains(const Rect& other) const {
    if (isAbsent(*this) || isAbsent(other)) return false;
    // Each standardized once: a ring's follow asks this on every move.
    const Rect s = standard(*this);
    const Rect t = standard(other);
    return t.origin.x >= s.origin.x && t.origin.x + t.size.width <= s.origin.x + s.size.width &&
           t.origin.y >= s.origin.y && t.origin.y + t.size.height <= s.origin.y + s.size.height;
}

namespace {

// The overlap of two rectangles that are not absent, each standardized once:
// false when they do not overlap.
bool overlapOf(const Rect& a, const Rect& b, double& x0, double& y0, double& x1, double& y1) {
    const Rect s = standard(a);
    const Rect t = standard(b);
    x0 = std::max(s.origin.x, t.origin.x);
    x1 = std::min(s.origin.x + s.size.width, t.origin.x + t.size.width);
    y0 = std::max(s.origin.y, t.origin.y);
    y1 = std::min(s.origin.y + s.size.height, t.origin.y + t.size.height);
    return x0 < x1 && y0 < y1;
}

}  // namespace

Rect Rect::intersection(const Rect& other) const {
    if (isAbsent(*this) || isAbsent(other)) return Rect::null();
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!overlapOf(*this, other, x0, y0, x1, y1)) return Rect::null();
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

// An overlap starts below +infinity on both axes, so it is never the null rectangle.
bool Rect::intersects(const Rect& other) const {
    // Most rectangles have numbers for origins and non-negative sizes: then
    // standardising changes nothing, and a null one (at +infinity) overlaps
    // nothing by the comparison itself.
    if (size.width >= 0 && size.height >= 0 && other.size.width >= 0 && other.size.height >= 0 &&
        !std::isnan(origin.x) && !std::isnan(origin.y) && !std::isnan(other.origin.x) &&
        !std::isnan(other.origin.y))
        return std::max(origin.x, other.origin.x) < std::min(origin.x + size.width, other.origin.x + other.size.width) &&
               std::max(origin.y, other.origin.y) < std::min(origin.y + size.height, other.origin.y + other.size.height);
    if (isAbsent(*this) || isAbsent(other)) return false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    return overlapOf(*this, other, x0, y0, x1, y1);
}

Rect Rect::united(const Rect& other) const {
    if (isAbsent(other)) return isAbsent(*this) ? Rect::null() : standard(*this);
    if (isAbsent(*this)) return standard(other);
    // Each standardized once: a tick asks this of every parked host.
    const Rect s = standard(*this);
    const Rect t = standard(other);
    const double x0 = std::min(s.origin.x, t.origin.x);
    const double x1 = std::max(s.origin.x + s.size.width, t.origin.x + t.size.width);
    const double y0 = std::min(s.origin.y, t.origin.y);
    const double y1 = std::max(s.origin.y + s.size.height, t.origin.y + t.size.height);
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::insetBy(double dx, double dy) const {
    if (isAbsent(*this)) return Rect::null();
    const Rect s = standard(*this);
    const Rect r{s.origin.x + dx, s.origin.y + dy, s.size.width - 2 * dx, s.size.height - 2 * dy};
    if (hasNaN(r) || r.size.width < 0 || r.size.height < 0) return Rect::null();
    return r;
}

Rect Rect::offsetBy(double dx, double dy) const {
    if (isAbsent(*this)) return Rect::null();
    return Rect{origin.x + dx, origin.y + dy, size.width, size.height};
}

bool operator==(const Rect& a, const Rect& b) {
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    return a.origin == b.origin && a.size == b.size;
}

std::string toString(const Point& p) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%g, %g)", p.x, p.y);
    return buf;
}

std::string toString(const Size& s) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%g x %g)", s.width, s.height);
    return buf;
}

std::string toString(const Rect& r) {
    if (r.isNull()) return "null";
    return toString(r.origin) + " " + toString(r.size);
}

}  // namespace kestrune
