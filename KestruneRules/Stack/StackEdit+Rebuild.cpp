/*
 * Keeps stacks recognisable after the strip has been edited. One part decides which former
 * identifier each column of two or more windows carries on; the other puts windows that are absent
 * from the columns back beside their former stack mates. Both compare the new columns with the
 * former stack map and return a new value, leaving their arguments unchanged.
 */
#include "KestruneRules/Stack/StackEdit.hpp"

#include <algorithm>

namespace kestrune {

StackEdit::StackMap StackEdit::assign(const Columns& columns, const StackMap& previous,
                                      const std::map<StackID, int64_t>& elsewhere,
                                      const std::function<StackID()>& newID) {
    struct Claim {
        size_t column;
        int64_t count;
    };
    // First pass: each former stack goes to the column that holds most of its members, the
    // leftmost on a tie. With two members in column 0 and three in column 2, column 2 takes over
    // the claim.
    std::map<StackID, Claim> claims;
    for (size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].size() < 2) continue;
        std::map<StackID, int64_t> counts;
        for (uint32_t w : columns[c])
            if (auto id = previous.find(w); id != previous.end()) ++counts[id->second];
        for (const auto& [id, count] : counts) {
            auto earlier = claims.find(id);
            if (earlier != claims.end() && earlier->second.count >= count) continue;
            // Members outside win a tie: with two here and two elsewhere, this column gets no
            // claim on the identifier.
            auto outside = elsewhere.find(id);
            if (outside != elsewhere.end() && outside->second >= count) continue;
            claims[id] = Claim{c, count};
        }
    }

    // Second pass: a column that won several stacks takes the one with the highest count, and on a
    // tie the one met first from the top. A stack has one claiming column, so two columns cannot
    // end up with the same former identifier. Windows alone in a column get no entry.
    StackMap result;
    for (size_t c = 0; c < columns.size(); ++c) {
        if (columns[c].size() < 2) continue;
        const StackID* chosen = nullptr;
        int64_t best = 0;
        for (uint32_t w : columns[c]) {
            auto id = previous.find(w);
            if (id == previous.end()) continue;
            auto claim = claims.find(id->second);
            if (claim == claims.end() || claim->second.column != c) continue;
            if (!chosen || claim->second.count > best) {
                chosen = &claim->first;
                best = claim->second.count;
            }
        }
        StackID id = chosen ? *chosen : newID();
        for (uint32_t w : columns[c]) result[w] = id;
    }
    return result;
}

StackEdit::Columns StackEdit::includingRetainedMembers(const Columns& columns, const StackMap& previous,
                                                       const std::vector<uint32_t>& retained,
                                                       const std::vector<uint32_t>& previousOrder,
                                                       std::optional<uint32_t> joining, bool grouping) {
    // Most edits retain no hidden member: nothing to look for.
    if (retained.empty()) return columns;
    std::set<uint32_t> present;
    for (const Column& column : columns) present.insert(column.begin(), column.end());
    std::set<uint32_t> missing;
    for (uint32_t w : retained)
        if (!present.contains(w)) missing.insert(w);
    if (missing.empty()) return columns;

    auto previousID = [&](uint32_t w) -> const StackID* {
        auto it = previous.find(w);
        return it == previous.end() ? nullptr : &it->second;
    };
    std::set<StackID> stacks;  // ordered so the result never depends on hashing
    for (uint32_t w : missing)
        if (const StackID* id = previousID(w)) stacks.insert(*id);

    Columns result = columns;
    for (const StackID& stack : stacks) {
        auto hasStack = [&](uint32_t w) {
            const StackID* id = previousID(w);
            return id && *id == stack;
        };
        std::optional<size_t> home;
        size_t best = 0;
        for (size_t c = 0; c < result.size(); ++c) {
            const Column& column = result[c];
            if (column.empty()) continue;
            // Unless grouping, a column qualifies only if it holds nothing but this stack's
            // members and the joining window.
            if (!grouping && !std::all_of(column.begin(), column.end(), [&](uint32_t w) {
                    return hasStack(w) || (joining && w == *joining);
                }))
                continue;
            size_t count = 0;
            for (uint32_t w : column)
                if (hasStack(w) && !(joining && w == *joining)) ++count;
            // Strictly greater, so the leftmost column wins a tie and one with a count of 0 is
            // never home.
            if (count > best) {
                best = count;
                home = c;
            }
        }
        if (!home) continue;

        Column& column = result[*home];
        // Goes from back to front so that a window's followers are back in place before it looks
        // for them. With former order 1, 2, 3, 4 and a column of 1, 4, window 3 goes before 4 and
        // then 2 before 3. A missing window that previousOrder does not list stays out.
        for (size_t i = previousOrder.size(); i-- > 0;) {
            uint32_t f = previousOrder[i];
            if (!missing.contains(f) || !hasStack(f)) continue;
            // Removes the copy a repeated entry of previousOrder put in. This has to precede
            // taking the iterator below, which erasing would invalidate.
            std::erase(column, f);
            auto at = column.end();
            for (size_t j = i + 1; j < previousOrder.size(); ++j) {
                uint32_t next = previousOrder[j];
                if (!hasStack(next)) continue;
                auto it = std::find(column.begin(), column.end(), next);
                if (it != column.end()) {
                    at = it;
                    break;
                }
            }
            column.insert(at, f);
        }
    }
    return result;
}

}  // namespace kestrune
