#include "Kestrune/Shell/CLIInstaller.hpp"

#include "KestruneControl/Log/Logger.hpp"
#include "KestruneRules/Support/WhiteSpace.hpp"
#include "Platform/Host/Host.hpp"
#include "Platform/Queue/ReplyAwaiter.hpp"

#include <unicode/utf8.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace kestrune {

namespace {

// The tool's folder: the path without its last component.
std::string folderOfLink(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The bytes as UTF-8, each ill-formed sequence replaced by U+FFFD.
std::string lossyUTF8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size());
    const auto* text = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto length = static_cast<std::int32_t>(bytes.size());
    std::int32_t at = 0;
    while (at < length) {
        const std::int32_t start = at;
        UChar32 c = 0;
        U8_NEXT(text, at, length, c);
        if (c < 0) out += "\xEF\xBF\xBD";
        else out.append(bytes, static_cast<std::size_t>(start), static_cast<std::size_t>(at - start));
    }
    return out;
}

bool isExecutableFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The volume's read-only flag; a failed read counts as writable.
bool onReadOnlyVolume(const std::string& path) {
    struct statvfs volume {};
    return ::statvfs(path.c_str(), &volume) == 0 && (volume.f_flag & ST_RDONLY) != 0;
}

}  // namespace

CLIInstaller::CLIInstaller(Host& host, Logger& logger, std::string rootPrefix)
    : host_(host), logger_(logger), rootPrefix_(std::move(rootPrefix)) {}

std::string CLIInstaller::toolPath() {
    std::string folder = host_.processInfo().bundle().bundlePath;
    while (folder.size() > 1 && folder.ends_with('/')) folder.pop_back();
    return folder + (folder.ends_with('/') ? "" : "/") + "kestrune";
}

std::string CLIInstaller::linkPath() const { return rootPrefix_ + std::string(CLIInstall::linkPath); }

CLIInstall::Entry CLIInstaller::readEntry(const std::string& path) {
    std::error_code error;
    const std::filesystem::path destination = std::filesystem::read_symlink(path, error);
    if (!error) return CLIInstall::Entry::symlink(destination.string());
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 && errno == ENOENT) return CLIInstall::Entry::missing();
    return CLIInstall::Entry::other();
}

CLIInstall::State CLIInstaller::linkState(const std::string& link) {
    const CLIInstall::Entry entry = readEntry(link);
    const std::string cli = toolPath();
    if (entry.kind == CLIInstall::Entry::Kind::symlink) {
        // The same file however the link is written: through "..", relative, through other links.
        struct stat linked {}, tool {};
        if (::stat(link.c_str(), &linked) == 0 && ::stat(cli.c_str(), &tool) == 0 && linked.st_dev == tool.st_dev &&
            linked.st_ino == tool.st_ino)
            return CLIInstall::State::linked;
    }
    return CLIInstall::state(entry, link, cli);
}

std::optional<std::string> CLIInstaller::installedLinkPath() {
    const std::string first = linkPath();
    switch (linkState(first)) {
    case CLIInstall::State::linked: return first;
    case CLIInstall::State::stale:
    case CLIInstall::State::foreign: return std::nullopt;
    case CLIInstall::State::absent: break;
    }
    const std::string homebrew = rootPrefix_ + std::string(CLIInstall::homebrewLinkPath);
    if (linkState(homebrew) == CLIInstall::State::linked) return homebrew;
    return std::nullopt;
}

bool CLIInstaller::linkWithoutPrivileges(const std::string& cli, const std::string& link) {
    const std::string folder = folderOfLink(link);
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::string temporary = folder + "/.kestrune-install-" + std::to_string(host_.processInfo().ownPid());
    // A file, a link or an empty folder left by an earlier attempt; never a tree.
    std::filesystem::remove(temporary, ignored);
    if (::symlink(cli.c_str(), temporary.c_str()) != 0) return false;
    if (::rename(temporary.c_str(), link.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

Task<CLIInstaller::ScriptRun> CLIInstaller::runPrivilegedScript(std::string cli, std::string link) {
    // Made before the await and held in the frame: GCC 12 destroys a
    // capturing temporary of a co_await operand twice.
    std::function<void(std::function<void(ToolRun)>)> start = [this, cli, link](std::function<void(ToolRun)> done) {
        host_.processInfo().runTool("/usr/bin/osascript",
                                    {"-e", std::string(appleScriptSource), std::string(shellScript), cli, link},
                                    host_.executors().background(), std::move(done));
    };
    const std::optional<ToolRun> run = co_await task::reply<ToolRun>(std::move(start));
    if (!run) co_return ScriptRun{-1, "The script runner did not answer."};
    if (!run->status) co_return ScriptRun{-1, run->launchError};
    co_return ScriptRun{static_cast<std::int32_t>(*run->status), lossyUTF8(run->standardError)};
}

std::string CLIInstaller::cleanedScriptError(std::string_view text) {
    std::string message(WhiteSpace::trimmed(text));
    constexpr std::string_view marker = "execution error: ";
    if (const std::size_t at = message.find(marker); at != std::string::npos) message.erase(0, at + marker.size());
    if (message.ends_with(')')) {
        if (const std::size_t open = message.rfind(" ("); open != std::string::npos) message.erase(open);
    }
    return message;
}

std::string CLIInstaller::foreignMessage(const std::string& link) const {
    return link + " belongs to another program, so Kestrune left it alone. Remove it, then choose Install\u2026 again.";
}

CLIInstaller::Outcome CLIInstaller::confirmLinked(const std::string& cli, const std::string& link) {
    if (linkState(link) != CLIInstall::State::linked) return Failed{link + " was not created."};
    logger_.log(LogLevel::info, "CLIInstaller: linked " + link + " -> " + cli);
    return Linked{};
}

Task<CLIInstaller::Outcome> CLIInstaller::install() {
    const std::string link = linkPath();
    const std::string cli = toolPath();
    if (!isExecutableFile(cli)) co_return Failed{"This copy of Kestrune has no command-line tool at " + cli + "."};
    const std::string bundlePath = host_.processInfo().bundle().bundlePath;
    if (CLIInstall::bundleIsTransient(bundlePath, onReadOnlyVolume(bundlePath)))
        co_return Failed{"Kestrune is running from a disk image or a temporary copy. Move Kestrune to the Applications "
                         "folder, open it from there, then choose Install\u2026 again."};
    switch (linkState(link)) {
    case CLIInstall::State::linked: co_return Linked{};
    case CLIInstall::State::foreign: co_return Failed{foreignMessage(link)};
    case CLIInstall::State::absent:
    case CLIInstall::State::stale: break;
    }
    if (linkWithoutPrivileges(cli, link)) co_return confirmLinked(cli, link);

    const ScriptRun run = co_await runPrivilegedScript(cli, link);
    if (run.status == 0) co_return confirmLinked(cli, link);
    // The code the system reports a dismissed authorisation prompt with.
    if (run.standardError.find("(-128)") != std::string::npos) co_return Cancelled{};
    if (linkState(link) == CLIInstall::State::foreign) co_return Failed{foreignMessage(link)};
    co_return Failed{cleanedScriptError(run.standardError)};
}

}  // namespace kestrune
