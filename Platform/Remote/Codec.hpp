#pragma once

// How values cross the simulated Mac's socket: one Codec<T> per value type,
// shared by the daemon and RemoteHost, so a method is one line on each side.
// Plain values map to CBOR's own kinds (exact doubles, unsigned 64-bit values,
// byte strings); a struct is an array of its fields, a variant [index, value],
// an optional null or the value. Decoding input of the wrong shape throws
// CodecError, which the receiver answers as a refused message.

#include "KestruneRules/Geometry/Geometry.hpp"
#include "Platform/Accessibility/AXObserver.hpp"
#include "Platform/Accessibility/AXValue.hpp"
#include "Platform/Defaults/PlistValue.hpp"
#include "Platform/HotKeys/HotKeyTypes.hpp"
#include "Platform/Process/ProcessInfo.hpp"
#include "Platform/Workspace/Workspace.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <type_traits>
#include <variant>
#include <vector>

namespace kestrune::remote {

using Json = nlohmann::json;

struct CodecError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

template <class T, class = void>
struct Codec;

/// The type a decoded argument is kept in: a view decodes into what it views.
template <class T>
struct Stored {
    using type = std::remove_cvref_t<T>;
};
template <>
struct Stored<std::string_view> {
    using type = std::string;
};
template <class T>
struct Stored<std::span<const T>> {
    using type = std::vector<T>;
};
template <class T>
using StoredT = typename Stored<std::remove_cvref_t<T>>::type;

template <class T>
Json encode(const T& value) {
    return Codec<StoredT<T>>::encode(value);
}
template <class T>
T decode(const Json& json) {
    return Codec<T>::decode(json);
}

inline const Json& element(const Json& json, std::size_t index, std::size_t count) {
    if (!json.is_array() || json.size() != count) throw CodecError("expected an array of " + std::to_string(count));
    return json[index];
}

/// The answer of a method that returns nothing.
template <>
struct Codec<std::nullptr_t> {
    static Json encode(std::nullptr_t) { return nullptr; }
    static std::nullptr_t decode(const Json&) { return nullptr; }
};

template <>
struct Codec<bool> {
    static Json encode(bool value) { return value; }
    static bool decode(const Json& json) {
        if (!json.is_boolean()) throw CodecError("expected a Boolean");
        return json.get<bool>();
    }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static Json encode(T value) { return value; }
    static T decode(const Json& json) {
        if (json.is_number_unsigned()) {
            auto value = json.get<std::uint64_t>();
            if (value > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) throw CodecError("integer out of range");
            return static_cast<T>(value);
        }
        if (json.is_number_integer()) {
            auto value = json.get<std::int64_t>();
            if constexpr (std::is_unsigned_v<T>) {
                if (value < 0) throw CodecError("integer out of range");
                if (static_cast<std::uint64_t>(value) > std::numeric_limits<T>::max()) throw CodecError("integer out of range");
            } else {
                if (value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
                    throw CodecError("integer out of range");
            }
            return static_cast<T>(value);
        }
        throw CodecError("expected an integer");
    }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static Json encode(T value) { return static_cast<double>(value); }
    static T decode(const Json& json) {
        if (!json.is_number()) throw CodecError("expected a number");
        return static_cast<T>(json.get<double>());
    }
};

/// Whether `text` is well-formed UTF-8 (CBOR's text strings must be).
inline bool isUTF8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = byte < 0x80 ? 1 : (byte >> 5) == 0x6 ? 2 : (byte >> 4) == 0xe ? 3 : (byte >> 3) == 0x1e ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        std::uint32_t code = length == 1 ? byte : byte & (0x7f >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xc0) != 0x80) return false;
            code = (code << 6) | (next & 0x3f);
        }
        // No overlong forms, surrogates or code points past U+10FFFF.
        if ((length == 2 && code < 0x80) || (length == 3 && code < 0x800) || (length == 4 && code < 0x10000) ||
            (code >= 0xd800 && code <= 0xdfff) || code > 0x10ffff)
            return false;
        i += length;
    }
    return true;
}

template <>
struct Codec<std::string> {
    static Json encode(std::string_view value) { return std::string(value); }
    static std::string decode(const Json& json) {
        if (!json.is_string()) throw CodecError("expected a string");
        const auto& text = json.get_ref<const std::string&>();
        if (!isUTF8(text)) throw CodecError("a string that is not UTF-8");
        return text;
    }
};

