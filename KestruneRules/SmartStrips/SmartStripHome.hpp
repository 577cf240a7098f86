#pragma once

// A Smart Strip's home: one desktop on one display, stored as a binding, and
// the rule that tells from the desktops the displays report now whether that
// home is still usable, and if not, why. Space identifiers are trusted only
// within the epoch they were recorded in; the caller supplies the current one.

#include "KestruneRules/JSON/KeyedRecord.hpp"
#include "KestruneRules/Membership/DesktopOwnership.hpp"
#include "KestruneRules/Tokens/RawToken.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <variant>

namespace kestrune {

struct SmartStripHome {
    /// Coded with the keys "displayUUID", "spaceID", "epoch" and "state", all required.
    struct Binding {
        enum class State { bound, deleted };

        std::string displayUUID;
        uint64_t spaceID = 0;  // 0 is unusable
        std::string epoch;
        State state = State::bound;

        static JSONResult<Binding> fromJSON(const JSONValue& json);
        JSONValue toJSON() const;
        friend bool operator==(const Binding&, const Binding&) = default;
    };

    /// Why there is no usable home.
    struct Reason {
        /// The home display cannot hold strips; the caller's explanation.
        struct Unsupported {
            std::string text;
            friend bool operator==(const Unsupported&, const Unsupported&) = default;
        };
        struct NoHome {
            friend bool operator==(const NoHome&, const NoHome&) = default;
        };
        /// The home desktop is gone, or the binding is already a tombstone.
        struct Deleted {
            friend bool operator==(const Deleted&, const Deleted&) = default;
        };
        struct DisplayDisconnected {
            friend bool operator==(const DisplayDisconnected&, const DisplayDisconnected&) = default;
        };
        struct OnOtherDisplay {
            friend bool operator==(const OnOtherDisplay&, const OnOtherDisplay&) = default;
        };
        /// The binding was recorded in another epoch.
        struct Untrusted {
            friend bool operator==(const Untrusted&, const Untrusted&) = default;
        };
        /// The desktop lists could not be read, or the binding is unusable.
        struct Unreadable {
            friend bool operator==(const Unreadable&, const Unreadable&) = default;
        };
        std::variant<Unsupported, NoHome, Deleted, DisplayDisconnected, OnOtherDisplay, Untrusted, Unreadable> value;

        static Reason unsupported(std::string text) { return {Unsupported{std::move(text)}}; }
        static Reason noHome() { return {NoHome{}}; }
        static Reason deleted() { return {Deleted{}}; }
        static Reason displayDisconnected() { return {DisplayDisconnected{}}; }
        static Reason onOtherDisplay() { return {OnOtherDisplay{}}; }
        static Reason untrusted() { return {Untrusted{}}; }
        static Reason unreadable() { return {Unreadable{}}; }
        friend bool operator==(const Reason&, const Reason&) = default;
    };

    struct Resolution {
        struct Home {
            std::string displayUUID;
            uint64_t spaceID = 0;
            friend bool operator==(const Home&, const Home&) = default;
        };
        struct Unresolved {
            Reason reason;
            friend bool operator==(const Unresolved&, const Unresolved&) = default;
        };
        std::variant<Home, Unresolved> value;

        static Resolution home(std::string displayUUID, uint64_t spaceID) {
            return {Home{std::move(displayUUID), spaceID}};
        }
        static Resolution unresolved(Reason reason) { return {Unresolved{std::move(reason)}}; }
        friend bool operator==(const Resolution&, const Resolution&) = default;
    };

    struct Result {
        Resolution resolution;
        /// Set when the home desktop was found deleted: the binding to store in
        /// place of the old one.
        std::optional<Binding> tombstone;
        friend bool operator==(const Result&, const Result&) = default;
    };

    /// `lists` holds every connected display's desktops, in the caller's order;
    /// `unsupported` maps a display that cannot hold strips to the reason.
    static Result resolve(const std::optional<Binding>& binding, std::span<const DesktopOwnership::DisplayDesktops> lists,
                          std::string_view epoch, const std::map<std::string, std::string>& unsupported);
};

template <>
struct RawTokenSpelling<SmartStripHome::Binding::State> {
    static constexpr std::array<std::string_view, 2> words{"bound", "deleted"};
};

}  // namespace kestrune
