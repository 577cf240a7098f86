// The frame meter's analysis, which runs for every captured frame (up to 240
// a second) on the meter's lane and four times a second for the HUD:
// - the shift search of a changed 640-pixel frame (every candidate shift,
//   three rows, every second pixel) against a plain loop over as many
//   absolute differences: at most 1.5×;
// - the handling of an unchanged frame against reading its three rows alone: at most 2×;
// - the HUD text over a full 4-second window (960 samples, 12 marks) against
//   copying those samples: at most 20×.

#include "Kestrune/Diagnostics/TileFrameMeter.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace frame_meter_bench {

using namespace kestrune;

constexpr int width = 640;
constexpr int height = 400;

TileFrameMeter::Rows randomRows(unsigned seed) {
    std::mt19937 random(seed);
    TileFrameMeter::Rows rows;
    for (auto& row : rows) {
        row.resize(width);
        for (auto& value : row) value = static_cast<std::uint16_t>(random() % 256);
    }
    return rows;
}

// The differences the search takes: the unshifted ones and those of every shift.
std::int64_t searchDifferences() {
    std::int64_t count = 3 * (width / 2);
    for (int s = -width / 2; s <= width / 2; ++s) {
        if (s == 0) continue;
        const int start = std::max(s, 0), end = std::min(width + s, width);
        count += 3 * ((end - start + 1) / 2);
    }
    return count;
}

void BM_EstimateShiftChanged(benchmark::State& state) {
    const auto before = randomRows(1), after = randomRows(2);
    for (auto _ : state) benchmark::DoNotOptimize(TileFrameMeter::estimateShift(before, after, width));
}
BENCHMARK(BM_EstimateShiftChanged);

// The same number of absolute differences, every second pixel of a row, row after row.
void BM_PlainDifferences(benchmark::State& state) {
    const auto before = randomRows(1), after = randomRows(2);
    const std::int64_t rounds = searchDifferences() / (width / 2);
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (std::int64_t round = 0; round < rounds; ++round) {
            const std::uint16_t* p = before[static_cast<std::size_t>(round % 3)].data();
            const std::uint16_t* c = after[static_cast<std::size_t>(round % 3)].data();
            int rowSum = 0;
            for (int x = static_cast<int>(round % 2); x < width; x += 2)
                rowSum += std::abs(static_cast<int>(c[x]) - static_cast<int>(p[x]));
            sum += rowSum;
            benchmark::DoNotOptimize(p);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_PlainDifferences);

// A grey frame of the capture's size, rows padded as the stream pads them.
CapturedFrame greyFrame(std::uint64_t ticks) {
    const std::size_t bytesPerRow = (width * 4 + 63) / 64 * 64;
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(bytesPerRow * height);
    std::mt19937 random(5);
    for (auto& byte : *bytes) byte = static_cast<std::uint8_t>(random());
    return {FrameAttachments{0, ticks}, PixelBuffer{width, height, bytesPerRow, bytes}};
}

void BM_HandleUnchangedFrame(benchmark::State& state) {
    std::optional<TileFrameMeter> meter;
    meter.emplace();
    CapturedFrame frame = greyFrame(0);
    meter->handleSample(frame, 0);
    std::uint64_t ticks = 0;
    for (auto _ : state) {
        // The samples of a timed measurement grow; a new meter now and then keeps them few.
        if (++ticks % 4096 == 0) {
            state.PauseTiming();
            meter.emplace();
            meter->handleSample(frame, 0);
            state.ResumeTiming();
        }
        frame.attachments->displayTime = ticks * 4'166'667;
        meter->handleSample(frame, 0);
    }
}
BENCHMARK(BM_HandleUnchangedFrame);

void BM_ReadRows(benchmark::State& state) {
    const CapturedFrame frame = greyFrame(0);
    for (auto _ : state) benchmark::DoNotOptimize(TileFrameMeter::luminanceRows(*frame.image));
}
BENCHMARK(BM_ReadRows);

// Four seconds at 240 frames a second, moving in bursts, and twelve marks.
struct HUDWindow {
    std::vector<TileFrameMeter::Sample> samples;
    std::vector<TileFrameMeter::Mark> marks;
    HUDWindow() {
        for (int i = 0; i < 960; ++i) samples.push_back({100 + i / 240.0, i % 80 < 40 ? 9 : 0, i % 80 < 40, i % 50 != 7});
        const char* kinds[] = {"key", "scroll", "resize"};
        for (int i = 0; i < 12; ++i) marks.push_back({100 + i / 3.0, kinds[i % 3]});
    }
};

void BM_HUDText(benchmark::State& state) {
    const HUDWindow window;
    for (auto _ : state) benchmark::DoNotOptimize(TileFrameMeter::hudText(true, window.samples, window.marks, 104.1));
}
BENCHMARK(BM_HUDText);

void BM_CopySamples(benchmark::State& state) {
    const HUDWindow window;
    for (auto _ : state) {
        std::vector<TileFrameMeter::Sample> copy = window.samples;
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_CopySamples);

}  // namespace frame_meter_bench
