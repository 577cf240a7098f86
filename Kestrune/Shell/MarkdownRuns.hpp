#pragma once

// One line of inline Markdown (a release-note item) as styled runs: strong,
// emphasis, code and links. What is not one paragraph of inline text
// (headings, lists, raw HTML, ...) is shown as written.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune {

struct MarkdownRun {
    MarkdownRun() = default;
    MarkdownRun(std::string text, bool strong = false, bool emphasis = false, bool code = false,
                std::optional<std::string> link = std::nullopt)
        : text(std::move(text)), strong(strong), emphasis(emphasis), code(code), link(std::move(link)) {}

    std::string text;
    bool strong = false;
    bool emphasis = false;
    bool code = false;
    /// The destination of a link.
    std::optional<std::string> link;
    friend bool operator==(const MarkdownRun&, const MarkdownRun&) = default;
};

/// The runs of `line`; one plain run of the line as written when it cannot be
/// read as inline Markdown.
std::vector<MarkdownRun> markdownRuns(std::string_view line);

}  // namespace kestrune
