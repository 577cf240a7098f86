// Shadow policies arrive as text from the diagnostics commands.
#include "KestruneRules/Stack/StackLayout.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto policy = kestrune::StackLayout::ShadowPolicy::parse(text)) {
        // Only finite, non-negative room comes out; half-gap siblings carry no number.
        if (!std::isfinite(policy->outer) || policy->outer < 0) std::abort();
        if (policy->halfGap == policy->sibling.has_value()) std::abort();
        if (policy->sibling && (!std::isfinite(*policy->sibling) || *policy->sibling < 0)) std::abort();
    }
    return 0;
}
