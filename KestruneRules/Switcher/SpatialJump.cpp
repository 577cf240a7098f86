#include "KestruneRules/Switcher/SpatialJump.hpp"

#include <algorithm>
#include <deque>
#include <unordered_set>

namespace kestrune {

std::optional<uint32_t> SpatialJump::Map::target(int direct) const {
    for (const auto& e : entries) {
        if (const auto* d = std::get_if<Direct>(&e.address); d && d->key == direct) return e.id;
    }
    return std::nullopt;
}

std::optional<uint32_t> SpatialJump::Map::target(int first, int second) const {
    for (const auto& e : entries) {
        if (const auto* p = std::get_if<Pair>(&e.address); p && p->first == first && p->second == second) {
            return e.id;
        }
    }
    return std::nullopt;
}

SpatialJump::Map SpatialJump::map(const std::vector<std::vector<uint32_t>>& lanes,
                                  const std::vector<uint32_t>& auxiliary, const std::set<int>& available) {
    constexpr int keyCount = static_cast<int>(keyCodes.size());
    std::array<bool, keyCodes.size()> usable{};
    std::vector<int> allKeys;
    for (int k : available) {
        if (k >= 0 && k < keyCount) {
            usable[static_cast<size_t>(k)] = true;
            allKeys.push_back(k);  // std::set: already ascending
        }
    }

    // Each target once: the first lane position wins, then auxiliary.
    std::unordered_set<uint32_t> seen;
    std::vector<std::vector<uint32_t>> laneTargets;
    laneTargets.reserve(lanes.size());
    for (const auto& lane : lanes) {
        auto& kept = laneTargets.emplace_back();
        for (uint32_t id : lane) {
            if (seen.insert(id).second) kept.push_back(id);
        }
    }
    std::vector<uint32_t> auxTargets;
    for (uint32_t id : auxiliary) {
        if (seen.insert(id).second) auxTargets.push_back(id);
    }

    struct Target {
        uint32_t id;
        bool auxiliary;
        std::optional<Address> address;
    };
    std::vector<Target> targets;
    targets.reserve(seen.size());

    std::array<std::deque<int>, 3> rowKeys;
    for (int r = 0; r < 3; ++r) {
        for (int k = 10 * r; k < 10 * r + 10; ++k) {
            if (usable[static_cast<size_t>(k)]) rowKeys[static_cast<size_t>(r)].push_back(k);
        }
    }

    std::array<bool, keyCodes.size()> pairPrefix{};
    const size_t laneCount = laneTargets.size();
    for (size_t i = 0; i < laneCount; ++i) {
        const auto& lane = laneTargets[i];
        const size_t row = laneCount == 1 ? 1 : i * std::min<size_t>(laneCount, 3) / laneCount;
        auto& keys = rowKeys[row];
        const bool twoKey = lane.size() >= 11 && laneCount <= 3;
        for (size_t j = 0; j < lane.size(); ++j) {
            Target t{lane[j], false, std::nullopt};
            if (twoKey) {
                if (j <= 99) {
                    const int first = static_cast<int>(10 * row + j / 10);
                    const int second = static_cast<int>(10 * row + j % 10);
                    if (usable[static_cast<size_t>(first)] && usable[static_cast<size_t>(second)]) {
                        t.address = Pair{first, second};
                        pairPrefix[static_cast<size_t>(first)] = true;
                    }
                }
            } else if (j < keys.size()) {
                t.address = Direct{keys[j]};
            }
            targets.push_back(t);
        }
        if (!twoKey) keys.erase(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(std::min(lane.size(), keys.size())));
    }
    for (uint32_t id : auxTargets) targets.push_back({id, true, std::nullopt});

    std::vector<int> openKeys;
    for (int k : allKeys) {
        if (!pairPrefix[static_cast<size_t>(k)]) openKeys.push_back(k);
    }
    const size_t openCount = openKeys.size();
    size_t needSingle = 0;
    std::array<bool, keyCodes.size()> heldDirect{};
    for (const auto& t : targets) {
        if (!t.address || std::holds_alternative<Direct>(*t.address)) ++needSingle;
        if (t.address) {
            if (const auto* d = std::get_if<Direct>(&*t.address)) heldDirect[static_cast<size_t>(d->key)] = true;
        }
    }

    std::vector<int> chosen;
    if (openCount > 1 && openCount < needSingle) {
        const size_t n = std::min((needSingle - 2) / (openCount - 1), openCount);
        std::vector<int> candidates;
        for (int k : openKeys) {
            if (!heldDirect[static_cast<size_t>(k)]) candidates.push_back(k);
        }
        for (auto it = openKeys.rbegin(); it != openKeys.rend(); ++it) {
            if (heldDirect[static_cast<size_t>(*it)]) candidates.push_back(*it);
        }
        chosen.assign(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(n));
        std::sort(chosen.begin(), chosen.end());
        std::array<bool, keyCodes.size()> isChosen{};
        for (int k : chosen) isChosen[static_cast<size_t>(k)] = true;
        for (auto& t : targets) {
            if (!t.address) continue;
            if (const auto* d = std::get_if<Direct>(&*t.address); d && isChosen[static_cast<size_t>(d->key)]) {
                heldDirect[static_cast<size_t>(d->key)] = false;
                t.address.reset();
            }
        }
    }

    std::vector<int> spare;
    for (int k : openKeys) {
        if (heldDirect[static_cast<size_t>(k)]) continue;
        if (std::binary_search(chosen.begin(), chosen.end(), k)) continue;
        spare.push_back(k);
    }

    Map result;
    result.entries.reserve(targets.size());
    size_t nextSpare = 0;
    size_t nextPair = 0;
    const size_t pairCount = chosen.size() * allKeys.size();
    for (const auto& t : targets) {
        if (t.address) {
            result.entries.push_back({t.id, *t.address, t.auxiliary});
        } else if (nextSpare < spare.size()) {
            result.entries.push_back({t.id, Direct{spare[nextSpare++]}, t.auxiliary});
        } else if (nextPair < pairCount) {
            const int first = chosen[nextPair / allKeys.size()];
            const int second = allKeys[nextPair % allKeys.size()];
            ++nextPair;
            result.entries.push_back({t.id, Pair{first, second}, t.auxiliary});
        }
    }
    return result;
}

}  // namespace kestrune
