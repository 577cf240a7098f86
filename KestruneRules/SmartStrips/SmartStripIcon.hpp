#pragma once

// The symbols a Smart Strip may show, each with its human label.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

struct SmartStripIcon {
    static constexpr std::string_view defaultName = "sparkles";

    /// The offered symbol names, in menu order.
    static const std::vector<std::string>& choices();

    /// `name` when it is one of the choices (exact), else the default.
    static std::string resolved(const std::optional<std::string>& name);

    /// The label of `name`, or the default's ("Sparkles").
    static std::string label(std::string_view name);
};

}  // namespace kestrune
