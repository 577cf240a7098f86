/*
 * Answers language model requests from scripted rules, faults or an echo of the prompt, with no
 * model behind them. respond() settles the answer at once, journals it, then hands the reply to
 * the caller's queue after a delay. The shared alive_ flag links a queued reply to the object's
 * lifetime, and held_ keeps the replies of dropped requests.
 */
#include "Sim/LanguageModel/LocalLanguageModel.hpp"

#include "KestruneRules/JSON/WireCoder.hpp"

#include <array>
#include <optional>
#include <utility>

namespace kestrune::sim {

namespace {

// The opening stops just after the quote, so what follows it in the line begins with the chosen
// name.
constexpr std::string_view ruleBasedOpening = "A rule-based namer chose \"";

// The generation errors a "languageModel.respond" `error` fault throws, by number.
constexpr std::array<std::string_view, 9> generationErrors{
    "exceededContextWindowSize", "assetsUnavailable", "guardrailViolation",
    "unsupportedGuide",          "unsupportedLanguageOrLocale", "decodingFailure",
    "rateLimited",               "concurrentRequests", "refusal"};

// Codes count from 1 but the message counts from 0: code 3 gives the kind "guardrailViolation" and
// the text "error 2". A code outside 1 to 9 gives the kind "unknown" and still shows its number
// less one.
LMError generationError(std::int32_t code) {
    const bool known = code >= 1 && code <= static_cast<std::int32_t>(generationErrors.size());
    return {known ? std::string(generationErrors[static_cast<std::size_t>(code - 1)]) : "unknown",
            "The operation couldn\u2019t be completed. (FoundationModels.LanguageModelSession.GenerationError error " +
                std::to_string(code - 1) + ".)"};
}

std::string contentJSON(const std::string& name, std::string_view kind) {
    JSONObject content{{"name", name}, {"kind", std::string(kind)}, {"confidence", 0.5},
                       {"summary", std::string()}, {"overview", std::string()}};
    return WireCoder::encode(JSONValue(std::move(content))).value();
}

std::string optionText(const std::optional<std::string>& value) { return value ? *value : "none"; }

// The prefix tells the two cases apart in the journal: "samplingMode=" when the request uses that
// option, "sampling=" when it does not. An unset option reads "none", so it differs from an
// explicit zero.
std::string optionsText(const LMRequest& request) {
    const LMGenerationOptions& options = request.options;
    return std::string(options.usesSamplingMode ? "samplingMode=" : "sampling=") + optionText(options.samplingMode) +
           " temperature=" + (options.temperature ? std::to_string(*options.temperature) : "none") +
           " maximumResponseTokens=" +
           (options.maximumResponseTokens ? std::to_string(*options.maximumResponseTokens) : "none");
}

}  // namespace

LocalLanguageModel::LocalLanguageModel(World& world, const ClientSetup& setup)
    : world_(world), caller_{setup.pid, setup.bundle} {}

// Queued replies share this flag and may run after the object is gone; clearing it makes them do
// nothing.
LocalLanguageModel::~LocalLanguageModel() { *alive_ = false; }

LMAvailability LocalLanguageModel::availability() {
    PlatformCall call(world_, caller_, "languageModel.availability", {});
    const auto& given = world_.state().languageModel.availability;
    LMAvailability answer;
    // Scripted text other than "available" is itself the reason for being unavailable. The OS
    // version counts only when the scenario gives no text.
    if (given) answer = *given == "available" ? LMAvailability{true, ""} : LMAvailability{false, *given};
    else answer = world_.state().os.major >= 26 ? LMAvailability{true, ""} : LMAvailability{false, "deviceNotEligible"};
    if (call.hit(FaultEffectKind::value))
        if (const auto* reason = call.effect()->value->asString()) answer = {false, *reason};
    call.finish({}, answer.available ? "available" : "unavailable(" + answer.reason + ")");
    return answer;
}

// A line from the rule-based namer returns at once, even after window lines were seen; the first
// window item is used only when the whole prompt holds no such line.
std::string LocalLanguageModel::echoAnswer(std::string_view prompt) {
    std::optional<std::string> firstWindowItem;
    bool sawWindow = false;
    // The <= lets an empty prompt or a trailing newline count as one last empty line. The loop
    // ends because start then becomes size + 1.
    for (std::size_t start = 0; start <= prompt.size();) {
        std::size_t end = prompt.find('\n', start);
        if (end == std::string_view::npos) end = prompt.size();
        const std::string_view line = prompt.substr(start, end - start);
        start = end + 1;
        if (line.starts_with(ruleBasedOpening)) {
            const std::string_view rest = line.substr(ruleBasedOpening.size());
            const std::size_t close = rest.find("\" for this desktop.");
            if (close != std::string_view::npos) return contentJSON(std::string(rest.substr(0, close)), "project");
        }
        // Only the first "- " line is looked at. For '- "Notes" and more' the name is Notes; an
        // unclosed quote falls through to the text before the dash.
        if (!sawWindow && line.starts_with("- ")) {
            sawWindow = true;
            const std::string_view rest = line.substr(2);
            if (rest.starts_with('"')) {
                const std::size_t close = rest.find('"', 1);
                if (close != std::string_view::npos) firstWindowItem = std::string(rest.substr(1, close - 1));
            }
            // A window that shows nothing is listed by its application alone.
            if (!firstWindowItem) {
                // With no dash, find gives npos and substr keeps the whole rest of the line.
                const std::size_t dash = rest.find(" \u2014 ");
                firstWindowItem = std::string(rest.substr(0, dash));
            }
        }
    }
    return contentJSON(firstWindowItem ? *firstWindowItem : "Workspace", "activity");
}

void LocalLanguageModel::respond(const LMRequest& request, MainQueue& queue, Reply reply) {
    PlatformCall call(world_, caller_, "languageModel.respond", {}, FaultLatency::toFacade);
    const LanguageModelRule* rule = nullptr;
    // The first rule in list order wins, so a broad text placed early hides narrower ones after
    // it.
    for (const LanguageModelRule& candidate : world_.state().languageModel.rules)
        if (request.prompt.find(candidate.contains) != std::string::npos) {
            rule = &candidate;
            break;
        }
    Result<std::string, LMError> answer = std::string();
    // Precedence runs from faults to the rule to the echo. A rule that matches but holds no answer
    // still reaches the echo, and its latency still counts below.
    if (call.hit(FaultEffectKind::error)) answer = generationError(call.effect()->code);
    else if (call.hit(FaultEffectKind::value) && call.effect()->value->asString())
        answer = *call.effect()->value->asString();
    else if (rule && rule->error) answer = *rule->error;
    else if (rule && rule->raw) answer = *rule->raw;
    else if (rule && rule->answerJSON) answer = *rule->answerJSON;
    else answer = echoAnswer(request.prompt);
    const bool dropped = call.hit(FaultEffectKind::drop);
    // The journal texts are long, so they are put together only for a journalled call. This must
    // come before the answer is moved into the queued closure.
    if (call.journalled()) {
        const std::string result = dropped        ? "dropped"
                                   : answer.ok() ? answer.value()
                                                 : "error(" + answer.error().kind + ")";
        call.finish({request.instructions, request.prompt, request.schemaJSON,
                     request.includeSchemaInPrompt ? "includeSchemaInPrompt" : "schemaNotInPrompt",
                     optionsText(request)},
                    result);
    } else {
        call.finish({}, "");
    }
    // Keeping the reply keeps alive whatever it captured, until this object is destroyed.
    if (dropped) return held_.push_back(std::make_shared<Reply>(std::move(reply)));
    // Rule and fault latencies add up: a rule of 0.5 and a fault of 2 give 2.5 seconds.
    double delay = rule ? rule->latency : 0;
    if (call.hit(FaultEffectKind::latency)) delay += call.effect()->seconds;
    // The closure holds its own share of the flag, so testing it stays valid after the model is
    // destroyed. It is mutable so that the answer can be moved out into the reply.
    queue.after(delay, [alive = alive_, answer = std::move(answer), reply = std::move(reply)]() mutable {
        if (*alive) reply(std::move(answer));
    });
}

}  // namespace kestrune::sim
