#pragma once

// How a Settings row's control reads and writes its setting, the four kinds
// the panes name:
// - direct: the reading rule on the row's key, and a write of every change
//   through ConfigStore::set (a default written on an unset key makes it
//   explicit), then the row's follow-up (`onSettingsChanged` or a hook);
// - typed setting: a `Settings` getter and setter, then the follow-up;
// - mirror: the control edits a field of the pane that mirrors a key; each
//   change of the field writes only when the new value differs from the
//   stored one (a key not set: from the row's default), so a reload never
//   writes and an unset key stays unset while the control shows its default;
// - app icon: GeneralSettingsView::appIconBinding.
// The store's equal-value check and its refusals are its own; the outcome
// of a write is never looked at. Main thread.

#include "Kestrune/Preferences/SettingReading.hpp"
#include "Kestrune/Store/ConfigStore.hpp"
#include "Kestrune/Views/ViewBinding.hpp"
#include "KestruneRules/JSON/JSONValue.hpp"
#include "KestruneRules/Tokens/RawToken.hpp"

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kestrune {

struct SettingBinding {
    /// What runs after a write; none: nothing.
    using Then = std::function<void()>;
    using Store = std::shared_ptr<ConfigStore>;

    /// The value a row writes, as the configuration takes it.
    static JSONValue encoded(bool value) { return JSONValue(value); }
    static JSONValue encoded(double value) { return JSONValue(value); }
    static JSONValue encoded(std::int64_t value) { return JSONValue(value); }
    static JSONValue encoded(WindowPreviewSize size) { return JSONValue(std::string(rawValue(size))); }
    template <RawToken T>
    static JSONValue encoded(T token) {
        return JSONValue(std::string(rawValue(token)));
    }

    /// What the row shows by the reading rule.
    static bool read(const ConfigStore& store, const std::string& key, bool fallback) {
        return SettingReading::readBool(store.config, key, fallback);
    }
    static double read(const ConfigStore& store, const std::string& key, double fallback) {
        return SettingReading::readNumber(store.config, key, fallback);
    }
    static std::int64_t read(const ConfigStore& store, const std::string& key, std::int64_t fallback) {
        return SettingReading::readInteger(store.config, key, fallback);
    }
    static WindowPreviewSize read(const ConfigStore& store, const std::string& key, WindowPreviewSize fallback) {
        return SettingReading::readToken(store.config, key, fallback,
                                         [](std::string_view text) { return windowPreviewSize(text); });
    }
    template <RawToken T>
    static T read(const ConfigStore& store, const std::string& key, T fallback) {
        return SettingReading::readToken(store.config, key, fallback);
    }

    /// Direct binding.
    template <class T>
    static ViewBinding<T> direct(Store store, std::string key, T fallback, Then then = {}) {
        return {[store, key, fallback] { return read(*store, key, fallback); },
                [store, key, then](T value) {
                    store->set(key, encoded(value));
                    if (then) then();
                }};
    }

    /// Typed-setting binding.
    template <class T>
    static ViewBinding<T> typed(std::function<T()> get, std::function<void(T)> set, Then then = {}) {
        return {std::move(get), [set = std::move(set), then = std::move(then)](T value) {
                    set(std::move(value));
                    if (then) then();
                }};
    }

    /// The mirror's write-back for a new value: the stored value of the
    /// row's kind (for a number an integer counts) or else the default is
    /// compared; when it differs, the value is written and `then` runs.
    /// Whether it wrote.
    template <class T>
    static bool writeBack(ConfigStore& store, const std::string& key, T value, T fallback, const Then& then) {
        if (equal(read(store, key, fallback), value)) return false;
        store.set(key, encoded(value));
        if (then) then();
        return true;
    }

    /// Mirror binding over a field that outlives it: a change of the field
    /// runs the write-back; setting the value it holds does nothing.
    template <class T>
    static ViewBinding<T> mirror(T& field, Store store, std::string key, T fallback, Then then = {}) {
        return {[&field] { return field; },
                [&field, store, key, fallback, then](T value) {
                    if (equal(field, value)) return;
                    field = value;
                    writeBack(*store, key, value, fallback, then);
                }};
    }

private:
    template <class T>
    static bool equal(const T& a, const T& b) {
        // NaN stored and NaN chosen are the same setting.
        if constexpr (std::is_floating_point_v<T>) return a == b || (std::isnan(a) && std::isnan(b));
        else return a == b;
    }
};

}  // namespace kestrune
