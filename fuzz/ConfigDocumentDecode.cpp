// Any bytes as config.toml decode without failing. A document that parses is
// written back as valid TOML, and after that one round writing and reading
// change nothing: the record, the kept keys and the text stay the same.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "KestruneControl/Document/ConfigDocument.hpp"

using namespace kestrune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ConfigDecodeResult first = ConfigDocument::decode(text);
    if (first.parseFailed) {
        if (first.diagnostics.size() != 1 || first.diagnostics[0].severity != "error") std::abort();
        return 0;
    }
    const std::string once = ConfigDocument::emit(first.config, first.unknownKeys);
    const ConfigDecodeResult second = ConfigDocument::decode(once);
    if (second.parseFailed) std::abort();
    const std::string twice = ConfigDocument::emit(second.config, second.unknownKeys);
    const ConfigDecodeResult third = ConfigDocument::decode(twice);
    if (third.config != second.config || third.unknownKeys != second.unknownKeys) std::abort();
    if (ConfigDocument::emit(third.config, third.unknownKeys) != twice) std::abort();
    (void)ConfigDocument::parseValueLiteral(text.substr(0, 256));
    return 0;
}
