// Command bridge texts arrive from any process on the same Mac.
#include "Kestrune/Diagnostics/BridgeCommandParser.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

namespace {

// Every double a call carries is finite.
bool bridgeFuzzFinite(const kestrune::BridgeCall& call) {
    using namespace kestrune;
    // Each alternative tested here holds a double; a call that matches none of them falls through
    // to true, so a new alternative with a double needs its own test.
    if (const auto* c = std::get_if<BridgeAmount>(&call)) return std::isfinite(c->amount);
    if (const auto* c = std::get_if<BridgeMoveFloat>(&call)) return std::isfinite(c->x) && std::isfinite(c->y);
    if (const auto* c = std::get_if<BridgeSimResize>(&call)) return std::isfinite(c->amount);
    if (const auto* c = std::get_if<BridgeMinimapResize>(&call)) return std::isfinite(c->width);
    if (const auto* c = std::get_if<BridgeWindowSnooze>(&call)) return std::isfinite(c->deadline);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string_view verb = kestrune::bridgeLabelVerb(text);
    if (verb.size() > text.size()) std::abort();
    if (const auto parsed = kestrune::parseBridgeCommand(text)) {
        if (!bridgeFuzzFinite(parsed->call)) std::abort();
        // A line never breaks: no control character and no Unicode line break.
        if (parsed->line) {
            // The cast matters where char is signed: byte 0xC3 of a UTF-8 letter would compare as
            // -61, below 0x20, and abort on valid text.
            for (const char c : parsed->line->text)
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
            // These breaks are multi-byte in UTF-8, U+2028 being E2 80 A8, so the byte loop above
            // lets them through.
            if (parsed->line->text.find("\u2028") != std::string::npos ||
                parsed->line->text.find("\u2029") != std::string::npos ||
                parsed->line->text.find("\u0085") != std::string::npos)
                std::abort();
        }
        // Parsing the same text a second time must give an equal result, so an answer may not
        // depend on earlier calls.
        if (!(kestrune::parseBridgeCommand(text) == parsed)) std::abort();
    }
    return 0;
}
