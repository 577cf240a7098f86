#include "KestruneRules/DesktopNaming/DesktopLabel.hpp"

#include "KestruneRules/Support/WhiteSpace.hpp"

namespace kestrune {

std::optional<std::string> DesktopLabel::normalized(std::string_view name) {
    name = WhiteSpace::trimmed(name);
    if (name.empty()) return std::nullopt;
    return std::string(name);
}

std::string DesktopLabel::full(const std::optional<std::string>& custom, std::int64_t number) {
    if (custom)
        if (auto name = normalized(*custom)) return std::move(*name);
    return "Desktop " + std::to_string(number);
}

}  // namespace kestrune
