#include "Kestrune/Store/ConfigFiles.hpp"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrune {

namespace {

// Wraps errno, so it must run before any other call that could change it; cleanup such as close or
// unlink comes after it.
std::error_code lastError() { return {errno, std::generic_category()}; }

// write may take fewer bytes than asked: with 10 to write and 4 taken, the loop goes on with the
// remaining 6.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Like realpath, but a path that does not exist yet keeps its existing
// folders resolved, and a dangling link is followed to where its target will
// be, so writing there keeps the link.
std::string resolveFollowing(const std::string& path, int linksLeft) {
    // realpath allocates the result, which must be freed here. It fails when a part of the path is
    // missing, and the steps below take over.
    if (char* real = realpath(path.c_str(), nullptr)) {
        std::string out(real);
        std::free(real);
        return out;
    }
    auto slash = path.rfind('/');
    // The folder is resolved by the same rules, each time on a shorter path, until an existing
    // part or a bare name is reached. The root is kept as "/" so that the prefix doesn't become
    // "//".
    std::string folder = slash == std::string::npos ? "" : slash == 0 ? "/" : resolveFollowing(path.substr(0, slash), linksLeft);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string prefix = folder.empty() ? "" : folder == "/" ? "/" : folder + "/";
    std::string joined = prefix + name;
    // Only following a link lowers the count, so links that point at each other end here with the
    // path reached so far.
    if (linksLeft <= 0) return joined;
    char target[PATH_MAX];
    ssize_t n = readlink(joined.c_str(), target, sizeof target);
    // A negative result also means an ordinary missing file, for which the joined path is the
    // answer. A full buffer may hold a cut-off target and isn't followed.
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target) return joined;
    std::string next(target, static_cast<std::size_t>(n));
    // A relative target counts from the link's own folder: /a/x pointing to "y" becomes /a/y.
    if (next.front() != '/') next = prefix + next;
    return resolveFollowing(next, linksLeft - 1);
}

}  // namespace

std::optional<std::string> ConfigFiles::read(const std::string& path, std::error_code& error) {
    error.clear();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = lastError();
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = lastError();
            close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return bytes;
}

bool ConfigFiles::exists(const std::string& path) {
    // stat follows links, so a dangling link counts as not existing.
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

bool ConfigFiles::isDirectory(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string ConfigFiles::directoryOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string ConfigFiles::resolved(const std::string& path) { return resolveFollowing(path, 40); }

void ConfigFiles::makeDirectories(const std::string& directory) {
    // Starts at 1 to skip the root slash: "/a/b" makes "/a" and then, with no slash left, "/a/b"
    // itself. Parents must come first, as mkdir creates one level only.
    for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        auto prefix = directory.substr(0, slash);
        // An existing folder makes mkdir fail too, so the result is ignored and the caller gets no
        // error from here.
        if (!prefix.empty()) mkdir(prefix.c_str(), 0777);
        if (slash == std::string::npos) break;
    }
}

std::error_code ConfigFiles::moveWithoutReplacing(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
    // Only these two codes mean that the flag or the call isn't supported; others, EEXIST among
    // them, are final.
    if (errno != EINVAL && errno != ENOSYS) return lastError();
    // A file system without the flag: a hard link fails on an existing target too.
    if (link(from.c_str(), to.c_str()) != 0) return lastError();
    // Until the old name is gone the file has two names. If it can't be removed, the new one is
    // taken back, so that a failed move leaves the file where it was.
    if (unlink(from.c_str()) != 0) {
        auto error = lastError();
        unlink(to.c_str());
        return error;
    }
    return {};
}

std::error_code ConfigFiles::copyExclusive(const std::string& from, const std::string& to) {
    std::error_code error;
    auto bytes = read(from, error);
    if (!bytes) return error;
    struct stat source {};
    if (stat(from.c_str(), &source) != 0) return lastError();
    // Private until it holds the bytes, then the source's permissions: a
    // config kept private stays private in its backup.
    int fd = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // Nothing is unlinked on this path: with EEXIST the target belongs to someone else.
    if (fd < 0) return lastError();
    // The checks stop at the first failure, so errno is that step's. From here on the target is
    // this call's own, and a partial copy is removed.
    if (!writeAll(fd, bytes->data(), bytes->size()) || fchmod(fd, source.st_mode & 0777) != 0 || fsync(fd) != 0) {
        error = lastError();
        close(fd);
        unlink(to.c_str());
        return error;
    }
    if (close(fd) != 0) {
        error = lastError();
        unlink(to.c_str());
        return error;
    }
    return {};
}

// Decodes each sequence to its code point and checks the value as well as the bit patterns. C3 A9
// gives 3, then 3 * 64 + 0x29 = 0xE9, which is accepted.
bool ConfigFiles::isValidUTF8(std::string_view bytes) {
    std::size_t i = 0;
    const auto n = bytes.size();
    while (i < n) {
        auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        std::uint32_t code = 0;
        if ((c & 0xe0) == 0xc0) {
            length = 2;
            code = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            length = 3;
            code = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            length = 4;
            code = c & 0x07;
        } else {
            // A continuation byte with no lead before it, or a byte from 0xF8 up.
            return false;
        }
        if (i + length > n) return false;
        for (int k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xc0) != 0x80) return false;
            code = (code << 6) | (next & 0x3f);
        }
        static constexpr std::uint32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
        // The table is indexed by sequence length and refuses overlong forms: C0 80 decodes to 0,
        // below the 0x80 that two bytes must reach. UTF-16 surrogates are refused as well.
        if (code < minimum[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return false;
        i += length;
    }
    return true;
}

}  // namespace kestrune
