/*
 * Turns one request line into one reply in three steps: the command id is read from the line,
 * resolved to an identity, and handed to the caller's closure. Each step that fails answers at
 * once with its own error, so the closure runs only for a command that was recognised.
 */
#include "KestruneControl/Wire/ControlActionDispatcher.hpp"

#include "KestruneControl/Wire/ControlReplyBuilder.hpp"
#include "KestruneControl/Wire/WireParams.hpp"
#include "KestruneControl/Wire/WireResults.hpp"

namespace kestrune {

namespace {

// Bad JSON, a line that is no object, absent params and params that do not decode all give
// nullopt, which dispatch answers as invalidParams.
std::optional<ActionParams> readParams(std::string_view line) {
    const auto json = WireCoder::decode(line);
    if (!json || !json->asObject()) return std::nullopt;
    const JSONValue* params = json->find("params");
    if (!params) return std::nullopt;
    auto decoded = ActionParams::fromJSON(*params);
    if (!decoded) return std::nullopt;
    return std::move(*decoded);
}

}  // namespace

ControlReply ControlActionDispatcher::dispatch(const std::optional<std::string>& id, std::string_view line,
                                               const std::function<Outcome(const CommandIdentity&)>& perform) {
    const auto params = readParams(line);
    if (!params) return ControlReplyBuilder::error(id, WireErrorCode::invalidParams, "params.command required");

    const auto command = CommandIdentity::fromID(params->command);
    if (!command)
        return ControlReplyBuilder::error(id, WireErrorCode::unknownCommand, "unknown command id: " + params->command);

    const Outcome outcome = perform(*command);
    // Tested before started, so this refusal is reported as failed even when the outcome also says
    // not started.
    if (outcome.note == scratchpadOffNote) return ControlReplyBuilder::error(id, WireErrorCode::failed, *outcome.note);
    if (!outcome.started) return ControlReplyBuilder::notReady(id);
    return ControlReplyBuilder::ok(id, ActionResult{params->command, outcome.changed, outcome.note});
}

}  // namespace kestrune
