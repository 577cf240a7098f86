/*
 * Keeps the two configured paths in static strings, built on first use.
 */
#include "tests/TestPaths.hpp"

const std::string& testSourceDir() {
    static const std::string dir = KESTRUNE_SOURCE_DIR;
    return dir;
}

const std::string& testBinaryDir() {
    static const std::string dir = KESTRUNE_BINARY_DIR;
    return dir;
}
