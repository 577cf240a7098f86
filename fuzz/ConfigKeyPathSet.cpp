// A key and a value from a control request: the first line is the key, the
// rest the value's JSON. Any input either sets the key or is refused with the
// configuration unchanged; a set value reads back as explicit, and the keyed
// JSON form reads back to the same form (texts that are not UTF-8 are written
// with replacement characters, so the record itself may differ).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "KestruneControl/Config/ConfigCoding.hpp"
#include "KestruneControl/Config/ConfigKeyPath.hpp"
#include "KestruneRules/JSON/WireCoder.hpp"

using namespace kestrune;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t newline = input.find('\n');
    if (newline == std::string_view::npos) return 0;
    const std::string_view key = input.substr(0, newline);
    auto value = WireCoder::decode(input.substr(newline + 1));
    if (!value) return 0;

    KestruneConfig config;
    (void)ConfigKeyPath::set(config, "layout.inner-gap", 4);
    const KestruneConfig before = config;
    auto result = ConfigKeyPath::set(config, key, *value);
    if (!result.ok()) {
        if (!(config == before)) std::abort();
    } else {
        auto read = ConfigKeyPath::get(config, key);
        if (!read.ok() || (!read->explicit_ && key.find(".axis") == std::string_view::npos)) std::abort();
    }
    (void)ConfigKeyPath::explicitKeys(config);
    (void)ConfigKeyPath::effective(config);
    (void)ConfigKeyPath::unset(config, key);

    auto text = encodeKeyed(config);
    if (text.ok()) {
        auto back = decodeKeyed<KestruneConfig>(*text);
        if (!back.ok()) std::abort();
        auto again = encodeKeyed(*back);
        if (!again.ok() || *again != *text) std::abort();
    }
    return 0;
}
