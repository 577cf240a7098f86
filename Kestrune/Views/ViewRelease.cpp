#include "Kestrune/Views/ViewRelease.hpp"

#include <utility>
#include <vector>

namespace kestrune::ViewRelease {

namespace {

std::vector<std::shared_ptr<const void>>& held() {
    thread_local std::vector<std::shared_ptr<const void>> list;
    return list;
}

}  // namespace

void later(std::shared_ptr<const void> what) {
    if (what) held().push_back(std::move(what));
}

void now() {
    // What a freed node lets go of may hand more in: freed as well.
    while (!held().empty()) {
        auto freeing = std::exchange(held(), {});
        freeing.clear();
    }
}

}  // namespace kestrune::ViewRelease
