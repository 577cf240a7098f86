#pragma once

// How the process's allocator treats large blocks (a panel's pixels, a
// drawing's scratch surface): each is its own mapping, handed back to the
// system when freed, as the Mac's allocator does with blocks of that size.

namespace kestrune {

/// Called once, first thing in the process.
void handLargeAllocationsBack();

}  // namespace kestrune
