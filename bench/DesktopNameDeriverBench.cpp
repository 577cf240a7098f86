// Naming a desktop by the rules, 50 windows against 5, with a probe that
// answers from memory (goal: at most 12×), and the two text rules every
// title segment passes, on a 200-character title against a 20-character one
// (goal: at most 15×).
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "KestruneRules/DesktopNaming/DesktopNameDeriver.hpp"
#include "KestruneRules/DesktopNaming/DesktopNameSafety.hpp"

namespace desktop_name_deriver_bench {

using namespace kestrune;

// Feeds the naming rules with synthetic input that is built once, before the timed loop starts.
// The window builder fills two things together, the signals and the probe's table of anchors, so
// the derive benchmark must hand the same probe to both calls. The two text benchmarks need no
// probe: they share one generator of titles with an exact length and differ only in the rule they
// call.
struct MemoryProbe final : FileSystemProbing {
    std::map<std::string, ProjectAnchor, std::less<>> anchors;
    // Matches the whole path only and never tries a parent: a folder stored by the window builder
    // answers, while a file beneath it gets nullopt.
    std::optional<ProjectAnchor> anchor(const std::string& path) const override {
        const auto found = anchors.find(path);
        if (found == anchors.end()) return std::nullopt;
        return found->second;
    }
};

// Groups of five windows (an editor, a terminal, two browser windows and a
// chat) on one project each, every other project anchored.
std::vector<WindowSignal> desktop(int windows, MemoryProbe& probe) {
    std::vector<WindowSignal> out;
    // The size is tested between groups, so the list grows by five at a time and may overshoot. A
    // request for 50 takes ten groups, of which i = 0, 2, 4, 6 and 8 are anchored; a request for 7
    // builds ten windows.
    for (int i = 0; out.size() < static_cast<std::size_t>(windows); ++i) {
        // The letter repeats after 26 projects, so the number is what keeps names distinct: i = 1
        // gives "projectb1" and i = 27 gives "projectb27".
        const std::string project = "project" + std::string(1, static_cast<char>('a' + i % 26)) + std::to_string(i);
        const std::string folder = "/Users/ann/Projects/" + project;
        if (i % 2 == 0) probe.anchors[folder] = ProjectAnchor{ProjectAnchor::Kind::vcs, std::nullopt, false};
        out.emplace_back("com.microsoft.VSCode", "Code", std::nullopt, folder + "/src/feature/main.ts", std::nullopt,
                         "main.ts \u2014 " + project);
        out.emplace_back("com.apple.Terminal", "Terminal", std::nullopt, std::nullopt, std::nullopt,
                         "ann@mac: ~/Projects/" + project + "/src");
        out.emplace_back("com.apple.Safari", "Safari", std::nullopt, std::nullopt,
                         "https://github.com/ann/" + project + "/pull/" + std::to_string(i), "Review the change");
        out.emplace_back("com.apple.Safari", "Safari", std::nullopt, std::nullopt, "https://example.com/docs",
                         "(2) Documentation");
        out.emplace_back("com.tinyspeck.slackmacgap", "Slack", std::nullopt, std::nullopt, std::nullopt,
                         "general \u2014 Team");
    }
    // Cuts the overshoot of the last group; the loop has already reached the count, so this never
    // adds blank windows.
    out.resize(static_cast<std::size_t>(windows));
    return out;
}

void BM_Derive(benchmark::State& state) {
    MemoryProbe probe;
    const std::vector<WindowSignal> windows = desktop(static_cast<int>(state.range(0)), probe);
    const DeriveConfig config = DeriveConfig::defaultFor("/Users/ann");
    for (auto _ : state) benchmark::DoNotOptimize(DesktopNameDeriver::derive(windows, probe, config));
}
BENCHMARK(desktop_name_deriver_bench::BM_Derive)->Arg(5)->Arg(50);

std::string title(int length) {
    const std::string words = "Quarterly planning for the design system rollout and its review notes ";
    std::string out;
    while (out.size() < static_cast<std::size_t>(length)) out += words;
    // Leaves room for the three characters of ".md", so the result has exactly the requested
    // length, which must be at least 3 because the subtraction is unsigned. For 20, one copy of
    // the 70-character phrase is cut to 17; for 200, three copies are cut to 197.
    out.resize(static_cast<std::size_t>(length) - 3);
    return out + ".md";
}

void BM_CandidateName(benchmark::State& state) {
    const std::string text = title(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(DesktopNameSafety::candidateName(text));
}
BENCHMARK(desktop_name_deriver_bench::BM_CandidateName)->Arg(20)->Arg(200);

void BM_LooksLikeCredential(benchmark::State& state) {
    const std::string text = title(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(DesktopNameSafety::looksLikeCredential(text));
}
BENCHMARK(desktop_name_deriver_bench::BM_LooksLikeCredential)->Arg(20)->Arg(200);

}  // namespace desktop_name_deriver_bench
