#pragma once

// The fuzz targets as the build compiles them: every file of fuzz/ in one unit,
// its LLVMFuzzerTestOneInput renamed kestrune_fuzz_<Name>, listed here by name.

#include <cstddef>
#include <cstdint>

namespace kestrune {

struct FuzzTarget {
    const char* name;
    int (*entry)(const std::uint8_t* data, std::size_t size);
};

extern const FuzzTarget fuzzTargets[];
extern const std::size_t fuzzTargetCount;

}  // namespace kestrune
