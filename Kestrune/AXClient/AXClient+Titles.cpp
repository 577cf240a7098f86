/*
 * Derives document paths, tidy tab titles and a browser window's page address from accessibility
 * attributes. Text is converted to UTF-16 for the ICU calls and pattern checks, then back to UTF-8
 * for the result. hostURL and cleanTabTitle are pure text functions, and browserPageInfo applies
 * them while it walks the element tree of a window. That walk is a coroutine bounded by node
 * budget, depth, children per node and elapsed time, and it yields between slices so that other
 * tasks can run.
 */
#include "Kestrune/AXClient/AXClient.hpp"

#include "KestruneRules/Support/WhiteSpace.hpp"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/uregex.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>

namespace kestrune {

namespace {

const std::array<std::string, 2> titleDocumentNames{"AXTitle", "AXDocument"};
const std::array<std::string, 7> walkNames{"AXRole", "AXSubrole", "AXURL", "AXValue", "AXDescription", "AXTitle",
                                           "AXChildren"};
constexpr std::size_t longestAddress = 2048;
constexpr std::string_view fileScheme = "file://";

// Most nodes lack some of the walked attributes, a tab has no AXURL for instance, so a missing or
// unsupported one must not end the walk.
bool isWalkHardError(AXErr code) { return code != axError::noValue && code != axError::attributeUnsupported; }

const std::string* textIn(const AXClient::AttributeDictionary& attributes, std::string_view name) {
    auto found = attributes.find(name);
    return found == attributes.end() ? nullptr : found->second.string();
}

// Text as the platform's strings hold it; invalid UTF-8 becomes U+FFFD.
std::u16string utf16(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(INT32_MAX / 2)) return {};
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // The first call has no buffer and only measures. ICU then reports a buffer overflow for any
    // text that isn't empty, so that status is the expected one and not a failure.
    u_strFromUTF8WithSub(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr,
                         &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return {};
    std::u16string out(static_cast<std::size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), length, nullptr, text.data(),
                         static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
    return U_FAILURE(status) ? std::u16string{} : out;
}

std::string utf8(std::u16string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    const auto* source = reinterpret_cast<const UChar*>(text.data());
    const auto size = static_cast<int32_t>(text.size());
    // Measured first and written second, as in utf16; an unpaired surrogate becomes U+FFFD.
    u_strToUTF8WithSub(nullptr, 0, &length, source, size, 0xFFFD, nullptr, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return {};
    std::string out(static_cast<std::size_t>(length), '\0');
    status = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data(), length, nullptr, source, size, 0xFFFD, nullptr, &status);
    return U_FAILURE(status) ? std::string{} : out;
}

// Whether the text has more than `limit` user-perceived characters.
bool longerThan(std::u16string_view text, std::size_t limit) {
    // A character takes at least one UTF-16 unit, so a text with no more units than the limit
    // can't exceed it, and the break iterator is opened only for longer ones.
    if (text.size() <= limit) return false;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBreakIterator, decltype(&ubrk_close)> characters(
        ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar*>(text.data()),
                  static_cast<int32_t>(text.size()), &status),
        &ubrk_close);
    // Without an iterator the text counts as too long, which makes hostURL refuse it.
    if (U_FAILURE(status)) return true;
    std::size_t count = 0;
    ubrk_first(characters.get());
    while (ubrk_next(characters.get()) != UBRK_DONE)
        if (++count > limit) return true;
    return false;
}

// A letter of the address patterns, matched ignoring case as the platform's
// regular expressions do: case folding also takes in the long s and the Kelvin sign.
bool addressLetter(UChar32 c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == 0x17F || c == 0x212A; }

// "^[a-z]+://", ignoring case: the length of the scheme and its "://".
std::size_t schemeLength(std::u16string_view text) {
    std::size_t at = 0;
    std::size_t letters = 0;
    while (at < text.size()) {
        UChar32 c = 0;
        std::size_t next = at;
        U16_NEXT(text.data(), next, text.size(), c);
        // The position moves only past accepted letters, so it is left on the first character that
        // is not one.
        if (!addressLetter(c)) break;
        at = next;
        ++letters;
    }
    if (letters == 0 || text.substr(at, 3) != u"://") return 0;
    return at + 3;
}

// "^[a-z0-9.\-]+\.[a-z]{2,}$", ignoring case.
bool isHostName(std::u16string_view host) {
    std::vector<UChar32> points;
    for (std::size_t at = 0; at < host.size();) {
        UChar32 c = 0;
        U16_NEXT(host.data(), at, host.size(), c);
        if (!addressLetter(c) && !(c >= '0' && c <= '9') && c != '.' && c != '-') return false;
        points.push_back(c);
    }
    // The last dot ends the first part; letters only after it, at least two,
    // and something before it. Backtracking picks the last dot, so any match does.
    auto dot = std::find(points.rbegin(), points.rend(), UChar32('.'));
    if (dot == points.rend()) return false;
    // The distance from the end is the number of characters after the last dot. "example.com" has
    // 11 points, so tail is 3 and head is 7, and it passes; "a.b" fails because its tail is 1.
    const auto tail = static_cast<std::size_t>(dot - points.rbegin());
    const std::size_t head = points.size() - tail - 1;
    return head >= 1 && tail >= 2 && std::all_of(points.end() - static_cast<std::ptrdiff_t>(tail), points.end(), addressLetter);
}

// Where the tab-title suffix pattern first matches; absent when it does not.
std::optional<std::size_t> suffixStart(std::u16string_view text) {
    static constexpr char16_t pattern[] =
        u"\\s[-\u2013\u2014]\\s(Memory usage|Audio playing|Audio muted|Muted|Audio is playing)\\b.*$";
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    std::unique_ptr<URegularExpression, decltype(&uregex_close)> expression(
        uregex_open(reinterpret_cast<const UChar*>(pattern), -1, UREGEX_CASE_INSENSITIVE, &parseError, &status),
        &uregex_close);
    if (U_FAILURE(status)) return std::nullopt;
    uregex_setText(expression.get(), reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
                   &status);
    // Finding no match and failing in ICU both give nullopt, so the title is then kept uncut.
    if (U_FAILURE(status) || !uregex_find(expression.get(), 0, &status) || U_FAILURE(status)) return std::nullopt;
    const int32_t start = uregex_start(expression.get(), 0, &status);
    if (U_FAILURE(status) || start < 0) return std::nullopt;
    return static_cast<std::size_t>(start);
}

std::u16string lowercased(std::u16string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const auto* source = reinterpret_cast<const UChar*>(text.data());
    const auto size = static_cast<int32_t>(text.size());
    // The empty locale asks ICU for the root rules, so the result doesn't depend on the user's
    // language. Lowercasing can change the length, hence the measuring call here too.
    const int32_t length = u_strToLower(nullptr, 0, source, size, "", &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::u16string(text);
    std::u16string out(static_cast<std::size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    u_strToLower(reinterpret_cast<UChar*>(out.data()), length, source, size, "", &status);
    return U_FAILURE(status) ? std::u16string(text) : out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isValidUTF8(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    if (text.size() > static_cast<std::size_t>(INT32_MAX)) return false;
    u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
    // This conversion substitutes nothing, so malformed bytes set an error. An overflow only says
    // that the text is valid and not empty.
    return status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status);
}

// The percent-decoded path of a "file://" location: after the host, up to a
// query or fragment. Absent when an escape is broken or the bytes are not UTF-8.
std::optional<std::string> fileURLPath(std::string_view location) {
    std::string_view rest = location.substr(fileScheme.size());
    const std::size_t pathStart = rest.find('/');
    rest = pathStart == std::string_view::npos ? std::string_view{} : rest.substr(pathStart);
    // Cutting comes before decoding so that an escaped %3F or %23 stays part of the file name.
    rest = rest.substr(0, rest.find_first_of("?#"));
    std::string path;
    path.reserve(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path.push_back(rest[i]);
            continue;
        }
        // An escape needs two more characters, so "%4" at the end makes the whole path absent.
        if (i + 2 >= rest.size()) return std::nullopt;
        const int high = hexDigit(rest[i + 1]);
        const int low = hexDigit(rest[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        path.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    // Checked on the decoded bytes, since a character of several bytes is spread over several
    // escapes.
    if (!isValidUTF8(path)) return std::nullopt;
    return path;
}

}  // namespace

std::optional<std::string> AXClient::documentPath(const AXElement& window) {
    std::optional<std::string> document;
    {
        auto bracket = withTimeout(window);
        document = readString(window, "AXDocument");
    }
    // An empty document counts as none, so callers never receive an empty string from here.
    if (document && document->empty()) return std::nullopt;
    return document;
}

std::optional<std::string> AXClient::documentFilePath(const AXElement& window) {
    auto document = documentPath(window);
    // Anything that isn't a file location, such as a web address or a plain path, is passed on
    // unchanged; only file locations are decoded.
    if (!document || !document->starts_with(fileScheme)) return document;
    return fileURLPath(*document);
}

AXClient::TitleAndDocument AXClient::titleAndDocument(const AXElement& window) {
    AttributeDictionary attributes;
    {
        auto bracket = withTimeout(window);
        attributes = copyMultipleAttributes(window, titleDocumentNames);
    }
    TitleAndDocument out;
    // The two are independent: one that is missing leaves the other intact. An empty title is kept
    // as read, an empty document is not.
    if (const std::string* title = textIn(attributes, "AXTitle")) out.title = *title;
    if (const std::string* document = textIn(attributes, "AXDocument"); document && !document->empty())
        out.document = *document;
    return out;
}

std::optional<std::string> AXClient::hostURL(std::string_view text) {
    const std::u16string wide = utf16(text);
    std::u16string_view address = WhiteSpace::trimmed(std::u16string_view(wide));
    if (address.empty()) return std::nullopt;
    if (address.find(u' ') != std::u16string_view::npos || longerThan(address, longestAddress)) return std::nullopt;
    address.remove_prefix(schemeLength(address));
    const std::u16string_view host = address.substr(0, address.find(u'/'));
    if (!isHostName(host)) return std::nullopt;
    return "https://" + utf8(host);
}

std::string AXClient::cleanTabTitle(std::string_view title) {
    const std::u16string wide = utf16(title);
    std::u16string_view text = WhiteSpace::trimmed(std::u16string_view(wide));
    // Trimmed again after the cut: "Song - Audio playing" becomes "Song". A title that consists
    // only of a suffix keeps it, since the pattern needs white space before the dash and the first
    // trim removed that.
    if (auto start = suffixStart(text)) text = WhiteSpace::trimmed(text.substr(0, *start));
    return utf8(text);
}

Task<std::optional<AXClient::BrowserPage>> AXClient::browserPageInfo(AXElement window) {
    // Elements still to visit with their depth; the next one last.
    using Entry = std::pair<AXElement, int>;
    const double start = now();
    double sliceStart = start;
    std::vector<Entry> stack{{window, 0}};
    int budget = browserWalkBudget;
    std::optional<std::string> pageURL;
    std::optional<std::string> addressURL;
    std::vector<std::string> titles;

    while (!stack.empty()) {
        const Entry entry = stack.back();
        stack.pop_back();
        // Checked before each node. Running into the budget or the deadline, or being cancelled,
        // gives up the whole result; a partly walked window is not returned as if it were
        // complete.
        if (co_await task::isCancelled() || budget <= 0 || now() - start >= browserWalkDeadline) co_return std::nullopt;

        bool hardError = false;
        AttributeDictionary attributes;
        {
            // The bracket closes before the loop can reach its suspension point, so the node's
            // time-out is not left changed while other tasks run.
            auto bracket = withTimeout(entry.first, browserNodeTimeout);
            attributes = copyMultipleAttributes(entry.first, walkNames, [&](AXErr code) {
                if (isWalkHardError(code)) hardError = true;
            });
        }
        const std::string* role = textIn(attributes, "AXRole");
        // A node without a readable role ends the walk as well, because what lies below it can't
        // be judged.
        if (hardError || attributes.empty() || !role) co_return std::nullopt;

        if (*role == "AXWebArea") {
            // Its children are the page itself, never walked.
            if (const std::string* url = textIn(attributes, "AXURL"); url && !pageURL) pageURL = *url;
        } else {
            // Static texts are tried until one parses as an address; hostURL returns nullopt for
            // ordinary labels, which leaves the search open.
            if (*role == "AXStaticText" && !addressURL)
                if (const std::string* value = textIn(attributes, "AXValue")) addressURL = hostURL(*value);
            const std::string* subrole = textIn(attributes, "AXSubrole");
            if (*role == "AXRadioButton" || *role == "AXTab" || (subrole && *subrole == "AXTabButton")) {
                const std::string* text = textIn(attributes, "AXDescription");
                // The title is a fallback for a description that is missing or not text; an empty
                // description doesn't trigger it.
                if (!text) text = textIn(attributes, "AXTitle");
                if (text)
                    if (std::string title = cleanTabTitle(*text); !title.empty()) titles.push_back(std::move(title));
            }
            auto children = attributes.find("AXChildren");
            const AXArray* list = children == attributes.end() ? nullptr : children->second.array();
            // A list with any entry that isn't an element is skipped whole, so the dereference
            // below is valid for those taken.
            if (entry.second < browserWalkDepth && list &&
                std::all_of(list->begin(), list->end(), [](const AXValue& v) { return v.element() != nullptr; })) {
                const std::size_t taken = std::min(list->size(), browserChildrenPerNode);
                // Pushed from last to first, so the first child is on top of the stack and the
                // tree is walked in document order.
                for (std::size_t i = taken; i-- > 0;) stack.emplace_back(*(*list)[i].element(), entry.second + 1);
            }
        }

        --budget;
        // Time is measured from the last resumption, so time spent suspended counts against the
        // overall deadline but not against the next slice.
        if (now() - sliceStart >= browserWalkSlice) {
            co_await task::yield();
            sliceStart = now();
        }
    }

    BrowserPage page;
    // The web area's own address wins; the one read from static text holds only the host.
    page.url = pageURL ? pageURL : addressURL;
    std::set<std::u16string> seen;
    // Titles that differ only in case count once, and the first spelling and the order of the walk
    // are kept.
    for (auto& title : titles)
        if (seen.insert(lowercased(utf16(title))).second) page.tabTitles.push_back(std::move(title));
    co_return page;
}

}  // namespace kestrune
