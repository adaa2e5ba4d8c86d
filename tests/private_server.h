// What the database servers of tests share: a process of the test's own in a temporary folder.
#pragma once

#include "tests/cli_process.h"

#include <functional>
#include <string>
#include <vector>

namespace lumora::tests {

// Runs for an unprivileged user: the present one, or the one that the server is made for when that is root.
// It listens on 127.0.0.1, where it wants passwords, and on a socket in the folder, which is closed to
// others. It goes with this object, and with the process if that dies.
class PrivateServer {
public:
    virtual ~PrivateServer();
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;

    std::string host() const { return "127.0.0.1"; }
    int port() const { return port_; }
    std::string user() const { return "clerk"; } // owns the database and is no superuser
    std::string password() const { return "o'pen/se:same@1"; }
    std::string database() const { return "shop"; }
    // SCHEME://user:password@host:port/database, percent-encoded.
    std::string url() const;

protected:
    using Command = std::vector<std::string>;

    // std::runtime_error when the folder cannot be given to the user.
    PrivateServer(std::string scheme, std::string userForRoot);

    const TemporaryFolder& folder() const { return folder_; }
    std::string log() const; // what its programs have said
    // Runs a program of the server's to its end; std::runtime_error with what it said when it fails.
    void run(const Command& command) const;
    // Starts the server on a free port and waits for it; std::runtime_error when it does not come up.
    void start(const std::function<Command(int port)>& command, const std::function<bool()>& isReady);
    void stop(int signal);

private:
    bool tryToStart(const Command& command, const std::function<bool()>& isReady);
    int startProgram(const Command& command) const;

    const std::string scheme_;
    const std::string userForRoot_;
    TemporaryFolder folder_;
    int port_ = 0;
    int process_ = -1;
};

} // namespace lumora::tests
