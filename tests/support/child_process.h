// SPDX-License-Identifier: GPL-3.0-or-later
// Running part of a test in a forked child: as another user (root drops to
// nobody, since file permissions do not hold root back), under a resource
// limit, in a mount namespace of its own, or within a time limit.
#pragma once

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>

namespace rivek::testing {

inline constexpr unsigned kNobody = 65534;
// What a child answers when it cannot set up the world it needs.
inline constexpr int kChildSkipped = 77;

inline bool IsRoot() { return ::geteuid() == 0; }

// Runs `body` in a forked child and returns its exit status (`body`'s
// result), or -1 when the child died. With `asNobody`, a root child first
// drops to uid and gid 65534, or answers kChildSkipped when it cannot.
inline int RunInChild(const std::function<int()>& body, bool asNobody) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        if (asNobody && IsRoot()) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
                ::_exit(kChildSkipped);
            }
        }
        ::_exit(body());
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Runs `body` in a forked child and returns its exit status, or -1 when it
// died or has not ended within `limit` (it is then killed): a body that
// would hang fails the test instead of holding up the suite.
inline int RunWithin(std::chrono::milliseconds limit, const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) ::_exit(body());
    if (child < 0) return -1;
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (ended < 0) return -1;
        if (std::chrono::steady_clock::now() >= end) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        ::usleep(10'000);
    }
}

}  // namespace rivek::testing
