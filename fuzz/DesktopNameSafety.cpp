// Window titles, file names and addresses are other programs' text: every
// naming text rule answers for any bytes, with valid UTF-8, within bounds.
// The input is a title, then after a zero byte an application's name.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "KestruneRules/DesktopNaming/DesktopNameSafety.hpp"
#include "KestruneRules/Support/Graphemes.hpp"
#include "KestruneRules/Support/PathText.hpp"
#include "KestruneRules/Support/URLText.hpp"

using namespace kestrune;

namespace {

// Runs the naming, URL and path helpers over one input and aborts when a result breaks its rule.
// Text passes the check here when the UTF-8 repair leaves it unchanged. The title and application
// name feed the naming rules, while the URL and path helpers get the whole input, zero byte
// included. Some path results are discarded, so those calls only have to return.
void safetyFuzzValid(std::string_view text) {
    if (Graphemes::validUTF8(text) != text) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t zero = input.find('\0');
    // Without a zero byte the count is npos, and the whole input is the title.
    const std::string_view title = input.substr(0, zero);
    // The npos case needs its own branch, since npos + 1 wraps to 0 and would make the name the
    // whole input.
    const std::string_view appName = zero == std::string_view::npos ? std::string_view() : input.substr(zero + 1);

    for (const std::string& token : DesktopNameSafety::tokenize(title)) {
        safetyFuzzValid(token);
        if (token.empty() || token.find_first_of("-_ ./\\:|") != std::string::npos) std::abort();
    }
    const bool credential = DesktopNameSafety::looksLikeCredential(title);
    const bool sensitive = DesktopNameSafety::containsSensitiveWord(title);
    const bool vcs = DesktopNameSafety::looksLikeVCSRef(title);
    // Display-safe must be the exact opposite of the three findings together: one hit makes a
    // title unsafe, and no hit makes it safe.
    if (DesktopNameSafety::isDisplaySafe(title) == (credential || sensitive || vcs)) std::abort();
    for (const std::string& text :
         {DesktopNameSafety::strippingPrivateUse(title), DesktopNameSafety::removingInvisibleScalars(title),
          DesktopNameSafety::stableTitle(title), DesktopNameSafety::strippingBrowserChrome(title, appName)})
        safetyFuzzValid(text);
    if (const auto name = DesktopNameSafety::candidateName(title)) {
        safetyFuzzValid(*name);
        if (name->find('/') != std::string::npos || DesktopNameSafety::looksLikeCredential(*name)) std::abort();
    }

    if (const auto url = URLText::parse(input)) {
        safetyFuzzValid(url->path);
        for (const std::string& component : url->pathComponents)
            if (component.empty() || component.find('/') != std::string::npos) std::abort();
    }
    const std::string parent = PathText::deletingLastPathComponent(input);
    // The parent may be at most one byte longer than the input.
    if (parent.size() > input.size() + 1) std::abort();
    PathText::lastPathComponent(input);
    PathText::pathExtension(input);
    PathText::expandingTilde(input, "/Users/ann");
    return 0;
}
