#pragma once

// A window manager (not started) on the tile-hosting Mac of macOS 27, where
// the float host's bridged operations exist, with what the float host tests
// read: its state, the Space of its name, the log and the bridged calls.

#include "tests/Kestrune/TileHosting/TileHostingFixture.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/FloatingWindows/FloatHostDesktop.hpp"

#include <string>
#include <vector>

namespace kestrune {

inline const std::string floatHostName = "org.kestrune.Kestrune.float-host";

struct FloatHostProgram : TileHostingProgram {
    using TileHostingProgram::TileHostingProgram;
    FloatState& floats() { return manager->floats; }
    /// A float host an earlier instance left: a Space of the name at level 1.
    SpaceId leaveFloatHost() {
        return run([&](WindowManager&) { return *context->spaceMover().createFloatHostSpace(floatHostName); });
    }
    /// `f` on the lane, the World let run `seconds` (a teardown waits 20 ms
    /// between its attempts; a lingering Space goes only when its time is up).
    template <class F>
    auto within(double seconds, F f) {
        std::optional<decltype(f(*manager))> out;
        host->mainQueue().async([&] { out = f(*manager); });
        world.advance(seconds);
        return *out;
    }
    std::optional<SpaceId> ensure() {
        return within(0, [](WindowManager& wm) { return wm.ensureFloatHostSpace(); });
    }
    bool tearDown() {
        return within(0.5, [](WindowManager& wm) { return wm.tearDownFloatHost(); });
    }
    /// The lookup of the float host's name: 0 when none has it.
    std::optional<SpaceId> named() {
        return within(0, [&](WindowManager&) {
            return context->spaceMover().performWithName(bridgedClass::withName, floatHostName);
        });
    }
    std::vector<std::string> lines(std::string_view text, std::size_t first = 0) const {
        std::vector<std::string> out;
        const auto tail = context->logger().tailSnapshot();
        for (std::size_t i = first; i < tail.size(); ++i)
            if (tail[i].find(text) != std::string::npos) out.push_back(tail[i]);
        return out;
    }
    std::size_t logSize() const { return context->logger().tailSnapshot().size(); }
    /// The synchronous bridged operations of `cls` from `first` on.
    std::size_t bridged(std::string_view cls, std::size_t first = 0) const {
        std::size_t n = 0;
        for (const auto& call : calls("bridge.performSync", first))
            if (call.find(cls) != std::string::npos) ++n;
        return n;
    }
};

}  // namespace kestrune
