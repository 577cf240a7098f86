/*
 * Takes a name from a web address when its host is a known code host or workspace service. The
 * host is lower-cased before it is compared, and the path component that holds the name depends on
 * the kind of host. The name must then pass the candidate-name check, and any other address gives
 * none.
 */
#include "KestruneRules/DesktopNaming/SignalContribution.hpp"

#include "KestruneRules/DesktopNaming/DesktopNameSafety.hpp"
#include "KestruneRules/DesktopNaming/NamingText.hpp"
#include "KestruneRules/Support/URLText.hpp"

#include <algorithm>
#include <array>

namespace kestrune {

namespace {

constexpr std::array<std::string_view, 3> codeHosts{"github.com", "gitlab.com", "bitbucket.org"};
// The issue tracker and the notes service, whose first path component is the
// workspace.
constexpr std::array<std::string_view, 2> workspaceHosts{"linear.app", "notion.so"};

bool contributionHostIn(const std::string& host, std::span<const std::string_view> domains) {
    return std::any_of(domains.begin(), domains.end(),
                       [&](std::string_view domain) { return host.find(domain) != std::string::npos; });
}

}  // namespace

std::optional<SignalContribution> SignalContribution::fromWebURL(std::string_view url) {
    const auto parsed = URLText::parse(url);
    if (!parsed || !parsed->host) return std::nullopt;
    const std::string host = NamingText::lowerCased(*parsed->host);
    const std::vector<std::string>& components = parsed->pathComponents;
    if (contributionHostIn(host, codeHosts)) {
        // The second component is the repository: "/acme/tool/issues/4" gives "tool". A page with
        // just an owner has no repository and gives none.
        if (components.size() < 2) return std::nullopt;
        const auto repository = DesktopNameSafety::candidateName(components[1]);
        if (!repository) return std::nullopt;
        return SignalContribution{*repository, 0.65, true, false, false};
    }
    if (contributionHostIn(host, workspaceHosts)) {
        if (components.empty()) return std::nullopt;
        const auto workspace = DesktopNameSafety::candidateName(components[0]);
        if (!workspace) return std::nullopt;
        // A workspace may cover many projects, so it weighs 0.35 against a repository's 0.65 and
        // is not structural.
        return SignalContribution{*workspace, 0.35, false, false, false};
    }
    return std::nullopt;
}

}  // namespace kestrune
