/*
 * Opens the log in steps whose order matters: begin takes the lock, checks the log and archives,
 * rotates only while it holds the lock, and opens the log last. The descriptors then pass to the
 * caller inside the Session. Without the lock it still appends but leaves the archives alone.
 */
#include "KestruneControl/Log/SessionLog.hpp"

#include <cerrno>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrune {

namespace {

bool isUsableOrMissing(const std::string& path) {
    // Opening is the test, so a file that passes also has its mode set to 0600 here.
    const int fd = SessionLog::openPrivateFile(path, O_RDONLY);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    return errno == ENOENT;
}

bool tryLock(int fd, double wait) {
    using Clock = std::chrono::steady_clock;
    // The first attempt comes before the deadline check, so a wait of 0 still tries once; after
    // that it polls every 50 ms.
    const auto deadline = Clock::now() + std::chrono::duration<double>(wait);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Renames archive n-1 to n, ..., the log to archive 1. A missing source is skipped.
bool rotate(const std::string& path, const std::vector<std::string>& archives) {
    // Goes from the oldest slot down, so no rename overwrites an archive that has yet to move:
    // with three archives, 2 goes to 3, 1 to 2, then the log to 1.
    for (auto i = archives.size(); i-- > 0;) {
        const std::string& source = i == 0 ? path : archives[i - 1];
        if (::rename(source.c_str(), archives[i].c_str()) != 0 && errno != ENOENT) {
            return false;
        }
    }
    return true;
}

}  // namespace

int SessionLog::openPrivateFile(const std::string& path, int flags) {
    // O_NONBLOCK keeps open from hanging on a FIFO placed at this path; the type check below then
    // refuses it.
    const int fd = ::open(path.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) {
        return -1;
    }
    // Passes the error through close, which may change errno.
    const auto fail = [fd](int error) {
        ::close(fd);
        errno = error;
        return -1;
    };
    struct stat status {};
    // Asks the descriptor, not the path, so the file checked is the one that gets used.
    if (::fstat(fd, &status) != 0) {
        return fail(errno);
    }
    if (!S_ISREG(status.st_mode) || status.st_uid != ::getuid()) {
        return fail(EACCES);
    }
    // The mode given to open counts only for a new file, so an existing one is tightened here.
    if (::fchmod(fd, 0600) != 0) {
        return fail(errno);
    }
    return fd;
}

std::optional<SessionLog::Session> SessionLog::begin(const std::string& path, const std::string& lockPath,
                                                     const std::vector<std::string>& archives,
                                                     double lockWait, bool rotateOnLaunch) {
    const int lockFile = openPrivateFile(lockPath, O_RDONLY | O_CREAT);
    if (lockFile < 0) {
        return std::nullopt;
    }
    std::optional<int> lockFD;
    if (tryLock(lockFile, lockWait)) {
        lockFD = lockFile;
    } else {
        ::close(lockFile);
    }
    const auto releaseLock = [&] {
        if (lockFD) {
            ::close(*lockFD);
        }
    };

    if (!isUsableOrMissing(path)) {
        releaseLock();
        return std::nullopt;
    }
    bool archivesUsable = true;
    for (const auto& archive : archives) {
        // The check stands left of && so that it runs for each archive, even after one has failed.
        archivesUsable = isUsableOrMissing(archive) && archivesUsable;
    }

    bool rotated = false;
    if (rotateOnLaunch && lockFD && archivesUsable) {
        rotated = rotate(path, archives);
    }

    // Must follow the rotation: a descriptor opened earlier would follow the renamed file into
    // archive 1.
    const int fd = openPrivateFile(path, O_WRONLY | O_APPEND | O_CREAT);
    if (fd < 0) {
        releaseLock();
        return std::nullopt;
    }
    return Session{.fd = fd, .lockFD = lockFD, .rotated = rotated};
}

}  // namespace kestrune
