/*
 * Tells what kind of project a folder holds from the names of its entries, opening no file in it
 * but "package.json". `anchor` turns away unsuitable paths first, then lists the folder once and
 * tries the kinds in a fixed order: version control, workspace marker, Xcode bundle, manifest. The
 * first match decides. Helpers report failure as an empty result, so a folder that cannot be
 * listed ends as no anchor. One call may open "package.json" twice, for the marker and then for
 * the name.
 */
#include "Kestrune/DesktopNaming/DiskProbe.hpp"

#include "KestruneRules/JSON/WireCoder.hpp"
#include "KestruneRules/Support/Graphemes.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <memory>

namespace kestrune {

namespace {

constexpr std::array<const char*, 3> probeVersionControl{".git", ".hg", ".svn"};
// The order only picks which marker is returned; `anchor` asks just whether there is one.
constexpr std::array<const char*, 5> probeWorkspaceMarkers{"pnpm-workspace.yaml", "lerna.json", "go.work", "turbo.json",
                                                           "nx.json"};

// Some kernels' headers lack these.
constexpr long probeSMB2Magic = 0xFE534D42;
constexpr long probeCIFSMagic = 0xFF534D42;
constexpr long probeFUSEMagic = 0x65735546;

// Whole components are compared, so ".git" and "..." pass, while "/a/../b" splits into "", "a" and
// ".." and is caught at the third. `start` may equal the size, which gives a trailing slash its
// empty last component; the step after that ends the loop.
bool probeDotComponent(const std::string& path) {
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string_view component = std::string_view(path).substr(start, end - start);
        if (component == "." || component == "..") return true;
        start = end + 1;
    }
    return false;
}

// A network or user-space file system, where a read may stall.
bool probeRemoteFileSystem(const std::string& path) {
    struct statfs info {};
    // A path that cannot be queried counts as remote, so `anchor` refuses it.
    if (::statfs(path.c_str(), &info) != 0) return true;
    const auto type = static_cast<long>(info.f_type);
    return type == NFS_SUPER_MAGIC || type == SMB_SUPER_MAGIC || type == probeSMB2Magic || type == probeCIFSMagic ||
           type == probeFUSEMagic || type == AUTOFS_SUPER_MAGIC;
}

bool probeIsDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Closes the folder on every way out. unique_ptr skips its deleter for a null pointer, so a failed
// opendir never reaches closedir.
struct ProbeCloseFolder {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

std::set<std::string> probeListing(const std::string& path) {
    std::set<std::string> names;
    const std::unique_ptr<DIR, ProbeCloseFolder> folder(::opendir(path.c_str()));
    if (!folder) return names;
    while (const dirent* entry = ::readdir(folder.get())) {
        // The next readdir may overwrite `d_name`, so the name is copied into the set.
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace(name);
    }
    return names;
}

bool probeValidUTF8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = Graphemes::sequenceLength(text, i);
        // Zero means no sequence can be read here; without this return `i` would never move on.
        if (length == 0) return false;
        i += length;
    }
    return true;
}

}  // namespace

// The order decides: a folder with both "Package.swift" and "package.json" is anchored by the
// first, and so gets no declared name.
DiskProbe::DiskProbe()
    : manifestFiles{"Package.swift", "package.json", "Cargo.toml", "go.mod",       "pyproject.toml",
                    "pom.xml",       "build.gradle", "Gemfile",    "composer.json"} {}

std::optional<ProjectAnchor> DiskProbe::anchor(const std::string& path) const {
    if (probeDotComponent(path) || !probeIsDirectory(path) || probeRemoteFileSystem(path)) return std::nullopt;
    const std::set<std::string> names = probeListing(path);
    // Version control outranks everything else, but the workspace marker is still looked up,
    // because the third field reports it for this kind too.
    if (std::any_of(probeVersionControl.begin(), probeVersionControl.end(),
                    [&](const char* name) { return names.contains(name); }))
        return ProjectAnchor{ProjectAnchor::Kind::vcs, std::nullopt, workspaceMarker(names, path).has_value()};
    if (workspaceMarker(names, path)) return ProjectAnchor{ProjectAnchor::Kind::workspaceRoot, std::nullopt, true};
    if (std::any_of(names.begin(), names.end(), [](const std::string& name) {
            return name.ends_with(".xcodeproj") || name.ends_with(".xcworkspace");
        }))
        return ProjectAnchor{ProjectAnchor::Kind::manifest, std::nullopt, false};
    for (const std::string& manifest : manifestFiles)
        if (names.contains(manifest))
            return ProjectAnchor{ProjectAnchor::Kind::manifest, declaredName(manifest, path), false};
    return std::nullopt;
}

std::optional<std::string> DiskProbe::workspaceMarker(const std::set<std::string>& names, const std::string& path) {
    for (const char* marker : probeWorkspaceMarkers)
        if (names.contains(marker)) return marker;
    if (!names.contains("package.json")) return std::nullopt;
    const auto bytes = packageBytes(path);
    // The key is looked for as quoted text in the raw bytes, without decoding the JSON.
    if (!bytes || !probeValidUTF8(*bytes) || bytes->find("\"workspaces\"") == std::string::npos) return std::nullopt;
    return "package.json";
}

std::optional<std::string> DiskProbe::declaredName(const std::string& manifest, const std::string& path) {
    if (manifest != "package.json") return std::nullopt;
    const auto bytes = packageBytes(path);
    if (!bytes) return std::nullopt;
    const auto document = WireCoder::decode(*bytes);
    if (!document) return std::nullopt;
    const JSONValue* name = document->find("name");
    const std::string* text = name ? name->asString() : nullptr;
    if (!text) return std::nullopt;
    // A scoped name keeps its last non-empty part: in "@scope/tool" the pieces are "@scope" and
    // "tool", and "tool" stays. A trailing slash adds only an empty piece, which is skipped.
    if (text->find('/') == std::string::npos) return *text;
    std::string last;
    for (std::size_t start = 0; start <= text->size();) {
        std::size_t end = text->find('/', start);
        if (end == std::string::npos) end = text->size();
        if (end > start) last = text->substr(start, end - start);
        start = end + 1;
    }
    return last;
}

std::optional<std::string> DiskProbe::packageBytes(const std::string& path) {
    // A pipe, a device or a link is never read: opening does not wait, and
    // reading stays small.
    const int fd = ::open((path + "/package.json").c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    const struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // The open descriptor is examined, not the path, so the file checked is the one that gets
    // read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<std::size_t>(info.st_size) > packageFileLimit)
        return std::nullopt;
    std::string bytes;
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
        // The file may grow after fstat, so the limit is checked again while reading. Sixteen full
        // buffers make exactly 262144 bytes and still pass; one byte more gives none.
        if (bytes.size() > packageFileLimit) return std::nullopt;
    }
    return bytes;
}

}  // namespace kestrune
