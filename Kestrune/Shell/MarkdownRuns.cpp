/*
 * Parses a line with cmark and flattens the tree of inline nodes into a list of styled runs.
 * markdownRuns accepts just one paragraph, and appendMarkdownRuns walks its nodes recursively,
 * adding a style at each nesting level. One node of an unsupported kind makes the whole line fall
 * back to a single plain run, so no half-converted text comes out.
 */
#include "Kestrune/Shell/MarkdownRuns.hpp"

#include <cmark.h>

#include <memory>

namespace kestrune {

namespace {

// Freeing the document node frees its whole tree, so child pointers must not be used after the
// owner is gone.
struct CmarkNodeFree {
    void operator()(cmark_node* node) const { cmark_node_free(node); }
};

/// Appends the runs of an inline node and its children; false for a node that
/// inline text does not hold.
bool appendMarkdownRuns(cmark_node* node, MarkdownRun style, std::vector<MarkdownRun>& runs) {
    const auto literal = [node] {
        const char* text = cmark_node_get_literal(node);
        return std::string(text ? text : "");
    };
    const auto append = [&runs](MarkdownRun run) {
        // An empty run would show nothing; a link without text thus leaves no trace in the result.
        if (run.text.empty()) return;
        // Neighbours of one style read as one run.
        if (!runs.empty()) {
            MarkdownRun& last = runs.back();
            if (last.strong == run.strong && last.emphasis == run.emphasis && last.code == run.code &&
                last.link == run.link) {
                last.text += run.text;
                return;
            }
        }
        runs.push_back(std::move(run));
    };
    switch (cmark_node_get_type(node)) {
    case CMARK_NODE_TEXT:
        // style is this call's own copy, so changing it does not affect siblings. "a **b** c"
        // yields "a ", a strong "b" and " c".
        style.text = literal();
        append(std::move(style));
        return true;
    case CMARK_NODE_CODE:
        style.text = literal();
        style.code = true;
        append(std::move(style));
        return true;
    case CMARK_NODE_SOFTBREAK:
    case CMARK_NODE_LINEBREAK:
        // A break inside the paragraph becomes a blank, which keeps the words on either side
        // apart.
        style.text = " ";
        append(std::move(style));
        return true;
    case CMARK_NODE_STRONG: style.strong = true; break;
    case CMARK_NODE_EMPH: style.emphasis = true; break;
    case CMARK_NODE_LINK: {
        const char* url = cmark_node_get_url(node);
        style.link = std::string(url ? url : "");
        break;
    }
    // Images and raw inline HTML, for example, end here. Runs already appended stay in the vector,
    // and markdownRuns discards them.
    default: return false;
    }
    for (cmark_node* child = cmark_node_first_child(node); child; child = cmark_node_next(child))
        if (!appendMarkdownRuns(child, style, runs)) return false;
    return true;
}

}  // namespace

std::vector<MarkdownRun> markdownRuns(std::string_view line) {
    const std::vector<MarkdownRun> asWritten{MarkdownRun{std::string(line)}};
    std::unique_ptr<cmark_node, CmarkNodeFree> document(cmark_parse_document(line.data(), line.size(), CMARK_OPT_DEFAULT));
    if (!document) return asWritten;
    cmark_node* paragraph = cmark_node_first_child(document.get());
    // A line of blanks also parses to an empty document and is returned as written; only a truly
    // empty line gives no runs.
    if (!paragraph) return line.empty() ? std::vector<MarkdownRun>{} : asWritten;
    // A second block after the paragraph also counts as not inline, since its text would otherwise
    // be lost.
    if (cmark_node_get_type(paragraph) != CMARK_NODE_PARAGRAPH || cmark_node_next(paragraph)) return asWritten;
    std::vector<MarkdownRun> runs;
    for (cmark_node* child = cmark_node_first_child(paragraph); child; child = cmark_node_next(child))
        if (!appendMarkdownRuns(child, MarkdownRun{}, runs)) return asWritten;
    return runs;
}

}  // namespace kestrune
