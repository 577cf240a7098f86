/*
 * Turns a text prompt into a checked desktop name or description by way of the on-device model.
 * Both public paths, suggest and describe, go through generate, which sends the fixed instructions
 * with the prompt, suspends until the reply arrives and decodes it into a typed answer. What they
 * do with that answer differs: suggest cuts the name to two words and may refuse it, while
 * describe discards the name and keeps only the merged texts. Failure comes back as an empty
 * optional, so callers need no error handling of their own but cannot tell the causes apart.
 */
#include "Kestrune/DesktopNaming/DesktopLLMNamer.hpp"

#include "Kestrune/App/ProcessContext.hpp"
#include "Kestrune/DesktopNaming/NamerCleanup.hpp"
#include "KestruneRules/DesktopNaming/DesktopNameSafety.hpp"
#include "KestruneRules/Support/WhiteSpace.hpp"
#include "Platform/Queue/ReplyAwaiter.hpp"

#include <utility>
#include <vector>

namespace kestrune {

// The wording is tied to code elsewhere. The two-word limit is enforced again in suggest, which
// cuts longer names, so raising it here alone changes nothing. "Terminal: vim" passes that cut
// because it splits at spaces into two words. The rule-based guess is recognised by the quoted
// opening "A rule-based namer chose ", so whoever builds the prompt has to write exactly that
// phrase.
const char* const DesktopLLMNamer::instructions =
    // 1. The task.
    "You name one macOS virtual desktop after the work happening on it. When the windows share an evident project, "
    "use the project's name; otherwise name the activity. Write the name in Title Case. One word is preferred; add a "
    "second word only when a single word would be ambiguous, and never use three or more words.\n"
    "\n"
    // 2. The rule-based guess.
    "The prompt may carry the guess of a rule-based namer, in a line that begins \"A rule-based namer chose \". "
    "Treat that guess as a strong default. Leave it only when the page titles or documents clearly point to a more "
    "specific or more accurate name. A proper noun counts as more specific only when it is the user's own project: "
    "one that recurs across several windows, such as a repository, a workspace of an online service, or a profile "
    "name seen in more than one window title. A brand that is only the topic of what is being used or read about is "
    "not the name; keep the activity category then. Never echo the name of the application the desktop would "
    "otherwise be named after.\n"
    "\n"
    // 3. Hard rules.
    "Hard rules:\n"
    "- Combine all windows. A terminal, an editor and a browser together point to one name, usually the project that "
    "an editor or a repository address reveals. A terminal's own title is the weakest signal.\n"
    "- Do not name the desktop after a graphical application when there is real work to name. The one exception is "
    "a desktop that is mainly a terminal with no identifiable project: it may be named \"Terminal\", or \"Terminal: \" "
    "followed by the program running in it.\n"
    "- Never use a version-control branch, a ticket id, or a commit or pull-request subject. These name the change, "
    "not the project; name the project (from a file path) or the activity instead.\n"
    "- At most two words, preferably one. When more words come to mind, keep only the single most important one.\n"
    "- Never join two words with \"&\" or \"and\".\n"
    "- Base the name on the page titles, the documents, the project and the rule-based guess.\n"
    "- Use no company names, numbers or proper nouns that the input does not hold.\n"
    "- A brand or product in a page title is usually the topic. For a single review, article or video about one "
    "product, the name is the activity or topic category (for instance a two-word name ending in \"Research\"); keep "
    "a proper noun only when it is the user's own project, as the rule-based guess or a file path shows.\n"
    "\n"
    // 4. Examples.
    "Examples (one word preferred):\n"
    "- A detected project whose folder is named \"atlas\" -> \"Atlas\".\n"
    "- An editor on the project \"atlas\" beside a terminal -> \"Atlas\", not the terminal's title.\n"
    "- A branch-style title such as \"feature/login-fix\" with code files -> \"Development\".\n"
    "- A music application playing a playlist -> \"Music\".\n"
    "- Documentation tabs about two web technologies -> \"Frontend Docs\" (two words only when needed).\n"
    "- A lone terminal showing a text editor such as vim -> \"Terminal: vim\".\n"
    "- A lone terminal with nothing identifiable -> \"Terminal\".\n"
    "\n"
    // 5. Descriptions.
    "Besides the name, write two texts grounded only in the listed windows, using all of them. \"summary\" is the "
    "main foreground activity in one short sentence of at most 12 words. \"overview\" is two to five concise "
    "sentences covering every other open window or tab by what its title or content says, as many as it takes "
    "without padding; leave it empty when there is nothing beyond the main window or tab.\n"
    "\n"
    // 6. Strict rules for both texts.
    "Strict rules for both texts: write natural prose. Never begin with or contain \"Open windows\", and never copy "
    "the input list's format: no \" - \" separators, no raw window title, no browser or profile name. State only what "
    "titles, tabs and documents literally say, and never guess at what a tool is doing; say that an uninformative "
    "title is uninformative, or leave it out. Describe the content, never the applications. The overview adds the "
    "windows the summary does not cover and never restates it. Stay at the level of activities: no names of "
    "organisations or people, no amounts of money, headcounts, personnel or financial details, and no branch, "
    "ticket or commit text.";

Task<std::optional<LLMDesktopName>> DesktopLLMNamer::generate(std::string prompt) {
    Host& host = context_.host();
    LanguageModel& model = host.languageModel();
    if (!model.availability().available) co_return std::nullopt;
    const OSVersion os = host.processInfo().osVersion();
    LMRequest request{instructions, std::move(prompt), LLMDesktopName::schemaJSON(), true, {}};
    // Set only from major version 27, so on 26 the option keeps its default.
    request.options.usesSamplingMode = os.major >= 27;
    using Answer = Result<std::string, LMError>;
    // The request, model and host are captured by reference. That holds because they belong to
    // this coroutine's frame, which stays alive while it is suspended on the reply below. The
    // answer is delivered through the main queue, which keeps the rest of this function on the
    // main thread.
    std::function<void(std::function<void(Answer)>)> ask = [&model, &host, &request](std::function<void(Answer)> done) {
        model.respond(request, host.mainQueue(), std::move(done));
    };
    const std::optional<Answer> answer = co_await task::reply<Answer>(std::move(ask));
    // A model that never answers leaves this suspended; one whose reply went unanswered gives none.
    if (!answer) co_return std::nullopt;
    // A failed response and an undecodable one are folded into one result, so the check below logs
    // a single warning for either. The system version is passed to the decoder as well as being
    // used for the request.
    Result<LLMDesktopName, LMError> decoded =
        answer->ok() ? LLMDesktopName::decode(answer->value(), os) : Result<LLMDesktopName, LMError>(answer->error());
    if (!decoded) {
        context_.logger().log(LogLevel::warn,
                              "DesktopLLMNamer: on-device generation failed \u2014 " + decoded.error().description);
        co_return std::nullopt;
    }
    co_return std::move(decoded.value());
}

Task<std::optional<DesktopLLMNamer::Suggestion>> DesktopLLMNamer::suggest(std::string prompt,
                                                                          std::set<std::string> appNames) {
    // Only the name is judged below; a failed generation has already been logged where that
    // applies, so nothing is added here.
    const std::optional<LLMDesktopName> answer = co_await generate(std::move(prompt));
    if (!answer) co_return std::nullopt;
    // A control between two words keeps them two words; none reaches a label or the log.
    const std::string normalized =
        NamerCleanup::normalizedName(WhiteSpace::trimmed(NamerCleanup::withoutControls(answer->name)));
    // These views point into the normalized text, which therefore has to stay unchanged until the
    // words are joined.
    std::vector<std::string_view> words;
    // Splits at spaces and skips empty pieces, so repeated or outer spaces yield no words. For
    // "Frontend  Docs Site" the pieces are "Frontend", an empty one that is dropped, "Docs" and
    // "Site"; the join then keeps "Frontend Docs".
    for (std::size_t start = 0; start < normalized.size();) {
        std::size_t end = normalized.find(' ', start);
        if (end == std::string::npos) end = normalized.size();
        if (end > start) words.push_back(std::string_view(normalized).substr(start, end - start));
        start = end + 1;
    }
    std::string firstTwo;
    for (std::size_t i = 0; i < words.size() && i < 2; ++i) (firstTwo += i ? " " : "") += words[i];
    // Connectors are trimmed after the cut because the cut itself can leave one at the end:
    // "Research and Notes" is first reduced to "Research and".
    const std::string name = NamerCleanup::trimTrailingConnectors(firstTwo);
    // The checks run on the shortened name, since that is what would be shown, and trimming may
    // have left nothing of it. One hit refuses the whole suggestion, its description included, so
    // the caller has to fall back on a name of its own.
    if (name.empty() || NamerCleanup::echoesApplicationNames(name, appNames) ||
        DesktopNameSafety::looksLikeVCSRef(name) || NamerCleanup::isUnusableName(name))
        co_return std::nullopt;
    // An empty description does not refuse the suggestion, unlike in describe, because the name is
    // useful without it.
    co_return Suggestion{name, std::string(toString(answer->kind)), answer->confidence,
                         NamerCleanup::description(answer->summary, answer->overview)};
}

// Runs the same full generation as suggest, so the model still produces a name here; it is
// ignored, and a name that suggest would refuse does not cost the desktop its description.
Task<std::optional<std::string>> DesktopLLMNamer::describe(std::string prompt) {
    if (context_.host().processInfo().osVersion().major < 26) co_return std::nullopt;
    const std::optional<LLMDesktopName> answer = co_await generate(std::move(prompt));
    if (!answer) co_return std::nullopt;
    std::string description = NamerCleanup::description(answer->summary, answer->overview);
    if (description.empty()) co_return std::nullopt;
    co_return description;
}

}  // namespace kestrune
