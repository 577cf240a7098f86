/*
 * Prepares, before each test, a display whose full, visible and native visible frames are the same
 * rectangle, and a logger that writes to the null device. Tests hand these to the layout functions
 * together with the canvas from CanvasFixture, and then use logged() to count what was reported.
 */
#pragma once

// A canvas on one 1600 × 1000 display with the shipped layout configuration,
// and a logger whose lines the test can read.

#include "tests/Kestrune/Canvas/CanvasFixture.hpp"

#include "Kestrune/DisplayModel/DisplayInfo.hpp"
#include "KestruneControl/Log/Logger.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace kestrune::testing {

class LayoutEngineFixture : public CanvasFixture {
protected:
    void SetUp() override {
        // Opened before the logger is built, because the logger's options carry the descriptor.
        // Output vanishes there, while tailSnapshot() still returns the lines.
        nullFD = open("/dev/null", O_WRONLY | O_CLOEXEC);
        LoggerOptions options;
        options.stderrFD = nullFD;
        logger = std::make_unique<Logger>(options);
        display.displayID = 1;
        display.uuid = "5A1F0C3E-DISPLAY";
        display.visibleFrame = Rect{0, 0, 1600, 1000};
        display.nativeVisibleFrame = display.visibleFrame;
        display.frameFull = display.visibleFrame;
        display.mainAxis = Axis::horizontal;
    }
    void TearDown() override { close(nullFD); }

    /// Log lines holding `text`.
    int logged(const std::string& text) const {
        int count = 0;
        // Adds one for each line that holds the text, however often the text occurs in it.
        for (const auto& line : logger->tailSnapshot()) count += line.find(text) != std::string::npos;
        return count;
    }

    StripLayout::Configuration configuration{.innerGap = 8,
                                             .minVisibleMain = 40,
                                             .neighborMinHomeFraction = 0.6,
                                             .neighborHysteresis = 0.05,
                                             .parkSliver = 1,
                                             .minLaneCross = 360};
    DisplayInfo display;
    int nullFD = -1;
    std::unique_ptr<Logger> logger;
};

}  // namespace kestrune::testing
