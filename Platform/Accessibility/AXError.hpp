#pragma once

// The Accessibility interface's result codes (AXError).

#include <cstdint>

namespace kestrune {

using AXErr = std::int32_t;

namespace axError {
inline constexpr AXErr success = 0;
inline constexpr AXErr failure = -25200;
inline constexpr AXErr illegalArgument = -25201;
inline constexpr AXErr invalidUIElement = -25202;
inline constexpr AXErr cannotComplete = -25204;
inline constexpr AXErr attributeUnsupported = -25205;
inline constexpr AXErr actionUnsupported = -25206;
inline constexpr AXErr notificationUnsupported = -25207;
inline constexpr AXErr notImplemented = -25208;
inline constexpr AXErr notificationAlreadyRegistered = -25209;
inline constexpr AXErr notificationNotRegistered = -25210;
inline constexpr AXErr apiDisabled = -25211;
inline constexpr AXErr noValue = -25212;
}  // namespace axError

}  // namespace kestrune
