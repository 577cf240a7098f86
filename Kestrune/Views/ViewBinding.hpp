#pragma once

// A two-way binding a control reads its value through and writes the
// user's changes to: the owner's getter and setter (a setter may do more
// than store, as a setting's write does). Controls call `set` on every
// user change, also one to the value already held, unless they say otherwise.

#include <functional>
#include <utility>

namespace kestrune {

template <class T>
struct ViewBinding {
    std::function<T()> get;
    std::function<void(T)> set;

    T value() const { return get ? get() : T{}; }
    void write(T value) const {
        if (set) set(std::move(value));
    }
    /// A binding onto a variable that outlives it.
    static ViewBinding of(T& variable) {
        return {[&variable] { return variable; }, [&variable](T value) { variable = std::move(value); }};
    }
};

}  // namespace kestrune
