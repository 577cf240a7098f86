// Decoding and encoding a ~1 MiB document, beside nlohmann/json's own parse of
// the same text for scale.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "KestruneRules/JSON/WireCoder.hpp"

namespace json_bench {

using namespace kestrune;

// A reply-like document: records with names, paths, whole and fractional
// numbers, nested lists and absent values.
const std::string& document() {
    // Built once, on the first call, and kept for the whole run, so decoding and parsing read the
    // same bytes.
    static const std::string text = [] {
        std::string out = "{\"id\":\"bench\",\"ok\":true,\"v\":1,\"data\":{\"windows\":[";
        // Stops 400 bytes short of 1 MiB; a record is shorter than that, so the last one and the
        // closing brackets still fit under it.
        for (int i = 0; out.size() < (1u << 20) - 400; ++i) {
            if (i) out += ',';
            // The dash is a JSON escape to decode, the é two raw UTF-8 bytes. Record 200 gets
            // frame [[40.5,1400],[840,1080.25]], scale 1.625000, floating false and a null bundle.
            out += "{\"id\":" + std::to_string(100000 + i) + ",\"title\":\"Document " + std::to_string(i) +
                   " \\u2014 caf\xC3\xA9 /Users/me/file.txt\",\"frame\":[[" + std::to_string(i * 13 % 2560) + ".5," +
                   std::to_string(i * 7 % 1440) + "],[" + std::to_string(640 + i % 300) + ",1080.25]],\"scale\":" +
                   std::to_string(0.125 * (i % 17)) + ",\"floating\":" + (i % 3 ? "false" : "true") +
                   ",\"bundle\":" + (i % 5 ? "\"com.example.app" + std::to_string(i % 40) + "\"" : "null") +
                   ",\"tags\":[\"a\",\"b\",\"c\"]}";
        }
        out += "]}}";
        return out;
    }();
    return text;
}

void BM_DecodeWireCoder(benchmark::State& state) {
    // Fetched ahead of the loop, so building the text is not timed.
    const std::string& text = document();
    for (auto _ : state) {
        // The value dies at the end of each pass, so freeing it is timed too.
        auto value = WireCoder::decode(text);
        if (!value) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(json_bench::BM_DecodeWireCoder)->Unit(benchmark::kMillisecond);

void BM_ParseNlohmann(benchmark::State& state) {
    const std::string& text = document();
    for (auto _ : state) {
        // Throws on malformed text, hence no check of the result.
        auto value = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(json_bench::BM_ParseNlohmann)->Unit(benchmark::kMillisecond);

void BM_EncodeWireCoder(benchmark::State& state) {
    // Decoded once outside the loop, leaving only encoding timed.
    const JSONValue value = *WireCoder::decode(document());
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto text = WireCoder::encode(value);
        if (!text) state.SkipWithError("encode failed");
        // Throughput counts the bytes written, whose number need not match the source text's.
        bytes = text->size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(json_bench::BM_EncodeWireCoder)->Unit(benchmark::kMillisecond);

}  // namespace json_bench
