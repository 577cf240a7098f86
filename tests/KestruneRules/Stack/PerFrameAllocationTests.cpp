// The functions called on every frame of a glide must not allocate.

#include "KestruneRules/Stack/StackLayout.hpp"
#include "KestruneRules/Stack/StackScrollbar.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Every form of the global allocation functions is replaced, so that each pair
// meets in malloc and free (which the sanitizers watch) and every allocation counts.
namespace per_frame_allocation_tests {
// Constant-initialised, so it is ready even for allocations made while other static objects are
// being constructed. It is atomic because operator new can be called from any thread.
std::atomic<long> allocations{0};

// malloc(0) may return null, which callers would take for a failure, so a request for no bytes
// asks for one.
void* counted(std::size_t size) noexcept {
    ++allocations;
    return std::malloc(size ? size : 1);
}
// The plain forms of operator new may not return null; they report failure by throwing.
void* countedOrThrow(std::size_t size) {
    if (void* p = counted(size)) return p;
    throw std::bad_alloc();
}
}  // namespace per_frame_allocation_tests

// These replacements hold for the whole program that this is linked into, not only for the test
// below.
void* operator new(std::size_t size) { return per_frame_allocation_tests::countedOrThrow(size); }
void* operator new[](std::size_t size) { return per_frame_allocation_tests::countedOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return per_frame_allocation_tests::counted(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return per_frame_allocation_tests::counted(size);
}
// Releases are not counted; memory taken and freed within a frame has already been counted when it
// was taken.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace per_frame_allocation_tests {

using namespace kestrune;

TEST(PerFrame, GlideFunctionsAllocateNothing) {
    const Rect screen{0, 0, 1440, 900};
    const Rect box{100, 100, 400, 500};
    // The plan is built before the counter is read, so only the glide calls are measured. It has a
    // viewport with a card, so glideClip takes the path that works out a fresh clip.
    const StackLayout::ChildPlan child(1, Rect(100, 100, 400, 300), Rect(100, 100, 400, 300),
                                       Rect(100, 100, 400, 300), std::nullopt, screen,
                                       StackLayout::ChildViewport{box, box.insetBy(-8, -8), 32, 10, true, true});
    const Rect column{100, 100, 400, 500};
    const Rect rest = StackScrollbar::track(column, 8);

    // Only the difference matters, as the test framework has allocated long before this.
    const long before = allocations.load();
    double sink = 0;
    // No assertion stands inside the loop, because one could allocate and be counted itself.
    for (int frame = 0; frame < 60; ++frame) {
        const Point current{frame * 2.0, frame * 3.0};
        sink += StackLayout::glideClip(child, current, Point{}, Point{100, 100}, screen).width();
        sink += StackLayout::glideClip(Rect(0, 0, 50, 50), current, Point{}, screen).width();
        // The travel ends at (120, 180) and the last frame, 59, is at (118, 177), which is 59/60
        // of the way, so the ride is still under way throughout.
        sink += StackLayout::rideOrigin(Point{}, Point{100, 0}, Point{}, Point{120, 180}, current).x;
        sink += StackScrollbar::ridePlacement(column.offsetBy(frame, 0), rest).dx;
        if (auto thumb = StackScrollbar::thumb(rest, frame * 10.0, 1200, 500, 24, 8)) sink += thumb->minY();
    }
    EXPECT_EQ(allocations.load() - before, 0);
    // Using the sum keeps the compiler from dropping the calls whose results would otherwise be
    // unused.
    EXPECT_GT(sink, 0);
}

}  // namespace per_frame_allocation_tests
