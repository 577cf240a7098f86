// Decoding the bundled release notes, 200 releases against 20: the start-up
// check reads the whole history, so its cost grows with the file alone.
#include <benchmark/benchmark.h>

#include <string>

#include "KestruneRules/ReleaseNotes/ReleaseNote.hpp"

namespace release_notes_bench {

using namespace kestrune;

// Builds a synthetic JSON history in memory and times decoding it into notes. The text is made
// once per run, before the timed loop, so string building stays out of the measurement.
std::string history(int releases) {
    std::string out = "[";
    for (int i = 0; i < releases; ++i) {
        if (i) out += ',';
        // Version and build rise together, so i = 5 gives version 1.5 with build 105.
        out += "{\"version\":\"1." + std::to_string(i) + "\",\"build\":" + std::to_string(100 + i) +
               ",\"date\":\"2026-12-01\",\"headline\":\"Release " + std::to_string(i) + "\",\"sections\":[";
        const char* kinds[] = {"added", "fixed", "changed"};
        for (int s = 0; s < 3; ++s) {
            if (s) out += ',';
            out += std::string("{\"kind\":\"") + kinds[s] + "\",\"items\":[";
            // Three sections of four items make 12 per release: 240 items at 20 releases, 2,400 at
            // 200.
            for (int item = 0; item < 4; ++item)
                out += std::string(item ? "," : "") + "\"**Item** " + std::to_string(item) + " with `code` and text\"";
            out += "]}";
        }
        out += "]}";
    }
    return out + "]";
}

void BM_DecodeReleaseNotes(benchmark::State& state) {
    const std::string text = history(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto notes = ReleaseNotes::decode(text);
        // A failed decode ends the run as an error, so its time is not reported as a result.
        if (!notes) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(notes);
    }
}
BENCHMARK(release_notes_bench::BM_DecodeReleaseNotes)->Arg(20)->Arg(200);

}  // namespace release_notes_bench