template <>
struct Codec<std::vector<std::uint8_t>> {
    static Json encode(std::span<const std::uint8_t> value) {
        return Json::binary(std::vector<std::uint8_t>(value.begin(), value.end()));
    }
    static std::vector<std::uint8_t> decode(const Json& json) {
        if (!json.is_binary()) throw CodecError("expected bytes");
        return json.get_binary();
    }
};

/// A fixed buffer (the boot session's 64 bytes) as bytes of exactly its size.
template <std::size_t N>
struct Codec<std::array<std::uint8_t, N>> {
    static Json encode(const std::array<std::uint8_t, N>& value) {
        return Json::binary(std::vector<std::uint8_t>(value.begin(), value.end()));
    }
    static std::array<std::uint8_t, N> decode(const Json& json) {
        if (!json.is_binary() || json.get_binary().size() != N)
            throw CodecError("expected " + std::to_string(N) + " bytes");
        std::array<std::uint8_t, N> value{};
        std::copy(json.get_binary().begin(), json.get_binary().end(), value.begin());
        return value;
    }
};

template <class T>
struct Codec<std::optional<T>> {
    static Json encode(const std::optional<T>& value) { return value ? Codec<T>::encode(*value) : Json(nullptr); }
    static std::optional<T> decode(const Json& json) {
        if (json.is_null()) return std::nullopt;
        return Codec<T>::decode(json);
    }
};

template <class T>
struct Codec<std::vector<T>, std::enable_if_t<!std::is_same_v<T, std::uint8_t>>> {
    static Json encode(std::span<const T> values) {
        Json out = Json::array();
        for (const auto& value : values) out.push_back(Codec<T>::encode(value));
        return out;
    }
    static std::vector<T> decode(const Json& json) {
        if (!json.is_array()) throw CodecError("expected an array");
        std::vector<T> out;
        out.reserve(json.size());
        for (const auto& item : json) out.push_back(Codec<T>::decode(item));
        return out;
    }
};

template <class V>
struct Codec<std::map<std::string, V, std::less<>>> {
    using Map = std::map<std::string, V, std::less<>>;
    static Json encode(const Map& values) {
        Json out = Json::object();
        for (const auto& [key, value] : values) out[key] = Codec<V>::encode(value);
        return out;
    }
    static Map decode(const Json& json) {
        if (!json.is_object()) throw CodecError("expected a map");
        Map out;
        for (const auto& [key, value] : json.items()) out.emplace(key, Codec<V>::decode(value));
        return out;
    }
};

template <class... Ts>
struct Codec<std::variant<Ts...>> {
    using Variant = std::variant<Ts...>;
    static Json encode(const Variant& value) {
        return std::visit([&](const auto& held) {
            return Json::array({value.index(), Codec<std::remove_cvref_t<decltype(held)>>::encode(held)});
        }, value);
    }
    static Variant decode(const Json& json) {
        auto index = Codec<std::size_t>::decode(element(json, 0, 2));
        return decodeAt<0>(index, json[1]);
    }

private:
    template <std::size_t I>
    static Variant decodeAt(std::size_t index, const Json& json) {
        if constexpr (I == sizeof...(Ts)) {
            throw CodecError("unknown alternative");
        } else {
            if (index == I) return Variant(std::in_place_index<I>, Codec<std::variant_alternative_t<I, Variant>>::decode(json));
            return decodeAt<I + 1>(index, json);
        }
    }
};

/// A struct as the array of its fields, named once for both directions.
template <class T, auto... Members>
struct FieldsCodec {
    static Json encode(const T& value) {
        return Json::array({Codec<std::remove_cvref_t<decltype(value.*Members)>>::encode(value.*Members)...});
    }
    static T decode(const Json& json) {
        if (!json.is_array() || json.size() != sizeof...(Members)) throw CodecError("expected a record");
        T value{};
        std::size_t index = 0;
        ((value.*Members = Codec<std::remove_cvref_t<decltype(value.*Members)>>::decode(json[index++])), ...);
        return value;
    }
};

