// config.toml reading and writing: the full template, and a 2,000-line file of
// settings, rules, Smart Strips and kept keys; and the parser thread's cost
// against parsing inline on the caller's thread.
#include "KestruneControl/Document/ConfigDocument.hpp"
#include "KestruneControl/Document/ConfigTemplate.hpp"
#include "KestruneControl/TOML/TOMLParser.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace config_document_bench {

using namespace kestrune;

// Builds the text to an exact line count: 5 header lines, 150 rules of 7 lines (1,050) and 60
// strips of 9 lines (540) make 1,595. The [extra] header with its blank line brings that to 1,597,
// and the closing loop adds the other 403.
std::string largeConfig() {
    std::string text = "config-version = 2\n[scrolling]\nmode = \"flow\"\n[layout]\ninner-gap = 12\n";
    for (int i = 0; i < 150; ++i) {
        text += "\n[[rules]]\ndisplay-name = \"App " + std::to_string(i) + "\"\nbundle-id = \"com.example.app" +
                std::to_string(i) + "\"\nwidth-fraction = 0.5\nfloat = true\npriority = " + std::to_string(i) + "\n";
    }
    for (int i = 0; i < 60; ++i) {
        // The formatted id is 36 characters plus the terminator, so 40 bytes hold it without
        // truncation.
        char id[40];
        std::snprintf(id, sizeof id, "0f9e8d7c-1111-4222-8333-%012d", i);
        // The route names its strip by the same id. The match table must follow its own route,
        // because TOML attaches [[smart-strip-routes.match]] to the latest route element.
        text += std::string("\n[[smart-strips]]\nid = \"") + id + "\"\nname = \"Strip " + std::to_string(i) +
                "\"\n\n[[smart-strip-routes]]\nstrip = \"" + id +
                "\"\n[[smart-strip-routes.match]]\nbundle-id = \"com.example.s" + std::to_string(i) + "\"\n";
    }
    // A new table header is needed here, or the k keys would fall into the last route's match
    // table.
    text += "\n[extra]\n";
    while (std::count(text.begin(), text.end(), '\n') < 2000) {
        // The current line count serves as a unique suffix, since TOML forbids duplicate keys in a
        // table. The keys run from k1597 to k1999.
        const auto line = std::to_string(std::count(text.begin(), text.end(), '\n'));
        text += 'k';
        text += line;
        text += " = [1, 2.5, \"x\"]\n";
    }
    return text;
}

void decodeText(benchmark::State& state, const std::string& text) {
    for (auto _ : state) benchmark::DoNotOptimize(ConfigDocument::decode(text));
    // Bytes are counted so that the small template and the large file can be compared by
    // throughput.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void emitText(benchmark::State& state, const std::string& text) {
    // Decoding happens once, outside the timing. The unknown keys go to emit beside the
    // configuration, because the decode result holds them apart from it.
    const ConfigDecodeResult result = ConfigDocument::decode(text);
    for (auto _ : state) benchmark::DoNotOptimize(ConfigDocument::emit(result.config, result.unknownKeys));
}

void BM_DecodeTemplate(benchmark::State& state) { decodeText(state, ConfigTemplate::render()); }
void BM_DecodeLarge(benchmark::State& state) { decodeText(state, largeConfig()); }
void BM_EmitTemplate(benchmark::State& state) { emitText(state, ConfigTemplate::render()); }
void BM_EmitLarge(benchmark::State& state) { emitText(state, largeConfig()); }

void BM_ParseOnParserThread(benchmark::State& state) {
    const std::string text = largeConfig();
    for (auto _ : state) benchmark::DoNotOptimize(TOMLParser::parse(text));
}
void BM_ParseInline(benchmark::State& state) {
    const std::string text = largeConfig();
    for (auto _ : state) benchmark::DoNotOptimize(toml::parse(text));
}
void BM_ParseTinyOnParserThread(benchmark::State& state) {
    // With a single short assignment there is almost nothing to parse, so the gap to
    // BM_ParseTinyInline shows mainly the fixed cost of each call, which the large text would
    // hide.
    for (auto _ : state) benchmark::DoNotOptimize(TOMLParser::parse("__v = 0.5"));
}
void BM_ParseTinyInline(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(toml::parse("__v = 0.5"));
}

}  // namespace config_document_bench

BENCHMARK(config_document_bench::BM_DecodeTemplate);
BENCHMARK(config_document_bench::BM_DecodeLarge);
BENCHMARK(config_document_bench::BM_EmitTemplate);
BENCHMARK(config_document_bench::BM_EmitLarge);
BENCHMARK(config_document_bench::BM_ParseOnParserThread);
BENCHMARK(config_document_bench::BM_ParseInline);
BENCHMARK(config_document_bench::BM_ParseTinyOnParserThread);
BENCHMARK(config_document_bench::BM_ParseTinyInline);
