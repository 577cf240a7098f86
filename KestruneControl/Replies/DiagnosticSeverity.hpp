#pragma once

#include "KestruneRules/Tokens/RawToken.hpp"

namespace kestrune {

/// How bad a configuration problem is. Held as its word inside ConfigDiagnostic.
enum class DiagnosticSeverity { error, warning };

template <>
struct RawTokenSpelling<DiagnosticSeverity> {
    static constexpr std::array<std::string_view, 2> words{"error", "warning"};
};

}  // namespace kestrune
