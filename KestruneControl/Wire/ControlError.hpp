#pragma once

// The error member of an error reply: the code as text (so a code this build
// does not know still decodes), a message for people and an optional detail for
// programs (the configuration key of the key errors).

#include <optional>
#include <string>

#include "KestruneControl/Wire/WireErrorCode.hpp"
#include "KestruneRules/JSON/KeyedRecord.hpp"

namespace kestrune {

struct ControlError {
    std::string code;
    std::string message;
    std::optional<std::string> detail;

    ControlError() = default;
    ControlError(WireErrorCode code, std::string message, std::optional<std::string> detail = std::nullopt)
        : code(toString(code)), message(std::move(message)), detail(std::move(detail)) {}
    ControlError(std::string code, std::string message, std::optional<std::string> detail = std::nullopt)
        : code(std::move(code)), message(std::move(message)), detail(std::move(detail)) {}

    static JSONResult<ControlError> fromJSON(const JSONValue& json);
    JSONValue toJSON() const;
    friend bool operator==(const ControlError&, const ControlError&) = default;
};

}  // namespace kestrune
