#pragma once

#include <string>

// Where the checkout and the build tree are. Defined in a unit of their own
// (tests/TestPaths.cpp), so the test units' text is the same in every
// checkout and ccache shares them between checkouts.
const std::string& testSourceDir();
const std::string& testBinaryDir();
