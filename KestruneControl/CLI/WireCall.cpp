/*
 * Translates a WireCall into the JSON request sent on the control socket. method and params each
 * visit the same variant, one for the name and the other for the arguments, and requestLine joins
 * both with the protocol version and the caller's id before encoding. Neither visit has a
 * catch-all, so a new alternative in the variant does not compile until both handle it.
 */
#include "KestruneControl/CLI/WireCall.hpp"

#include "KestruneControl/Wire/WireParams.hpp"
#include "KestruneControl/Wire/WireProtocol.hpp"

namespace kestrune {

namespace {

// Inherits from each lambda and pulls their call operators into one overload set, so std::visit
// picks the lambda by the type of the active alternative.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Deduction guide: lets Overloaded{...} take its template arguments from the lambdas, whose types
// cannot be written out.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The switch has no default, so compilers that check enum switches can point out an enumerator
// added without a case here.
std::string_view plainMethod(WireCall::Plain plain) {
    using P = WireCall::Plain;
    switch (plain) {
    case P::ping: return WireMethod::ping;
    case P::version: return WireMethod::version;
    case P::tilingToggle: return WireMethod::tilingToggle;
    case P::appRecover: return WireMethod::appRecover;
    case P::queryMonitors: return WireMethod::queryMonitors;
    case P::querySpaces: return WireMethod::querySpaces;
    case P::queryCanvases: return WireMethod::queryCanvases;
    case P::queryFocusedWindow: return WireMethod::queryFocusedWindow;
    case P::queryEvents: return WireMethod::queryEvents;
    case P::configReload: return WireMethod::configReload;
    case P::querySnoozes: return WireMethod::querySnoozes;
    }
    // Reached only when the value is none of the enumerators above; it gives the function a result
    // on that path too.
    return WireMethod::ping;
}

}  // namespace

std::string_view WireCall::method() const {
    return std::visit(Overloaded{
                          [](const Action&) { return WireMethod::actionPerform; },
                          [](const ConfigGet&) { return WireMethod::configGet; },
                          [](const ConfigSet&) { return WireMethod::configSet; },
                          [](const ConfigUnset&) { return WireMethod::configUnset; },
                          [](const WindowSnooze&) { return WireMethod::windowSnooze; },
                          [](const WindowUnsnooze&) { return WireMethod::windowUnsnooze; },
                          [](const WindowFocus&) { return WireMethod::windowFocus; },
                          [](const DebugDumpTrace&) { return WireMethod::debugDumpTrace; },
                          [](Plain plain) { return plainMethod(plain); },
                      },
                      value);
}

// Each lambda spells out its return type because std::visit needs the same type from all of them;
// left to deduction, the Plain one would return std::nullopt_t and the others whatever toJSON
// gives.
std::optional<JSONValue> WireCall::params() const {
    return std::visit(Overloaded{
                          [](const Action& c) -> std::optional<JSONValue> { return ActionParams{c.commandID}.toJSON(); },
                          [](const ConfigGet& c) -> std::optional<JSONValue> { return ConfigGetParams{c.key}.toJSON(); },
                          [](const ConfigSet& c) -> std::optional<JSONValue> {
                              return ConfigSetParams{c.key, c.value}.toJSON();
                          },
                          [](const ConfigUnset& c) -> std::optional<JSONValue> {
                              return ConfigUnsetParams{c.key}.toJSON();
                          },
                          [](const WindowSnooze& c) -> std::optional<JSONValue> {
                              return WindowSnoozeParams{c.windowID, c.deadline}.toJSON();
                          },
                          [](const WindowUnsnooze& c) -> std::optional<JSONValue> {
                              return WindowUnsnoozeParams{c.windowID}.toJSON();
                          },
                          [](const WindowFocus& c) -> std::optional<JSONValue> {
                              return WindowFocusParams{c.windowID}.toJSON();
                          },
                          [](const DebugDumpTrace& c) -> std::optional<JSONValue> {
                              return DumpTraceParams{c.path}.toJSON();
                          },
                          [](Plain) -> std::optional<JSONValue> { return std::nullopt; },
                      },
                      value);
}

// An encoding failure is passed on to the caller in the JSONResult.
JSONResult<std::string> WireCall::requestLine(const std::string& id) const {
    JSONObject request;
    request.emplace("v", WireProtocol::version);
    request.emplace("id", id);
    request.emplace("method", std::string(method()));
    // For Plain calls the "params" key is left out altogether rather than sent as null. The moved
    // value is this call's own temporary, so the WireCall is unchanged and can build another line.
    if (auto p = params()) request.emplace("params", std::move(*p));
    return WireCoder::encode(JSONValue(std::move(request)));
}

}  // namespace kestrune
