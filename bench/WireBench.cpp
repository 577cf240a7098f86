// Control requests through the framer and the decoders: lines per second for
// typical requests, MB/s for one 1 MiB line, and the framer's cost per byte
// whatever the line breaks (one read of many short lines, a line in one-byte
// reads).

#include "KestruneControl/Wire/ControlActionDispatcher.hpp"
#include "KestruneControl/Wire/ControlLineFramer.hpp"
#include "KestruneControl/Wire/ControlRequestHead.hpp"
#include "KestruneControl/Wire/WireParams.hpp"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace wire_bench {

using kestrune::ControlLineFramer;

constexpr int64_t kCap = 1 << 20;

const std::vector<std::string>& typicalRequests() {
    static const std::vector<std::string> lines = {
        R"({"v":1,"id":"1","method":"ping"})",
        R"({"v":1,"id":"2","method":"action.perform","params":{"command":"scrollLeft"}})",
        R"({"v":1,"id":"3","method":"query.canvases"})",
        R"({"v":1,"id":"4","method":"window.snooze","params":{"windowID":1234,"deadline":"2025-03-06T09:00:00Z"}})",
        R"({"v":1,"id":"5","method":"config.set","params":{"key":"layout.inner-gap","value":"12"}})",
    };
    return lines;
}

// Frames a stream of typical requests (64 per read) and reads each head.
void BM_FrameAndDecodeTypicalRequests(benchmark::State& state) {
    std::string read;
    for (int i = 0; i < 64; ++i) read += typicalRequests()[size_t(i) % typicalRequests().size()] + "\n";
    ControlLineFramer framer(kCap);
    std::vector<ControlLineFramer::Event> events;
    int64_t lines = 0;
    for (auto _ : state) {
        events.clear();
        framer.feed(read, events);
        for (const auto& event : events) {
            auto head = kestrune::decodeRecord<kestrune::ControlRequestHead>(event.bytes);
            benchmark::DoNotOptimize(head);
        }
        lines += int64_t(events.size());
    }
    state.SetItemsProcessed(lines);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(read.size()));
}
BENCHMARK(wire_bench::BM_FrameAndDecodeTypicalRequests);

// The action.perform path: params read and the command id resolved.
void BM_DispatchAction(benchmark::State& state) {
    const std::string line = typicalRequests()[1];
    for (auto _ : state) {
        auto reply = kestrune::ControlActionDispatcher::dispatch("2", line, [](const kestrune::CommandIdentity&) {
            return kestrune::ControlActionDispatcher::Outcome{true, std::nullopt, true};
        });
        benchmark::DoNotOptimize(reply);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(wire_bench::BM_DispatchAction);

// One 1 MiB line (the cap), delivered in 64 KiB reads as the server reads it.
void BM_FrameMegabyteLine(benchmark::State& state) {
    std::string line(size_t(kCap) - 1, 'x');
    line += "\n";
    const size_t readSize = 64 * 1024;
    for (auto _ : state) {
        ControlLineFramer framer(kCap);
        size_t delivered = 0;
        for (size_t at = 0; at < line.size(); at += readSize)
            for (const auto& event : framer.feed(std::string_view(line).substr(at, readSize)))
                delivered += event.bytes.size();
        benchmark::DoNotOptimize(delivered);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(line.size()));
}
BENCHMARK(wire_bench::BM_FrameMegabyteLine);

// The same 1 MiB, framed as one read holding only line feeds, short lines, or an
// over-long line discarded to its end: the cost per byte must stay flat.
void BM_FrameMegabyteShapes(benchmark::State& state) {
    std::string input;
    switch (state.range(0)) {
    case 0: input.assign(size_t(kCap), '\n'); break;                                 // empty lines
    case 1: while (input.size() < size_t(kCap)) input += "ab\n"; break;              // 2-byte lines
    case 2: input.assign(size_t(kCap) * 2, 'x'); input += "\n"; break;               // discarded line
    }
    for (auto _ : state) {
        ControlLineFramer framer(kCap);
        auto events = framer.feed(input);
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(input.size()));
}
BENCHMARK(wire_bench::BM_FrameMegabyteShapes)->Arg(0)->Arg(1)->Arg(2);

// One 64 KiB line fed one byte per read: the pending buffer grows without re-copying.
void BM_FrameByteByByte(benchmark::State& state) {
    std::string line(64 * 1024, 'y');
    line += "\n";
    for (auto _ : state) {
        ControlLineFramer framer(kCap);
        size_t events = 0;
        for (char c : line) events += framer.feed(std::string_view(&c, 1)).size();
        benchmark::DoNotOptimize(events);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(line.size()));
}
BENCHMARK(wire_bench::BM_FrameByteByByte);

}  // namespace wire_bench
