#pragma once

// The codecs of the window server's, the graphics', the bridge's, the panels',
// the keyboard layouts' and the display links' values, in the forms of
// Codec.hpp: a struct is the array of its fields.

#include "Platform/Bridge/BridgeTypes.hpp"
#include "Platform/DisplayLink/DisplayLink.hpp"
#include "Platform/Graphics/DisplayIds.hpp"
#include "Platform/Graphics/EventTaps.hpp"
#include "Platform/Graphics/InputEvents.hpp"
#include "Platform/Graphics/SyntheticEvent.hpp"
#include "Platform/KeyboardLayouts/KeyboardLayoutTypes.hpp"
#include "Platform/Panels/Panels.hpp"
#include "Platform/Remote/Codec.hpp"
#include "Platform/WindowServer/LoadedImage.hpp"
#include "Platform/WindowServer/WindowServerTypes.hpp"

#include <map>
#include <memory>
#include <string>

namespace kestrune::remote {

/// A map with integral keys as an array of [key, value] pairs.
template <class K, class V>
struct Codec<std::map<K, V>, std::enable_if_t<std::is_integral_v<K>>> {
    static Json encode(const std::map<K, V>& values) {
        Json out = Json::array();
        for (const auto& [key, value] : values) out.push_back(Json::array({Codec<K>::encode(key), Codec<V>::encode(value)}));
        return out;
    }
    static std::map<K, V> decode(const Json& json) {
        if (!json.is_array()) throw CodecError("expected an array of pairs");
        std::map<K, V> out;
        for (const auto& pair : json) out.insert_or_assign(Codec<K>::decode(element(pair, 0, 2)), Codec<V>::decode(pair[1]));
        return out;
    }
};

/// Several answers of one call (a result and its out parameters) as an array.
template <class... Ts>
struct Codec<std::tuple<Ts...>> {
    static Json encode(const std::tuple<Ts...>& values) {
        return std::apply([](const auto&... held) { return Json::array({remote::encode<std::remove_cvref_t<decltype(held)>>(held)...}); },
                          values);
    }
    static std::tuple<Ts...> decode(const Json& json) { return decodeArguments<Ts...>(json); }
};

/// UTF-16 text as its code units.
template <>
struct Codec<std::u16string> {
    static Json encode(const std::u16string& value) {
        Json out = Json::array();
        for (char16_t unit : value) out.push_back(static_cast<std::uint16_t>(unit));
        return out;
    }
    static std::u16string decode(const Json& json) {
        if (!json.is_array()) throw CodecError("expected UTF-16 units");
        std::u16string out;
        for (const auto& unit : json) out.push_back(static_cast<char16_t>(Codec<std::uint16_t>::decode(unit)));
        return out;
    }
};

// --- The window server.
template <> struct Codec<Library> : FieldsCodec<Library, &Library::handle> {};
template <> struct Codec<Symbol> : FieldsCodec<Symbol, &Symbol::library, &Symbol::name> {};
template <> struct Codec<PropertyRead> : FieldsCodec<PropertyRead, &PropertyRead::status, &PropertyRead::value> {};
template <> struct Codec<SymbolicHotKeyValue>
    : FieldsCodec<SymbolicHotKeyValue, &SymbolicHotKeyValue::character, &SymbolicHotKeyValue::keyCode,
                  &SymbolicHotKeyValue::flags> {};
template <> struct Codec<SymbolicHotKeyRead>
    : FieldsCodec<SymbolicHotKeyRead, &SymbolicHotKeyRead::status, &SymbolicHotKeyRead::value> {};

template <>
struct Codec<LoadedImage> {
    static Json encode(const LoadedImage& image) {
        return Json::array({image.path, image.headerAddress, image.slide, Codec<std::vector<std::uint8_t>>::encode(image.bytes())});
    }
    static LoadedImage decode(const Json& json) {
        LoadedImage image;
        image.path = Codec<std::string>::decode(element(json, 0, 4));
        image.headerAddress = Codec<std::uint64_t>::decode(json[1]);
        image.slide = Codec<std::int64_t>::decode(json[2]);
        image.memory = std::make_shared<const std::vector<std::uint8_t>>(Codec<std::vector<std::uint8_t>>::decode(json[3]));
        return image;
    }
};

// --- Graphics.
template <> struct Codec<DisplayIds> : FieldsCodec<DisplayIds, &DisplayIds::error, &DisplayIds::ids> {};
template <> struct Codec<MonitorId> : FieldsCodec<MonitorId, &MonitorId::value> {};
template <> struct Codec<TapId> : FieldsCodec<TapId, &TapId::value> {};
template <> struct Codec<MonitorEvent>
    : FieldsCodec<MonitorEvent, &MonitorEvent::type, &MonitorEvent::modifierFlags, &MonitorEvent::timestamp,
                  &MonitorEvent::windowNumber, &MonitorEvent::keyCode, &MonitorEvent::characters,
                  &MonitorEvent::location> {};
template <> struct Codec<PanelEvent>
    : FieldsCodec<PanelEvent, &PanelEvent::kind, &PanelEvent::location, &PanelEvent::screenLocation,
                  &PanelEvent::modifierFlags, &PanelEvent::clickCount, &PanelEvent::timestamp,
                  &PanelEvent::scrollingDeltaX, &PanelEvent::scrollingDeltaY,
                  &PanelEvent::hasPreciseScrollingDeltas, &PanelEvent::keyCode, &PanelEvent::characters,
                  &PanelEvent::charactersIgnoringModifiers, &PanelEvent::isRepeat,
                  &PanelEvent::hasCGEvent, &PanelEvent::magnification> {};
template <> struct Codec<Event>
    : FieldsCodec<Event, &Event::type, &Event::flags, &Event::location, &Event::timestamp, &Event::keyCode,
                  &Event::sourceState, &Event::integerFields, &Event::doubleFields, &Event::appended> {};

// --- The bridge.
template <>
struct Codec<BridgeNil> {
    static Json encode(const BridgeNil&) { return nullptr; }
    static BridgeNil decode(const Json& json) {
        if (!json.is_null()) throw CodecError("expected nil");
        return {};
    }
};
template <> struct Codec<BridgeSpaceList> : FieldsCodec<BridgeSpaceList, &BridgeSpaceList::spaces> {};
template <> struct Codec<WindowList> : FieldsCodec<WindowList, &WindowList::windows> {};
template <> struct Codec<SignedWindowList> : FieldsCodec<SignedWindowList, &SignedWindowList::windows> {};
template <> struct Codec<RegionArg> : FieldsCodec<RegionArg, &RegionArg::region> {};
template <> struct Codec<RegionResult> : FieldsCodec<RegionResult, &RegionResult::status, &RegionResult::region> {};
template <> struct Codec<AffineTransform>
    : FieldsCodec<AffineTransform, &AffineTransform::a, &AffineTransform::b, &AffineTransform::c, &AffineTransform::d,
                  &AffineTransform::tx, &AffineTransform::ty> {};
template <> struct Codec<BridgedOp> : FieldsCodec<BridgedOp, &BridgedOp::cls, &BridgedOp::initSelector, &BridgedOp::args> {};
template <> struct Codec<SpaceIDResult> : FieldsCodec<SpaceIDResult, &SpaceIDResult::spaceID> {};
template <> struct Codec<NumbersResult> : FieldsCodec<NumbersResult, &NumbersResult::numbers> {};
template <> struct Codec<Int32Result> : FieldsCodec<Int32Result, &Int32Result::int32Value> {};
template <> struct Codec<TransformResult> : FieldsCodec<TransformResult, &TransformResult::affineTransform> {};
template <> struct Codec<SyncReply>
    : FieldsCodec<SyncReply, &SyncReply::initialised, &SyncReply::performed, &SyncReply::result> {};

// --- Panels. A field added to PanelOptions needs its place here too.
static_assert(sizeof(PanelOptions) == 2 * sizeof(std::string) + sizeof(Rect) + 8 + sizeof(double) + 8 + 8 + 8 +
                                          sizeof(Size) + 8 + 8,
              "PanelOptions changed: give the new field its place in its Codec");
template <> struct Codec<PanelOptions>
    : FieldsCodec<PanelOptions, &PanelOptions::title, &PanelOptions::frame, &PanelOptions::level, &PanelOptions::alpha,
                  &PanelOptions::joinsAllSpaces, &PanelOptions::nonActivating, &PanelOptions::opaque,
                  &PanelOptions::hasShadow, &PanelOptions::floating, &PanelOptions::becomesKeyOnlyIfNeeded,
                  &PanelOptions::hidesOnDeactivate, &PanelOptions::movableByBackground, &PanelOptions::appearance,
                  &PanelOptions::collection, &PanelOptions::ignoresMouse, &PanelOptions::acceptsMouseMoved,
                  &PanelOptions::closable, &PanelOptions::titled, &PanelOptions::miniaturizable,
                  &PanelOptions::resizable, &PanelOptions::fullSizeContentView, &PanelOptions::titleHidden,
                  &PanelOptions::titlebarTransparent, &PanelOptions::minContentSize,
                  &PanelOptions::animationBehavior, &PanelOptions::releasedWhenClosed> {};
template <> struct Codec<OwnWindow>
    : FieldsCodec<OwnWindow, &OwnWindow::number, &OwnWindow::level, &OwnWindow::frame, &OwnWindow::visible,
                  &OwnWindow::ignoresMouse, &OwnWindow::key> {};
template <> struct Codec<PanelAttribute> : FieldsCodec<PanelAttribute, &PanelAttribute::kind, &PanelAttribute::value> {};
template <> struct Codec<CursorRect> : FieldsCodec<CursorRect, &CursorRect::rect, &CursorRect::cursor> {};
template <> struct Codec<AlertTextField>
    : FieldsCodec<AlertTextField, &AlertTextField::text, &AlertTextField::placeholder, &AlertTextField::width,
                  &AlertTextField::height> {};
template <> struct Codec<AlertAccessory>
    : FieldsCodec<AlertAccessory, &AlertAccessory::width, &AlertAccessory::height, &AlertAccessory::picture> {};
template <> struct Codec<AlertButtonRole>
    : FieldsCodec<AlertButtonRole, &AlertButtonRole::keyEquivalent, &AlertButtonRole::destructive> {};
template <> struct Codec<AlertDescription>
    : FieldsCodec<AlertDescription, &AlertDescription::style, &AlertDescription::message, &AlertDescription::informativeText, &AlertDescription::buttons,
                  &AlertDescription::textField, &AlertDescription::accessory, &AlertDescription::buttonRoles> {};
template <> struct Codec<AlertAnswer>
    : FieldsCodec<AlertAnswer, &AlertAnswer::response, &AlertAnswer::text, &AlertAnswer::clicks> {};
template <> struct Codec<SavePanelRequest>
    : FieldsCodec<SavePanelRequest, &SavePanelRequest::title, &SavePanelRequest::message, &SavePanelRequest::prompt,
                  &SavePanelRequest::nameFieldStringValue, &SavePanelRequest::allowedContentTypes, &SavePanelRequest::directory> {};

// Every field crosses, submenus too: a path into one is chosen on the other side.
template <> struct Codec<MenuHostedRow>
    : FieldsCodec<MenuHostedRow, &MenuHostedRow::picture, &MenuHostedRow::height, &MenuHostedRow::title> {};
template <> struct Codec<MenuItemDescription>
    : FieldsCodec<MenuItemDescription, &MenuItemDescription::title, &MenuItemDescription::tag, &MenuItemDescription::image, &MenuItemDescription::enabled,
                  &MenuItemDescription::separator, &MenuItemDescription::action, &MenuItemDescription::keyEquivalent,
                  &MenuItemDescription::keyEquivalentModifierMask, &MenuItemDescription::submenu,
                  &MenuItemDescription::id, &MenuItemDescription::hidden, &MenuItemDescription::state,
                  &MenuItemDescription::toolTip, &MenuItemDescription::isAlternate,
                  &MenuItemDescription::sectionHeader, &MenuItemDescription::row,
                  &MenuItemDescription::symbol> {};
template <> struct Codec<MenuDescription> : FieldsCodec<MenuDescription, &MenuDescription::items> {};
template <> struct Codec<StatusItemAccessibilityChild>
    : FieldsCodec<StatusItemAccessibilityChild, &StatusItemAccessibilityChild::label, &StatusItemAccessibilityChild::role,
                  &StatusItemAccessibilityChild::frame, &StatusItemAccessibilityChild::selected> {};
template <> struct Codec<StatusItemAccessibility>
    : FieldsCodec<StatusItemAccessibility, &StatusItemAccessibility::label, &StatusItemAccessibility::value,
                  &StatusItemAccessibility::children> {};
template <> struct Codec<MenuEvent> : FieldsCodec<MenuEvent, &MenuEvent::kind, &MenuEvent::item, &MenuEvent::rowLocation> {};

// --- Keyboard layouts and display links.
template <> struct Codec<KeyboardLayout> : FieldsCodec<KeyboardLayout, &KeyboardLayout::source> {};
template <> struct Codec<Translated> : FieldsCodec<Translated, &Translated::status, &Translated::characters> {};
template <> struct Codec<DisplayLinkId> : FieldsCodec<DisplayLinkId, &DisplayLinkId::value> {};

}  // namespace kestrune::remote
