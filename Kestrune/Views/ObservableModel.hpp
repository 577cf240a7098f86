#pragma once

// The base of a window's observable model (as MinimapModel's `willChange`):
// a published property's setter announces the write to every observer
// before it stores the value, and only when the value differs, so a steady
// poll that writes what is there already rebuilds nothing. Main thread.

#include <functional>
#include <utility>
#include <vector>

namespace kestrune {

class ObservableModel {
public:
    ObservableModel() = default;
    ObservableModel(const ObservableModel&) = delete;
    ObservableModel& operator=(const ObservableModel&) = delete;

    /// Told before each write that changes a published property.
    std::vector<std::function<void()>> willChange;

protected:
    ~ObservableModel() = default;
    /// Stores `value` in `field` when it differs, announcing it first; true when it changed.
    template <class T, class V>
    bool publish(T& field, V&& value) {
        if (field == value) return false;
        announce();
        field = std::forward<V>(value);
        return true;
    }
    /// Stores `value` in `field`, announcing it first even when it is the
    /// same value: the minimap's and the switcher's models, whose views
    /// rebuild at their commit point.
    template <class T, class V>
    void announceAndStore(T& field, V&& value) {
        announce();
        field = std::forward<V>(value);
    }
    void announce() {
        for (const auto& observer : willChange)
            if (observer) observer();
    }
};

}  // namespace kestrune
