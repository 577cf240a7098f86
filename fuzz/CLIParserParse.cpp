// The tool's arguments come from scripts and users; every parse must end in a
// result or a usage message, and every call must encode as a request line.
#include "KestruneControl/CLI/CLIParser.hpp"
#include "KestruneControl/Wire/ControlRequestHead.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Arguments are separated by NUL bytes, as in argv.
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back().push_back(char(data[i]));
        }
    }
    if (size == 0) args.clear();

    static const kestrune::SnoozeCalendar calendar("Europe/Berlin");
    const std::chrono::sys_seconds now{std::chrono::seconds{1741168800}};
    const auto result = kestrune::CLIParser::parse(args, now, calendar);
    if (!result) {
        if (result.error().message.empty()) std::abort();
        return 0;
    }
    if (!(result->flags.timeout > 0)) std::abort();
    if (const auto* call = result->call()) {
        const auto line = call->requestLine("fuzz");
        if (!line) std::abort();
        const auto head = kestrune::decodeRecord<kestrune::ControlRequestHead>(*line);
        if (!head || head->method != call->method()) std::abort();
    }
    return 0;
}
