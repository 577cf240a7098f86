// The switcher's search over N candidates whose fields (application name,
// title) come from a fixed list of realistic titles, some with an em dash or
// accents:
// - BM_Rank: the fuzzy ranking of the query "ter", 500 against 50: within 12x;
//   at 500 within one eighth of a 120 Hz frame (1.04 ms; the counter
//   `frameEighth` is the share of it a ranking takes, at most 1), and at most
//   3x BM_FieldPreparation/500 of the same run;
// - BM_FieldPreparation: lowercasing the same 2N fields and splitting them
//   into characters, the work every score starts with;
// - BM_RankExact: the exact filter of the same query, reported beside them;
// - BM_Keystroke: a model with N window targets across 16 desktops, "r"
//   typed onto "te" and ranked with the best match selected: at most 1.5x
//   BM_Rank/500 at 500, and within one eighth of a 120 Hz frame (the counter
//   `frameEighth`).

#include "Kestrune/Switcher/SwitcherModel.hpp"
#include "KestruneRules/Switcher/FuzzyMatch.hpp"
#include "KestruneRules/Switcher/SwitcherSearch.hpp"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace switcher_search_bench {

using namespace kestrune;

const std::vector<std::pair<std::string, std::string>> realistic = {
    {"Safari", "Apple \u2014 Start Page"},
    {"Safari", "GitHub \u2014 kestrune/main: Pull requests"},
    {"Mail", "Inbox \u2014 iCloud (1,204 messages, 12 unread)"},
    {"Terminal", "zsh \u2014 80\u00d724 \u2014 ~/src/kestrune"},
    {"Terminal", "ssh build@ci-runner-04 \u2014 tail -f /var/log/build.log"},
    {"Xcode", "Kestrune \u2014 SwitcherModel.swift"},
    {"Notes", "Groceries"},
    {"Notes", "Meeting notes 2026-12-14"},
    {"Finder", "Downloads"},
    {"Music", "Library \u2014 Recently Added"},
    {"Calendar", "December 2026"},
    {"Slack", "#switcher-design | Acme Corp \u2014 Slack"},
    {"Visual Studio Code", "FuzzyMatch.cpp \u2014 kestrune"},
    {"Preview", "Quarterly report Q4.pdf (page 3 of 17)"},
    {"Messages", "Caf\u00e9 cr\u00e8me with Ren\u00e9e"},
    {"Firefox", "Welcome to Mozilla Firefox"},
    {"Keynote", "Roadmap 2027.key"},
    {"Activity Monitor", "Activity Monitor (All Processes)"},
    {"System Settings", "Displays"},
    {"TextEdit", "Untitled 3"},
};

std::vector<std::vector<std::string>> candidates(std::int64_t count) {
    std::vector<std::vector<std::string>> out;
    for (std::int64_t i = 0; i < count; ++i) {
        const auto& [app, title] = realistic[static_cast<std::size_t>(i) % realistic.size()];
        // Numbered, so no two candidates are the same text.
        out.push_back({app, title + " " + std::to_string(i)});
    }
    return out;
}

void BM_Rank(benchmark::State& state) {
    const auto fields = candidates(state.range(0));
    const auto at = [&](std::int64_t i) { return fields[static_cast<std::size_t>(i)]; };
    const auto count = static_cast<std::int64_t>(fields.size());
    std::chrono::steady_clock::duration spent{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto ranked = SwitcherSearch::ranked("ter", SwitcherSearch::Mode::fuzzy, count, at, "en_US");
        spent += std::chrono::steady_clock::now() - start;
        benchmark::DoNotOptimize(ranked);
    }
    const double perRanking = std::chrono::duration<double>(spent).count() / static_cast<double>(state.iterations());
    state.counters["frameEighth"] = perRanking / (1.0 / 120 / 8);
}
BENCHMARK(BM_Rank)->Arg(50)->Arg(500);

void BM_FieldPreparation(benchmark::State& state) {
    const auto fields = candidates(state.range(0));
    FuzzyMatch::Preparer preparer;
    for (auto _ : state) {
        for (const auto& candidate : fields)
            for (const std::string& field : candidate) {
                auto prepared = preparer.prepare(field);
                benchmark::DoNotOptimize(prepared);
            }
    }
}
BENCHMARK(BM_FieldPreparation)->Arg(50)->Arg(500);

void BM_RankExact(benchmark::State& state) {
    const auto fields = candidates(state.range(0));
    const auto at = [&](std::int64_t i) { return fields[static_cast<std::size_t>(i)]; };
    const auto count = static_cast<std::int64_t>(fields.size());
    for (auto _ : state) {
        auto ranked = SwitcherSearch::ranked("ter", SwitcherSearch::Mode::exact, count, at, "en_US");
        benchmark::DoNotOptimize(ranked);
    }
}
BENCHMARK(BM_RankExact)->Arg(50)->Arg(500);

void BM_Keystroke(benchmark::State& state) {
    const auto fields = candidates(state.range(0));
    constexpr std::size_t desktops = 16;
    SwitcherMonitor monitor;
    monitor.index = 1;
    monitor.display.uuid = "BENCH";
    for (std::size_t d = 0; d < desktops; ++d) {
        SwitcherDesktop desktop;
        desktop.spaceID = d + 1;
        desktop.index = static_cast<std::int64_t>(d + 1);
        desktop.isCurrent = d == 0;
        monitor.desktops.push_back(std::move(desktop));
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        SwitcherWindow window;
        window.windowID = static_cast<WindowNumber>(i + 1);
        window.appName = fields[i][0];
        window.title = fields[i][1];
        monitor.desktops[i % desktops].windows.push_back(std::move(window));
    }
    SwitcherModel model;
    model.loadSnapshot(SwitcherSnapshot{{std::move(monitor)}});
    std::chrono::steady_clock::duration spent{};
    for (auto _ : state) {
        model.setQuery("te");
        const auto start = std::chrono::steady_clock::now();
        model.insertQueryText("r");
        spent += std::chrono::steady_clock::now() - start;
        benchmark::DoNotOptimize(model.navigable.data());
    }
    const double perKey = std::chrono::duration<double>(spent).count() / static_cast<double>(state.iterations());
    state.counters["frameEighth"] = perKey / (1.0 / 120 / 8);
}
BENCHMARK(BM_Keystroke)->Arg(50)->Arg(500);

}  // namespace switcher_search_bench
