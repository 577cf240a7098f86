// Drawing text at 2×: a row of n Desktop pills' texts (the number, and the
// window count as a superscript beside it where there is one) drawn from the
// layouts the text system holds (`BM_DrawHeldTexts`), against as many texts
// of the same lengths it has not seen, laid out and shaped at their draw
// (`BM_DrawNewTexts`, each a width of its own so none is remembered):
// /16 held at most half of /16 new. Under callgrind with --instr-atstart=no
// only the loops' bodies are counted.
#include "Kestrune/Views/TextSystem.hpp"
#include "Kestrune/Views/ViewSurface.hpp"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <valgrind/callgrind.h>

#include <cstdint>
#include <string>
#include <vector>

namespace text_system_bench {

using namespace kestrune;

/// The pill row's texts; `width`: each one's maximum width.
std::vector<ViewText> pillTexts(std::int64_t desktops, double width) {
    std::vector<ViewText> texts;
    for (std::int64_t i = 0; i < desktops; ++i) {
        ViewText text;
        text.runs.push_back(TextRun{std::to_string(i + 1), 9.5, FontWeight::bold, 0, TextDesign::rounded});
        if (i % 3 != 0)
            text.runs.push_back(TextRun{std::to_string(i % 3), 6.5, FontWeight::semibold, 3.5, TextDesign::rounded});
        text.maxWidth = width;
        texts.push_back(std::move(text));
    }
    return texts;
}

void drawRow(const TextSystem& system, cairo_t* cr, const std::vector<ViewText>& texts) {
    double x = 12;
    for (const ViewText& text : texts) {
        system.draw(cr, text, x, 14, ViewColor{1, 1, 1, 0.74});
        x += 30;
    }
}

struct Row {
    TextSystem system;
    ViewSurface surface{Size{600, 104}, 2};
    cairo_t* cr = cairo_create(surface.cairo());
    Row() { cairo_scale(cr, 2, 2); }
    ~Row() { cairo_destroy(cr); }
    Row(const Row&) = delete;
    Row& operator=(const Row&) = delete;
};

void BM_DrawHeldTexts(benchmark::State& state) {
    Row row;
    const auto texts = pillTexts(state.range(0), 1000);
    // The tree's layout measured them before its first draw.
    for (const ViewText& text : texts) benchmark::DoNotOptimize(row.system.measure(text));
    drawRow(row.system, row.cr, texts);
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        drawRow(row.system, row.cr, texts);
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    cairo_surface_flush(row.surface.cairo());
    state.counters["texts"] = double(state.range(0));
}
BENCHMARK(text_system_bench::BM_DrawHeldTexts)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

void BM_DrawNewTexts(benchmark::State& state) {
    Row row;
    // The fonts are loaded before the loop, as in a running program.
    drawRow(row.system, row.cr, pillTexts(state.range(0), 999));
    std::int64_t round = 0;
    CALLGRIND_ZERO_STATS;
    for (auto _ : state) {
        state.PauseTiming();
        const auto texts = pillTexts(state.range(0), 1000 + 0.001 * double(++round));
        state.ResumeTiming();
        CALLGRIND_START_INSTRUMENTATION;
        drawRow(row.system, row.cr, texts);
        CALLGRIND_STOP_INSTRUMENTATION;
    }
    cairo_surface_flush(row.surface.cairo());
    state.counters["texts"] = double(state.range(0));
}
BENCHMARK(text_system_bench::BM_DrawNewTexts)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace text_system_bench