template <> struct Codec<Point> : FieldsCodec<Point, &Point::x, &Point::y> {};
template <> struct Codec<Size> : FieldsCodec<Size, &Size::width, &Size::height> {};
template <> struct Codec<Rect> : FieldsCodec<Rect, &Rect::origin, &Rect::size> {};
template <> struct Codec<AXElement> : FieldsCodec<AXElement, &AXElement::pid, &AXElement::id, &AXElement::instance> {};
template <> struct Codec<AXErrorValue> : FieldsCodec<AXErrorValue, &AXErrorValue::code> {};
template <> struct Codec<AXResult> : FieldsCodec<AXResult, &AXResult::error, &AXResult::value> {};
template <> struct Codec<AXBatch> : FieldsCodec<AXBatch, &AXBatch::error, &AXBatch::values> {};
template <> struct Codec<AXBool> : FieldsCodec<AXBool, &AXBool::error, &AXBool::value> {};
template <> struct Codec<AXNames> : FieldsCodec<AXNames, &AXNames::error, &AXNames::names> {};
template <> struct Codec<AXPid> : FieldsCodec<AXPid, &AXPid::error, &AXPid::pid> {};
template <> struct Codec<AXWindow> : FieldsCodec<AXWindow, &AXWindow::error, &AXWindow::number> {};
template <> struct Codec<AXObserverResult> : FieldsCodec<AXObserverResult, &AXObserverResult::error, &AXObserverResult::observer> {};
template <> struct Codec<HandlerEventType> : FieldsCodec<HandlerEventType, &HandlerEventType::eventClass, &HandlerEventType::eventKind> {};
template <> struct Codec<HotKeyID> : FieldsCodec<HotKeyID, &HotKeyID::signature, &HotKeyID::id> {};
template <> struct Codec<HotKeyRef> : FieldsCodec<HotKeyRef, &HotKeyRef::value> {};
template <> struct Codec<HandlerId> : FieldsCodec<HandlerId, &HandlerId::value> {};
template <> struct Codec<RegisterResult> : FieldsCodec<RegisterResult, &RegisterResult::status, &RegisterResult::ref> {};
template <> struct Codec<ToolLaunch> : FieldsCodec<ToolLaunch, &ToolLaunch::pid, &ToolLaunch::error> {};
template <> struct Codec<ToolRun>
    : FieldsCodec<ToolRun, &ToolRun::status, &ToolRun::standardError, &ToolRun::launchError> {};
template <> struct Codec<ProcessStamp> : FieldsCodec<ProcessStamp, &ProcessStamp::seconds, &ProcessStamp::microseconds> {};
/// By its text, so no number outside the three answers decodes.
template <>
struct Codec<ProcessProbe> {
    static Json encode(ProcessProbe value) { return std::string(toString(value)); }
    static ProcessProbe decode(const Json& json) {
        const auto probe = json.is_string() ? parseProcessProbe(json.get_ref<const std::string&>()) : std::nullopt;
        if (!probe) throw CodecError("expected a process probe");
        return *probe;
    }
};
template <> struct Codec<HotKeyEvent>
    : FieldsCodec<HotKeyEvent, &HotKeyEvent::eventClass, &HotKeyEvent::kind, &HotKeyEvent::id, &HotKeyEvent::time> {};

template <class T>
struct Codec<T, std::enable_if_t<std::is_enum_v<T>>> {
    static Json encode(T value) { return static_cast<std::int64_t>(value); }
    static T decode(const Json& json) { return static_cast<T>(Codec<std::int32_t>::decode(json)); }
};

template <>
struct Codec<std::chrono::system_clock::time_point> {
    static Json encode(std::chrono::system_clock::time_point value) {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(value.time_since_epoch()).count();
    }
    static std::chrono::system_clock::time_point decode(const Json& json) {
        return std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::nanoseconds(Codec<std::int64_t>::decode(json))));
    }
};

template <>
struct Codec<UUID> {
    static Json encode(const UUID& value) { return Json::binary(std::vector<std::uint8_t>(value.bytes.begin(), value.bytes.end())); }
    static UUID decode(const Json& json) {
        if (!json.is_binary() || json.get_binary().size() != 16) throw CodecError("expected 16 bytes of a UUID");
        UUID value;
        std::copy(json.get_binary().begin(), json.get_binary().end(), value.bytes.begin());
        return value;
    }
};

template <> struct Codec<OSVersion> : FieldsCodec<OSVersion, &OSVersion::major, &OSVersion::minor, &OSVersion::patch> {};
template <> struct Codec<RunningApp>
    : FieldsCodec<RunningApp, &RunningApp::pid, &RunningApp::bundleIdentifier, &RunningApp::localizedName,
                  &RunningApp::policy, &RunningApp::hidden, &RunningApp::terminated, &RunningApp::active,
                  &RunningApp::launchDate, &RunningApp::bundleURL> {};
