#include "KestruneRules/Strip/GlideOrder.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kestrune {

std::vector<std::int64_t> GlideOrder::order(std::span<const Item> items, double delta) {
    std::vector<std::int64_t> indices(items.size());
    std::iota(indices.begin(), indices.end(), std::int64_t{0});
    const bool forward = !(delta < 0);
    std::sort(indices.begin(), indices.end(), [&items, forward](std::int64_t i, std::int64_t j) {
        const Item& a = items[static_cast<std::size_t>(i)];
        const Item& b = items[static_cast<std::size_t>(j)];
        // A lead that is not a number goes last, so the comparator stays a strict order.
        const bool aNaN = std::isnan(a.lead);
        const bool bNaN = std::isnan(b.lead);
        if (aNaN != bNaN) return bNaN;
        if (!aNaN && a.lead != b.lead) return forward ? a.lead > b.lead : a.lead < b.lead;
        if (a.stackChild != b.stackChild) return a.stackChild;
        if (a.id != b.id) return a.id < b.id;
        return i < j;  // equal ids: index order keeps the comparator strict
    });
    return indices;
}

}  // namespace kestrune
