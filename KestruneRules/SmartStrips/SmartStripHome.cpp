/*
 * Turns a stored binding and the desktops reported now into a usable home or one reason why there
 * is none. The checks in resolve run in a fixed order and the first that fails picks the reason,
 * so moving one changes what is reported. Only a desktop found gone while its display is connected
 * yields a tombstone, which the caller has to store.
 */
#include "KestruneRules/SmartStrips/SmartStripHome.hpp"

#include "KestruneRules/Tokens/RawTokenCoding.hpp"

#include <algorithm>

namespace kestrune {

JSONResult<SmartStripHome::Binding> SmartStripHome::Binding::fromJSON(const JSONValue& json) {
    KeyedReader in(json);
    Binding binding;
    in.required("displayUUID", binding.displayUUID);
    in.required("spaceID", binding.spaceID);
    in.required("epoch", binding.epoch);
    in.required("state", binding.state);
    return in.finish(std::move(binding));
}

// The keys must stay equal to those fromJSON requires, or bindings already stored no longer load.
JSONValue SmartStripHome::Binding::toJSON() const {
    KeyedWriter out;
    out.put("displayUUID", displayUUID);
    out.put("spaceID", spaceID);
    out.put("epoch", epoch);
    out.put("state", rawValue(state));
    return std::move(out).take();
}

SmartStripHome::Result SmartStripHome::resolve(const std::optional<Binding>& binding,
                                               std::span<const DesktopOwnership::DisplayDesktops> lists,
                                               std::string_view epoch,
                                               const std::map<std::string, std::string>& unsupported) {
    const auto unresolved = [](Reason reason) { return Result{Resolution::unresolved(std::move(reason)), {}}; };
    // One display without desktops makes all the lists count as unreadable; with a partial list, a
    // living desktop could look gone and be marked deleted.
    if (lists.empty() || std::any_of(lists.begin(), lists.end(), [](const auto& d) { return d.desktops.empty(); }))
        return unresolved(Reason::unreadable());
    if (!binding) return unresolved(Reason::noHome());
    if (binding->spaceID == 0) return unresolved(Reason::unreadable());
    // Deletion is final: the desktop lists are not searched again, and no new tombstone is
    // returned because the binding already is one.
    if (binding->state == Binding::State::deleted) return unresolved(Reason::deleted());

    const bool homeConnected = std::any_of(lists.begin(), lists.end(),
                                           [&](const auto& d) { return d.displayUUID == binding->displayUUID; });
    // A missing home display takes precedence over an untrusted identifier as the reason.
    const Reason notTrusted = homeConnected ? Reason::untrusted() : Reason::displayDisconnected();
    // Must come before the ownership lookup, since an identifier from another epoch may now belong
    // to a different desktop.
    if (binding->epoch != epoch) return unresolved(notTrusted);

    const DesktopOwnership owner = DesktopOwnership::resolve(binding->spaceID, lists, binding->displayUUID);
    if (std::holds_alternative<DesktopOwnership::Gone>(owner.value)) {
        // The desktop may be missing only because its display is, so the binding is left as it is
        // and can resolve again when the display returns.
        if (!homeConnected) return unresolved(Reason::displayDisconnected());
        Binding tombstone = *binding;
        tombstone.state = Binding::State::deleted;
        return {Resolution::unresolved(Reason::deleted()), std::move(tombstone)};
    }
    const auto* owned = std::get_if<DesktopOwnership::Owned>(&owner.value);
    // Ownership that is neither gone nor owned is undecided, so nothing is marked deleted.
    if (!owned) return unresolved(notTrusted);
    // The desktop still exists, so the binding is kept and becomes usable again if the desktop
    // returns to its home display.
    if (owned->displayUUID != binding->displayUUID) return unresolved(Reason::onOtherDisplay());
    if (auto text = unsupported.find(owned->displayUUID); text != unsupported.end())
        return unresolved(Reason::unsupported(text->second));
    return {Resolution::home(owned->displayUUID, binding->spaceID), std::nullopt};
}

}  // namespace kestrune
