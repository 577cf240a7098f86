/*
 * Follows a chain of stack frames in which the first word of each frame holds the next frame
 * pointer and the second the return address.
 */
#include "Platform/Threads/StackSampler.hpp"

namespace kestrune {

// The chain is another thread's stack, read in place: the address sanitizer
// would take its poisoned frames for faults.
__attribute__((no_sanitize("address"))) std::size_t walkFrameChain(std::uintptr_t pc, std::uintptr_t link,
                                                                   std::uintptr_t fp, std::uintptr_t low,
                                                                   std::uintptr_t high,
                                                                   std::span<std::uintptr_t> out) noexcept {
    std::size_t count = 0;
    const auto store = [&](std::uintptr_t address) {
        if (count < out.size()) out[count++] = address;
    };
    store(pc);
    store(link);
    // Both words must fit below high. Subtracting after fp <= high is known cannot wrap, as fp +
    // 16 could: with high 0x1000, 0xff0 is the last frame read.
    while (count < out.size() && fp != 0 && fp >= low && fp % 16 == 0 && fp <= high && high - fp >= 16) {
        const auto* frame = reinterpret_cast<const volatile std::uintptr_t*>(fp);
        const std::uintptr_t returnAddress = frame[1];
        if (returnAddress == 0) break;
        store(returnAddress);
        const std::uintptr_t next = frame[0];
        // Demanding a rise at each step ends the walk even when a damaged chain loops back on
        // itself.
        if (next <= fp) break;
        fp = next;
    }
    return count;
}

}  // namespace kestrune
