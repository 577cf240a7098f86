#pragma once

// The one way into toml++. Every file that needs the library includes this
// header, never <toml++/toml.h> itself, so every translation unit sees the same
// configuration:
// - header-only, so no prebuilt library with other settings is linked in;
// - the library's internal checks stay on in every build type (NDEBUG is lifted
//   around the include, since the library drops a user check when it is set)
//   and a failed check goes to tomlParserAssertHandler, which ends only the
//   parser thread it failed on (TOMLParser.hpp).

#include <cstdint>

namespace kestrune {

/// Where every failed internal check of the TOML library lands. On a parser
/// thread it records the check and jumps back to the thread's body, so only
/// that parse fails; anywhere else it prints the usual assertion line to
/// standard error and aborts. Never returns. Any argument may be null.
[[noreturn]] void tomlParserAssertHandler(const char* function, const char* file, std::int32_t line,
                                          const char* expression) noexcept;

}  // namespace kestrune

#ifdef TOML_ASSERT
#error "toml++ must only be included through KestruneControl/TOML/TOML.hpp"
#endif

#define TOML_HEADER_ONLY 1
#define TOML_ASSERT(expr) \
    (static_cast<bool>(expr) ? static_cast<void>(0) \
                             : ::kestrune::tomlParserAssertHandler(__func__, __FILE__, __LINE__, #expr))

#pragma push_macro("NDEBUG")
#undef NDEBUG
#include <toml++/toml.h>
#pragma pop_macro("NDEBUG")
