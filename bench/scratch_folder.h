// SPDX-License-Identifier: GPL-3.0-or-later
// A folder of its own for a benchmark's files, and the working folder moved
// into it for a while: no benchmark reads or writes the files of the folder
// it was started from.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace rivek::bench {

// A new folder under the system's temporary folder, removed with all it
// holds when the object goes. Path() is empty when none could be made (a
// benchmark then skips with an error).
class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view stem = "rivek-bench") {
        std::error_code error;
        const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
        if (error) return;
        std::string pattern = (temp / (std::string(stem) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    bool Made() const { return !path_.empty(); }

private:
    std::filesystem::path path_;
};

// `folder` is the working folder while the object lives; the one before
// comes back after. Declare it after the ScratchFolder it enters, so that
// it leaves before the folder is removed.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::filesystem::path& folder) : previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    std::filesystem::path previous_;
};

}  // namespace rivek::bench
