#pragma once

// What a rebuild lets go of (the last tree, the cards no longer kept),
// freed later on the same thread: a render in bands frees it on the calling
// thread once that thread's own band is drawn, while the other bands still
// draw, so that the frame does not wait for it before it can start. Each
// thread frees only what it was handed; the next rebuild frees what no
// render freed first, so that no more than one tree's worth waits.

#include <memory>

namespace kestrune::ViewRelease {

/// Holds `what` until `now` on this thread.
void later(std::shared_ptr<const void> what);
/// Frees what this thread was handed.
void now();

}  // namespace kestrune::ViewRelease
