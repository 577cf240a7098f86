/*
 * Writes the bytes to a temporary file made beside the target, gives it the right mode, flushes it
 * and renames it over the target. On a failure at any step the temporary file is removed and the
 * system's error returned, with the target left as it was.
 */
#include "Platform/Defaults/AtomicFile.hpp"

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrune {

namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

mode_t newFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

std::error_code AtomicFile::write(const std::string& path, std::string_view bytes) {
    std::string pattern = path + ".tmp-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return lastError();
    std::string tempPath(name.data());

    // For failures while the descriptor is still open. The caller's errno is captured into the
    // argument before close and unlink run, since either could overwrite it.
    auto fail = [&](std::error_code error) {
        close(fd);
        unlink(tempPath.c_str());
        return error;
    };

    struct stat existing {};
    // mkostemp makes the file with mode 0600, so the mode has to be set explicitly. With a umask
    // of 022 a new file gets 0644.
    mode_t mode = (stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) ? (existing.st_mode & 07777)
                                                                                    : newFileMode();
    if (fchmod(fd, mode) != 0) return fail(lastError());

    std::size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(lastError());
        }
        // A write may take only part of the bytes, so the next one resumes after those already
        // written.
        written += static_cast<std::size_t>(n);
    }
    if (fsync(fd) != 0) return fail(lastError());
    // The descriptor must not be closed a second time, so from here on errors are handled without
    // fail.
    if (close(fd) != 0) {
        auto error = lastError();
        unlink(tempPath.c_str());
        return error;
    }
    if (rename(tempPath.c_str(), path.c_str()) != 0) {
        auto error = lastError();
        unlink(tempPath.c_str());
        return error;
    }
    return {};
}

}  // namespace kestrune
