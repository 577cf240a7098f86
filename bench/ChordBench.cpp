// Chord strings are parsed and written for every command on each configuration load.
#include "KestruneControl/Commands/ChordString.hpp"
#include "KestruneControl/Commands/CommandIdentity.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace chord_bench {

using namespace kestrune;

// The default chords of every command under every preset.
std::vector<KeyChord> allPresetChords() {
    // Filled in the order base, layout, command. Chords that recur under several presets are kept,
    // so callers process repeats too.
    std::vector<KeyChord> out;
    for (auto base : allChordModifierBases) {
        for (auto layout : allChordKeyLayouts) {
            for (const auto& command : CommandIdentity::all()) {
                const auto chords = ChordPreset::chords(command.presetable(), command.hasDefaultChord(), base, layout);
                // Appending a range covers a command with no chord, one or several without a
                // special case.
                out.insert(out.end(), chords.begin(), chords.end());
            }
        }
    }
    return out;
}

void ParseAllPresetChordStrings(benchmark::State& state) {
    std::vector<std::string> texts;
    // The inputs come from emit, so parse is timed on the spelling emit produces, and this
    // preparation stays outside the loop.
    for (const auto& chord : allPresetChords()) texts.push_back(ChordString::emit(chord));
    for (auto _ : state) {
        // Without this the compiler could drop a parse whose result nobody reads.
        for (const auto& text : texts) benchmark::DoNotOptimize(ChordString::parse(text));
    }
    // Counts strings rather than passes: 1000 iterations over 200 strings would report 200000
    // items.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(texts.size()));
    state.counters["strings"] = double(texts.size());
}
BENCHMARK(chord_bench::ParseAllPresetChordStrings);

void EmitAllPresetChords(benchmark::State& state) {
    const auto chords = allPresetChords();
    for (auto _ : state) {
        for (const auto& chord : chords) benchmark::DoNotOptimize(ChordString::emit(chord));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(chords.size()));
}
BENCHMARK(chord_bench::EmitAllPresetChords);

void ComputeAllPresetChords(benchmark::State& state) {
    // Each iteration rebuilds the whole list, so the vector's growth is part of the time.
    for (auto _ : state) benchmark::DoNotOptimize(allPresetChords());
}
BENCHMARK(chord_bench::ComputeAllPresetChords);

}  // namespace chord_bench
