/*
 * Turns a settings property, given as a pair of member pointers, into a binding that the pane's
 * rows can read and write.
 */
#include "Kestrune/Preferences/GeneralSettingsView.hpp"

#include <cstdint>

// The General pane's app-icon rows: a property of the shared settings, and
// after each write the application's icon refresh.

namespace kestrune {

template <class T>
ViewBinding<T> GeneralSettingsView::appIconBinding(SettingsProperty<T> property) const {
    const std::shared_ptr<Settings> settings = settings_;
    const std::function<void()> changed = hooks.onAppIconsChanged;
    // Captures the shared settings and the hook, not the pane, so the binding may outlive it. Null
    // settings read as T{} and ignore writes.
    return {[settings, property]() -> T { return settings ? ((*settings).*property.get)() : T{}; },
            [settings, property, changed](T value) {
                if (!settings) return;
                ((*settings).*property.set)(value);
                if (changed) changed();
            }};
}

// The template's body is in this file, so a property type not listed here fails to link.
template ViewBinding<bool> GeneralSettingsView::appIconBinding(SettingsProperty<bool>) const;
template ViewBinding<std::int64_t> GeneralSettingsView::appIconBinding(SettingsProperty<std::int64_t>) const;
template ViewBinding<AppIconsShowOnToken> GeneralSettingsView::appIconBinding(SettingsProperty<AppIconsShowOnToken>) const;
template ViewBinding<AppIconsStyleToken> GeneralSettingsView::appIconBinding(SettingsProperty<AppIconsStyleToken>) const;

}  // namespace kestrune
