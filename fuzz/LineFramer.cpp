// The framer reads raw bytes from any local client of the control socket.
#include "KestruneControl/Wire/ControlLineFramer.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

// The first byte picks the cap, each following byte pair a read size, then the rest is the stream.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    const int64_t cap = data[0] % 16;
    const size_t readSize = 1 + (size_t(data[1]) | size_t(data[2]) << 8) % 64;
    const std::string_view stream(reinterpret_cast<const char*>(data + 3), size - 3);

    kestrune::ControlLineFramer framer(cap);
    for (size_t at = 0; at < stream.size(); at += readSize) {
        for (const auto& event : framer.feed(stream.substr(at, readSize))) {
            if (event.kind != kestrune::ControlLineFramer::Event::Kind::line) continue;
            if (event.bytes.empty() || int64_t(event.bytes.size()) > cap) std::abort();
            if (event.bytes.find('\n') != std::string::npos) std::abort();
        }
        if (int64_t(framer.buffer().size()) > cap) std::abort();
        if (framer.inOverflow() && !framer.buffer().empty()) std::abort();
    }
    return 0;
}
