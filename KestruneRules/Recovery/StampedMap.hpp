#pragma once

// A map whose every write leaves a stamp no other write took, on the entry it
// reached and on the map, so that a reader which kept a stamp knows the entry
// (or the whole map) is as it was when it looked without comparing values.
// Stamps are copied with the values: a copy reads as unchanged against the
// original. Reads go through the const calls; every call that can hand out a
// mutable value stamps first, so a caller must not keep a mutable reference
// or iterator past a point where someone else may look (a write made through
// it later would go unseen). Walking a map yields const entries only; a walk
// that writes asks for each entry again through `at` or `find`.

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <utility>

namespace kestrune {

using MapStamp = std::uint64_t;

namespace stampedmap {
inline std::atomic<MapStamp> lastStamp{0};
inline MapStamp next() { return lastStamp.fetch_add(1, std::memory_order_relaxed) + 1; }
}  // namespace stampedmap

template <class K, class V, class Compare = std::less<>>
class StampedMap {
public:
    using Values = std::map<K, V, Compare>;
    using Stamps = std::map<K, MapStamp, Compare>;
    using key_type = K;
    using mapped_type = V;
    using value_type = typename Values::value_type;
    using iterator = typename Values::iterator;
    using const_iterator = typename Values::const_iterator;
    using size_type = typename Values::size_type;

    StampedMap() = default;
    StampedMap(Values values) { assign(std::move(values)); }
    StampedMap(std::initializer_list<value_type> values) : StampedMap(Values(values)) {}
    StampedMap(const StampedMap&) = default;
    StampedMap& operator=(const StampedMap&) = default;
    StampedMap(StampedMap&& other) noexcept
        : values_(std::move(other.values_)), stamps_(std::move(other.stamps_)), stamp_(other.stamp_) {
        other.reset();
    }
    StampedMap& operator=(StampedMap&& other) noexcept {
        if (this != &other) {
            values_ = std::move(other.values_);
            stamps_ = std::move(other.stamps_);
            stamp_ = other.stamp_;
            other.reset();
        }
        return *this;
    }
    StampedMap& operator=(Values values) {
        assign(std::move(values));
        return *this;
    }

    // Reads.
    const Values& values() const { return values_; }
    /// In key order, one for each value.
    const Stamps& stamps() const { return stamps_; }
    /// Changes with every write; equal in two maps only when their values are.
    MapStamp stamp() const { return stamp_; }
    const_iterator begin() const { return values_.begin(); }
    const_iterator end() const { return values_.end(); }
    const_iterator cbegin() const { return values_.begin(); }
    const_iterator cend() const { return values_.end(); }
    size_type size() const { return values_.size(); }
    bool empty() const { return values_.empty(); }
    template <class Q>
    const_iterator find(const Q& key) const {
        return values_.find(key);
    }
    template <class Q>
    bool contains(const Q& key) const {
        return values_.find(key) != values_.end();
    }
    template <class Q>
    size_type count(const Q& key) const {
        return contains(key) ? 1 : 0;
    }
    template <class Q>
    const V& at(const Q& key) const {
        return values_.at(key);
    }

    // Writes: each stamps what it reaches.
    template <class Q>
    iterator find(const Q& key) {
        auto found = values_.find(key);
        if (found != values_.end()) touch(found->first);
        return found;
    }
    template <class Q>
    V& at(const Q& key) {
        auto& value = values_.at(key);
        touch(key);
        return value;
    }
    V& operator[](const K& key) {
        auto& value = values_[key];
        touch(key);
        return value;
    }
    template <class M>
    std::pair<iterator, bool> insert_or_assign(const K& key, M&& value) {
        auto result = values_.insert_or_assign(key, std::forward<M>(value));
        touch(key);
        return result;
    }
    template <class... Args>
    std::pair<iterator, bool> emplace(Args&&... args) {
        auto result = values_.emplace(std::forward<Args>(args)...);
        touch(result.first->first);  // the iterator lets its caller write, inserted or not
        return result;
    }
    template <class... Args>
    std::pair<iterator, bool> try_emplace(const K& key, Args&&... args) {
        auto result = values_.try_emplace(key, std::forward<Args>(args)...);
        touch(key);
        return result;
    }
    template <class Q>
    size_type erase(const Q& key) {
        auto found = values_.find(key);
        if (found == values_.end()) return 0;
        erase(const_iterator(found));
        return 1;
    }
    iterator erase(iterator at) { return erase(const_iterator(at)); }
    iterator erase(const_iterator at) {
        stamps_.erase(at->first);
        stamp_ = stampedmap::next();
        return values_.erase(at);
    }
    void clear() {
        if (values_.empty()) return;
        values_.clear();
        stamps_.clear();
        stamp_ = stampedmap::next();
    }

    /// The values alone: stamps say nothing of what a map holds.
    friend bool operator==(const StampedMap& a, const StampedMap& b) { return a.values_ == b.values_; }

private:
    template <class Q>
    void touch(const Q& key) {
        stamp_ = stampedmap::next();
        auto found = stamps_.find(key);
        if (found != stamps_.end()) found->second = stamp_;
        else stamps_.emplace(K(key), stamp_);
    }
    void assign(Values values) {
        values_ = std::move(values);
        stamps_.clear();
        stamp_ = stampedmap::next();
        for (const auto& entry : values_) stamps_.emplace_hint(stamps_.end(), entry.first, stamp_);
    }
    void reset() {
        values_.clear();
        stamps_.clear();
        stamp_ = 0;
    }

    Values values_;
    Stamps stamps_;
    MapStamp stamp_ = 0;
};

}  // namespace kestrune
