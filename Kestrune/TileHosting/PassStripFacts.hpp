#pragma once

// Which windows of a strip are tiled and which holds the focus, read once
// while a hosted pass places the strip's windows: each host's pin check asks
// about its own window, and a walk of the strip per host made a pass over
// many windows quadratic. The pass moves windows but neither reorders the
// strip nor moves its focus. The pin check's answers about the display are
// kept beside them: the pass neither ends the session nor starts a Desktop
// transition, an overview, a send, a switch hold or a drag. Main thread.

#include "Platform/Host/Identifiers.hpp"

#include <memory>
#include <optional>
#include <string>
#include <cstddef>
#include <vector>

namespace kestrune {

class Canvas;
class ManagedWindow;

class PassStripFacts {
public:
    struct Facts {
        /// The first tiled window with the number, none when it is not tiled;
        /// the strip holds it.
        const ManagedWindow* tiled = nullptr;
        /// It is the tiled window the (clamped) focus index names.
        bool focused = false;
    };

    /// Reads the strip's facts, kept until `stop`.
    void keep(const Canvas& canvas);
    void stop();
    const Canvas* kept() const { return canvas_; }
    /// The window's facts: the kept ones for this strip, else one walk of it.
    Facts read(const Canvas& canvas, WindowNumber window) const;
    /// The kept strip's focused tiled window.
    const std::optional<WindowNumber>& focused() const { return focused_; }
    /// The kept strip's tiled windows in strip order, held until `stop`: the
    /// pass's placement reads them rather than a copy of its own.
    const std::vector<std::shared_ptr<ManagedWindow>>& tiledInOrder() const { return strip_; }

    /// What the empty-clip pin check asks about a display rather than a host.
    struct DisplayAnswers {
        std::string display;
        /// Hosting had failed when they were asked: a failure since asks again.
        bool hostingFailed = false;
        /// Nothing about the display, the session or a mode under way refuses a pin.
        bool pinnable = false;
        /// No drag of any kind is under way, so no host takes part in one.
        bool undragged = false;
        friend bool operator==(const DisplayAnswers&, const DisplayAnswers&) = default;
    };
    /// The answers kept this pass for the display; none outside a pass.
    const DisplayAnswers* displayAnswers(const std::string& display, bool hostingFailed) const;
    /// Kept until `stop`, only while a strip's facts are.
    void keepDisplayAnswers(DisplayAnswers answers);

    friend bool operator==(const PassStripFacts&, const PassStripFacts&) = default;

private:
    const Canvas* canvas_ = nullptr;
    /// By window number, the strip's first with each number; its storage
    /// outlives `stop` so that a tick's pass allocates nothing for it.
    struct Tiled {
        WindowNumber window = 0;
        std::size_t order = 0;  // along the strip
        /// Held by `strip_`.
        const ManagedWindow* held = nullptr;
        friend bool operator==(const Tiled&, const Tiled&) = default;
    };
    std::vector<Tiled> tiled_;
    std::vector<std::shared_ptr<ManagedWindow>> strip_;
    std::optional<WindowNumber> focused_;
    std::optional<DisplayAnswers> display_;
};

/// Keeps a strip's facts for the scope's life; a nested scope leaves the
/// outer one's alone.
class PassStripFactsScope {
public:
    PassStripFactsScope(PassStripFacts& facts, const Canvas& canvas) : facts_(facts), owner_(!facts.kept()) {
        if (owner_) facts_.keep(canvas);
    }
    ~PassStripFactsScope() {
        if (owner_) facts_.stop();
    }
    PassStripFactsScope(const PassStripFactsScope&) = delete;
    PassStripFactsScope& operator=(const PassStripFactsScope&) = delete;

private:
    PassStripFacts& facts_;
    bool owner_;
};

}  // namespace kestrune
