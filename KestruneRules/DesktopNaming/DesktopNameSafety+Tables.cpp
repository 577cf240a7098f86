/*
 * Holds the fixed word lists and compiled patterns that the text rules of DesktopNameSafety
 * consult. The lists are constants, while patterns builds its regular expressions when first
 * called and hands out the same object from then on. Each list's length is also part of its
 * declaration in the class, so a new entry means changing the count in both places.
 */
#include "KestruneRules/DesktopNaming/DesktopNameSafety.hpp"

namespace kestrune {

const std::array<std::string_view, 25> DesktopNameSafety::appNameDenyList{
    "visual studio code", "code",    "code - oss", "cursor", "vscodium",      "xcode",    "sublime text",
    "intellij idea",      "pycharm", "goland",     "webstorm", "zed",         "nova",     "google chrome",
    "safari",             "firefox", "arc",        "figma",  "obsidian",      "notion",   "slack",
    "discord",            "warp",    "ghostty",    "iterm2"};

const std::array<std::string_view, 4> DesktopNameSafety::llmBrandEchoList{"chatgpt", "atlas", "chatgpt atlas",
                                                                          "openai"};

// An entry is compared with the key of one token, and tokenize splits at blanks and hyphens, so an
// entry holding either would never match.
const std::array<std::string_view, 11> DesktopNameSafety::sensitiveWords{
    "confidential",    "privileged", "nda",         "secret",     "internal", "restricted",
    "donotdistribute", "embargo",    "proprietary", "classified", "sealed"};

// Searched for anywhere in the text's joined tokens, so entries must be long and distinctive:
// "nda" here would flag "Monday".
const std::array<std::string_view, 1> DesktopNameSafety::sensitiveRunOns{"donotdistribute"};

// candidateName looks here after cutting suffixes, so "untitled 3" is compared as "untitled".
const std::array<std::string_view, 14> DesktopNameSafety::genericNameDenyList{
    "untitled", "document", "new",    "project", "temp",   "main", "index",
    "readme",   "src",      "edited", "window",  "tab",    "file", "folder"};

const std::array<std::string_view, 20> DesktopNameSafety::strippableExtensions{
    "swift", "ts",  "tsx", "js",  "jsx",    "py",  "go",  "rs",        "rb",          "java",
    "kt",    "md",  "txt", "pdf", "key",    "sketch", "fig", "xcodeproj", "xcworkspace", "sublime-project"};

const std::array<char32_t, 12> DesktopNameSafety::titleBullets{U'\u2022', U'\u25CF', U'\u25E6', U'\u25AA',
                                                               U'\u25B8', U'\u25CB', U'\u00B7', U'\u2219',
                                                               U'*',      U'|',      U'/',      U'\\'};

namespace {

TitlePattern safetyPattern(std::string_view pattern) { return TitlePattern::compile(pattern).value(); }

}  // namespace

const DesktopNameSafety::Patterns& DesktopNameSafety::patterns() {
    // A local static is initialised once even when several threads arrive together. The first
    // vcsRef pattern takes a ticket id with "/" or ":" behind it, the second a bare one such as
    // "ABC-123", the third a commit type as in "fix(ui):" and the last a branch path as in
    // "feature/login". The order of nameSuffixes is part of the result, because candidateName runs
    // them once each, in turn.
    static const Patterns compiled{
        .vcsRef = {safetyPattern(R"(^[A-Z][A-Z0-9]{1,9}-\d+\s*[/:])"),
                   safetyPattern(R"(^[A-Z][A-Z0-9]{1,9}-\d{1,6}$)"),
                   safetyPattern(R"((^|[\s/]))"
                                 R"((feat|fix|chore|docs|refactor|perf|test|build|ci|style|revert|merge|wip))"
                                 R"((\([^)]*\))?:)"),
                   safetyPattern(R"((?i)(^|[\s/])(feature|feat|fix|bugfix|hotfix|chore|release|wip|dev|develop)/\S)")},
        // An AI service's secret key, a code host's access token, a cloud
        // access-key id and a web token's header each start a word.
        .credential = safetyPattern(R"((?i)\bsk-[a-z0-9]{8,})"
                                    R"(|\bgh[pousr]_[a-z0-9]{8,})"
                                    R"(|\bAKIA[a-z0-9]{12,})"
                                    R"(|\beyJ[a-z0-9_-]{10,}\.)"
                                    R"(|\b[0-9a-f]{32,}\b)"
                                    R"(|\b(api[_-]?key|secret|token|bearer|password|passwd)\b\s*[:=])"),
        .nameSuffixes = {safetyPattern(R"(\s*\(\d+\)$)"), safetyPattern(R"((?i)[-_ ]?v\d+$)"),
                         safetyPattern(R"((?i)[-_ ]?\d+$)"),
                         safetyPattern(R"((?i)[-_ ]?(final|draft|copy|backup|wip|old|new)$)")},
        .blankRuns = safetyPattern(R"(\s{2,})"),
    };
    return compiled;
}

}  // namespace kestrune