/// An image as [width, height, pixel width, pixel height, bytes per row,
/// pixels or null]; pixels that do not fill the rows arrive as an image
/// without pixels.
template <>
struct Codec<Image> {
    static Json encode(const Image& image) {
        return Json::array({Codec<Size>::encode(image.size), image.pixelWidth, image.pixelHeight, image.bytesPerRow,
                            image.pixels ? Codec<std::vector<std::uint8_t>>::encode(*image.pixels) : Json(nullptr)});
    }
    static Image decode(const Json& json) {
        if (!json.is_array() || json.size() != 5) throw CodecError("expected an image");
        Image image;
        image.size = Codec<Size>::decode(json[0]);
        image.pixelWidth = Codec<std::int32_t>::decode(json[1]);
        image.pixelHeight = Codec<std::int32_t>::decode(json[2]);
        image.bytesPerRow = Codec<std::int32_t>::decode(json[3]);
        if (!json[4].is_null())
            image.pixels = std::make_shared<const std::vector<std::uint8_t>>(Codec<std::vector<std::uint8_t>>::decode(json[4]));
        if (!image.drawable()) image.pixels.reset();
        return image;
    }
};
template <> struct Codec<SRGBColor>
    : FieldsCodec<SRGBColor, &SRGBColor::red, &SRGBColor::green, &SRGBColor::blue, &SRGBColor::alpha> {};
template <> struct Codec<Appearance>
    : FieldsCodec<Appearance, &Appearance::dark, &Appearance::reduceMotion, &Appearance::reduceTransparency,
                  &Appearance::increaseContrast, &Appearance::accent> {};
template <> struct Codec<Screen>
    : FieldsCodec<Screen, &Screen::number, &Screen::frame, &Screen::visibleFrame, &Screen::backingScaleFactor,
                  &Screen::maximumFramesPerSecond, &Screen::localizedName> {};
template <> struct Codec<WorkspaceNotification>
    : FieldsCodec<WorkspaceNotification, &WorkspaceNotification::name, &WorkspaceNotification::application,
                  &WorkspaceNotification::window> {};
template <> struct Codec<DistributedNotification>
    : FieldsCodec<DistributedNotification, &DistributedNotification::name, &DistributedNotification::object> {};

template <>
struct Codec<AXValue> {
    static Json encode(const AXValue& value) { return Codec<AXValue::Storage>::encode(value.storage); }
    static AXValue decode(const Json& json) {
        AXValue value;
        value.storage = Codec<AXValue::Storage>::decode(json);
        return value;
    }
};

template <>
struct Codec<PlistDate> {
    static Json encode(const PlistDate& value) { return value.time.time_since_epoch().count(); }
    static PlistDate decode(const Json& json) {
        return PlistDate{std::chrono::sys_seconds(std::chrono::seconds(Codec<std::int64_t>::decode(json)))};
    }
};

template <>
struct Codec<PlistValue> {
    static Json encode(const PlistValue& value) { return Codec<PlistValue::Storage>::encode(value.storage()); }
    static PlistValue decode(const Json& json) {
        return std::visit([](auto&& held) { return PlistValue(std::move(held)); },
                          Codec<PlistValue::Storage>::decode(json));
    }
};

/// The arguments of a call, as the array `a` of its message.
template <class... Args>
Json encodeArguments(const Args&... args) {
    return Json::array({encode<Args>(args)...});
}

template <class... Args, std::size_t... I>
std::tuple<StoredT<Args>...> decodeArgumentsAt(const Json& json, std::index_sequence<I...>) {
    return std::tuple<StoredT<Args>...>{Codec<StoredT<Args>>::decode(json[I])...};
}

/// The arguments for a function taking `Args`, kept in their stored forms.
template <class... Args>
std::tuple<StoredT<Args>...> decodeArguments(const Json& json) {
    if (!json.is_array() || json.size() != sizeof...(Args))
        throw CodecError("expected " + std::to_string(sizeof...(Args)) + " arguments");
    return decodeArgumentsAt<Args...>(json, std::index_sequence_for<Args...>{});
}

}  // namespace kestrune::remote
