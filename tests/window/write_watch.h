// SPDX-License-Identifier: GPL-3.0-or-later
// Counts the saves of one file by name, through inotify on its folder: a
// save puts a whole new file in place (a rename onto the name) or, where
// the folder takes no new files, rewrites it (a close after writing), so
// each save is one such event.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>

namespace rivek::testing {

class WriteWatch {
public:
    WriteWatch(const std::filesystem::path& folder, std::string name) : name_(std::move(name)) {
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~WriteWatch() { ::close(fd_); }
    WriteWatch(const WriteWatch&) = delete;
    WriteWatch& operator=(const WriteWatch&) = delete;

    // The saves seen since the watch began.
    int Writes() {
        alignas(inotify_event) char buffer[4096];
        ssize_t got;
        while ((got = ::read(fd_, buffer, sizeof buffer)) > 0) {
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0 && name_ == event->name) ++writes_;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return writes_;
    }

private:
    int fd_ = -1;
    std::string name_;
    int writes_ = 0;
};

}  // namespace rivek::testing
