#pragma once

// A view's frame kept between draws as a panel's content host keeps it:
// after each change only what the host's damage names is drawn again onto
// it, and the result must be the pixels of a fresh whole draw (one that
// keeps and reads no pictures), byte for byte.

#include "Kestrune/Views/ViewHost.hpp"
#include "Kestrune/Views/ViewSurface.hpp"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <vector>

namespace kestrune {

struct KeptFrame {
    KeptFrame(ViewHost& host, Size size, double scale = 2) : host(host), size(size), scale(scale) {}

    ViewHost& host;
    Size size;
    double scale = 2;
    std::unique_ptr<ViewSurface> kept;
    /// Where the whole draw is made, when not `host` (a host of the same
    /// tree, so that the whole draw leaves what `host` keeps as it is).
    ViewHost* wholeFrom = nullptr;
    /// Whether the last redraw was bounded, and the pixels it drew again.
    bool bounded = false;
    std::int64_t redrawnPixels = 0;

    /// A surface as a content host makes one: told it may hold anything, so
    /// that a whole draw rounds as every later partial one.
    static std::unique_ptr<ViewSurface> fresh(Size size, double scale) {
        auto surface = std::make_unique<ViewSurface>(size, scale);
        surface->flush();
        cairo_surface_mark_dirty(surface->cairo());
        return surface;
    }
    void drawAll(ViewSurface& surface) const {
        const ViewHost& drawer = wholeFrom ? *wholeFrom : host;
        drawer.render(surface);
    }

    /// The damage since the last call drawn onto the kept frame, against a whole draw now.
    ::testing::AssertionResult redrawMatchesWhole() {
        const auto damage = host.takeDamage();
        if (!kept) kept = fresh(size, scale);
        std::vector<ViewSurface::PixelRect> region;
        bounded = damage.has_value();
        if (!damage)
            region.push_back({0, 0, kept->pixelWidth(), kept->pixelHeight()});
        else
            for (const Rect& r : *damage)
                if (const auto pixels = kept->pixelsOf(r); !pixels.empty()) region.push_back(pixels);
        redrawnPixels = 0;
        for (const auto& r : region) redrawnPixels += std::int64_t{r.x1 - r.x0} * (r.y1 - r.y0);
        if (!region.empty()) kept->redraw(region, [&](cairo_t* cr) { host.draw(cr); });
        const auto whole = fresh(size, scale);
        drawAll(*whole);
        return samePixels(*kept, *whole);
    }

    /// Every pixel of `got` is the one of `expected` (two surfaces of one size).
    static ::testing::AssertionResult samePixels(const ViewSurface& got, const ViewSurface& expected) {
        const auto a = got.pixels();
        const auto b = expected.pixels();
        std::size_t differing = 0;
        std::size_t first = a.size();
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) {
                if (first == a.size()) first = i;
                ++differing;
            }
        if (differing == 0) return ::testing::AssertionSuccess();
        const auto width = static_cast<std::size_t>(got.pixelWidth());
        std::ostringstream out;
        out << differing << " pixels differ, the first at (" << first % width << ", " << first / width << ") px: "
            << std::hex << a[first] << " against " << b[first];
        return ::testing::AssertionFailure() << out.str();
    }
};

}  // namespace kestrune
