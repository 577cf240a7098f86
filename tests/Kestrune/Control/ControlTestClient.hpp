#pragma once

// A blocking Unix-socket client for the server tests, with a receive timeout so
// a missing reply fails the test instead of hanging it.

#include <optional>
#include <string>
#include <string_view>

namespace kestrune::testing {

class ControlTestClient {
public:
    /// Connects at once; `connected()` says whether it worked.
    explicit ControlTestClient(const std::string& path, double timeoutSeconds = 30);
    ~ControlTestClient();
    ControlTestClient(const ControlTestClient&) = delete;
    ControlTestClient& operator=(const ControlTestClient&) = delete;

    bool connected() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    bool send(std::string_view bytes);
    /// The next line without its line feed; nothing at end of file, on an
    /// error or after the timeout.
    std::optional<std::string> readLine();
    /// Everything up to end of file; nothing when the timeout comes first.
    std::optional<std::string> readToEnd();
    void shutdownWrite();
    void close();

private:
    int fd_ = -1;
    std::string buffer_;
};

/// {"v":1,"id":"<id>","method":"ping"}
std::string pingLine(std::string_view id);

}  // namespace kestrune::testing
