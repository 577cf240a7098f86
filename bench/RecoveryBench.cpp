// A layout checkpoint of 8 desktops with 40 windows each (4 lanes of 10, a
// two-window stack in every lane): encoding it to its stored text, decoding that
// text, and carrying one edit (a reorder, a resize, a lane move) into it.
#include <benchmark/benchmark.h>

#include <string>

#include "KestruneRules/JSON/KeyedRecord.hpp"
#include "KestruneRules/Recovery/LayoutRecovery.hpp"

namespace recovery_bench {

using namespace kestrune;

using LR = LayoutRecovery;

// A window's id is desktop * 1000 + lane * 10 + k: desktop 3, lane 2, k 5 gives 3025. As lane * 10
// + k never passes 39, ids don't clash between desktops, and the same sum is the window's index in
// the canvas's window list.
LR::Canvas desktopCanvas(int desktop) {
    LR::Canvas c(LR::Desktop{"display-" + std::to_string(desktop % 2), "uuid-" + std::to_string(desktop), desktop,
                             static_cast<uint64_t>(100 + desktop)},
                 Axis::horizontal);
    c.lanesEnabled = true;
    for (int lane = 0; lane < 4; ++lane) {
        LaneBoardRecord::Lane l;
        l.id = "lane-" + std::to_string(lane);
        l.heightFraction = 0.25;
        for (int k = 0; k < 10; ++k) {
            const auto id = static_cast<uint32_t>(desktop * 1000 + lane * 10 + k);
            LR::Window w;
            w.id = id;
            w.pid = 500 + k;
            // Pids repeat from 500 to 509 in each lane, but the stamp carries the window's id and
            // so differs for each window.
            w.process = ProcessStamp{1'700'000'000, id};
            w.reference = Bytes(20, static_cast<uint8_t>(k));
            w.bundle = "com.example.app" + std::to_string(k);
            w.width = 600 + k;
            w.savedWidth = 640;
            c.windows.push_back(w);
            l.windowIDs.push_back(id);
            l.bundleIDs.push_back(w.bundle);
        }
        LaneBoardRecord::Stack s;
        s.id = "stack-" + std::to_string(desktop) + "-" + std::to_string(lane);
        // The stack takes the lane's first two windows, so it can only be built once the inner
        // loop has filled the list. The fractions add up to 1.
        s.windowIDs = {l.windowIDs[0], l.windowIDs[1]};
        s.fractions = {0.5, 0.5};
        l.stacks = std::vector{s};
        c.stackWidth[s.id] = 700;
        c.stackSavedFraction[l.windowIDs[0]] = 0.5;
        // This stores an entry with an empty value, which is not the same as having no entry, so
        // the checkpoint holds both a set and an empty fraction.
        c.stackSavedFraction[l.windowIDs[1]] = std::nullopt;
        c.laneSelected[l.id] = l.windowIDs[2];
        c.laneSavedHeight[l.id] = 300;
        // The move comes last because the lines above still read the lane's id and window ids.
        c.board.lanes.push_back(std::move(l));
    }
    c.activeLane = "lane-0";
    c.selected = {c.windows[3].id, c.windows[4].id};
    c.groups = {{c.windows[5].id, "g"}, {c.windows[6].id, "g"}};
    return c;
}

// Built on the first call and then shared by the benchmarks. It is const, so a caller that needs
// to change it has to take a copy.
const LR::Checkpoint& checkpoint() {
    static const LR::Checkpoint cp = [] {
        LR::Checkpoint out("boot:session");
        for (int d = 0; d < 8; ++d) {
            LR::Canvas c = desktopCanvas(d);
            // Eight desktops share two displays, so later ones overwrite earlier ones: display-0
            // ends with desktop 6 and display-1 with desktop 7. This must run before the canvas is
            // moved from below.
            out.current.insert_or_assign(c.desktop.display, c.desktop);
            out.canvases.emplace(c.desktop.key(), std::move(c));
        }
        out.generation = 42;
        return out;
    }();
    return cp;
}

void BM_EncodeCheckpoint(benchmark::State& state) {
    const auto& cp = checkpoint();
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto text = encodeRecord(cp);
        bytes = text->size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(recovery_bench::BM_EncodeCheckpoint)->Unit(benchmark::kMicrosecond);

void BM_DecodeCheckpoint(benchmark::State& state) {
    // Encoded once before the loop, so that only decoding is timed.
    const std::string text = *encodeRecord(checkpoint());
    for (auto _ : state) {
        auto cp = decodeRecord<LR::Checkpoint>(text);
        if (!cp) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(cp);
    }
}
BENCHMARK(recovery_bench::BM_DecodeCheckpoint)->Unit(benchmark::kMicrosecond);

void BM_ApplyEdits(benchmark::State& state) {
    // Desktop 3 is odd and so lies on display-1, which gives this key; at() throws if the key
    // format and the builder ever disagree.
    const LR::Canvas before = checkpoint().canvases.at("display-1:uuid-3");
    LR::Canvas after = before;
    // Swaps windows 3002 and 3007 in the canvas's list only; the lanes' own id lists keep their
    // order.
    std::swap(after.windows[2], after.windows[7]);
    after.windows[9].width = 900;
    after.scrollOffset = 120;
    // Window 3009 moves from lane 0 to lane 1, after its first window.
    auto& from = after.board.lanes[0].windowIDs;
    from.erase(from.begin() + 9);
    auto& to = after.board.lanes[1].windowIDs;
    to.insert(to.begin() + 1, before.windows[9].id);
    for (auto _ : state) {
        state.PauseTiming();
        // The edits change the checkpoint, so each iteration starts from a fresh copy, made while
        // the timer is paused. Without it, later iterations would apply the edits to a checkpoint
        // that already has them.
        LR::Checkpoint cp = checkpoint();
        state.ResumeTiming();
        cp.applyEdits(before, after);
        benchmark::DoNotOptimize(cp.generation);
    }
}
BENCHMARK(recovery_bench::BM_ApplyEdits)->Unit(benchmark::kMicrosecond);

}  // namespace recovery_bench
