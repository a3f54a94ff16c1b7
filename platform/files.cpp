// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <random>
#include <utility>

namespace rivek {
namespace {

// How long one wait for a FIFO's reader, or for room in a FIFO, lasts
// before the stop token is looked at again [ms].
constexpr int kWaitStepMs = 100;

// Waits up to one step for room to write in `fd`; false when the wait
// itself failed.
bool WaitForRoom(int fd) {
    pollfd room{fd, POLLOUT, 0};
    return ::poll(&room, 1, kWaitStepMs) >= 0 || errno == EINTR;
}

// Writes all of `bytes`. With `waitForRoom` (a pipe, a FIFO, a device),
// never blocks for longer than a step: the write waits for room a step at a
// time and takes at most PIPE_BUF bytes at once, which a pipe with room
// takes whole, so that `stop` is seen while a reader holds the other end
// still. False on a write error, or on a stop with errno ECANCELED.
bool WriteAll(int fd, std::string_view bytes, const std::stop_token& stop = {}, bool waitForRoom = false) {
    while (!bytes.empty()) {
        if (stop.stop_requested()) {
            errno = ECANCELED;
            return false;
        }
        std::size_t chunk = bytes.size();
        if (waitForRoom) {
            pollfd room{fd, POLLOUT, 0};
            const int ready = ::poll(&room, 1, kWaitStepMs);
            if (ready < 0 && errno != EINTR) return false;
            if (ready <= 0) continue;
            chunk = std::min<std::size_t>(chunk, PIPE_BUF);
        }
        const ssize_t written = ::write(fd, bytes.data(), chunk);
        if (written < 0) {
            if (errno == EINTR) continue;
            // A pipe set non-blocking (by us, or by another program that
            // shares it) with no room for now.
            if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitForRoom(fd)) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether the kernel, with fs.protected_symlinks on (Debian's default),
// lets this process follow the link at `path`, whose own status is `link`:
// in a folder that is sticky and writable by everyone (/tmp), only a link
// owned by the process's user or by the folder's owner is followed. Rivek
// follows the last links of a path itself, so it applies the rule itself,
// whatever the setting; links earlier in a path are the kernel's to follow.
bool MayFollowLink(const std::string& path, const struct stat& link) {
    if (link.st_uid == ::geteuid()) return true;
    struct stat folder {};
    if (::stat(DirectoryOf(path).c_str(), &folder) != 0) return false;
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == folder.st_uid;
}

// The file that writing `path` really changes: a symbolic link is followed,
// hop by hop, to the path it names, so that the link itself stays a link.
// `refusal` says why there is none (None when there is one): a loop of
// links, a link that cannot be read, or one that the rule above does not
// let us follow.
struct Resolved {
    std::string path;
    FileProblem refusal = FileProblem::None;
};

Resolved ResolveLinks(std::string path) {
    constexpr int kMaxHops = 40;  // the kernel's own limit for a path
    for (int hop = 0; hop < kMaxHops; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return {path};
        if (!MayFollowLink(path, info)) {
            return {"", FileProblem::LinkNotFollowed};
        }
        std::array<char, 4096> target{};
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) {
            return {"", FileProblem::LinkUnreadable};
        }
        std::string next(target.data(), static_cast<std::size_t>(length));
        path = next.front() == '/' ? next : DirectoryOf(path) + "/" + next;
    }
    return {"", FileProblem::TooManyLinks};
}

// A name for a temporary file beside `target`: ".<name>.<pid>.<random>",
// with the name cut so that the whole stays within the 255 bytes of a
// file name.
std::string TempNameBeside(const std::string& target, std::random_device& entropy) {
    constexpr std::size_t kNameBytes = 200;
    std::string name = BaseNameOf(target);
    if (name.size() > kNameBytes) name.resize(kNameBytes);
    return DirectoryOf(target) + "/." + name + "." + std::to_string(::getpid()) + "." +
           std::to_string(entropy());
}

// Creates a new, empty file with a name of its own beside `target`, with
// the permissions 0666 cut to `permissionsAtMost`, under the umask; returns
// its descriptor and sets `tempPath`, or -1 with errno set.
int CreateTempFileBeside(const std::string& target, std::string& tempPath, unsigned permissionsAtMost = 07777) {
    std::random_device entropy;
    for (int attempt = 0; attempt < 16; ++attempt) {
        tempPath = TempNameBeside(target, entropy);
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC,
                              0666 & permissionsAtMost);
        if (fd >= 0) return fd;
        if (errno != EEXIST) return -1;
    }
    return -1;
}

// Gives the unnamed file `fd` (O_TMPFILE) a temporary name beside `target`
// and sets `tempPath`; false with errno set. Naming the descriptor itself
// needs a privilege; its path in /proc does not.
bool NameUnnamedFile(int fd, const std::string& target, std::string& tempPath) {
    std::random_device entropy;
    const std::string procPath = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 16; ++attempt) {
        tempPath = TempNameBeside(target, entropy);
        int linked = ::linkat(fd, "", AT_FDCWD, tempPath.c_str(), AT_EMPTY_PATH);
        if (linked != 0 && errno != EEXIST) {
            linked = ::linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, tempPath.c_str(), AT_SYMLINK_FOLLOW);
        }
        if (linked == 0) return true;
        if (errno != EEXIST) break;
    }
    tempPath.clear();
    return false;
}

// Keeps the old file's permissions (cut to `permissionsAtMost`) and, where
// allowed, its owner.
bool CopyModeAndOwner(int fd, const struct stat& existing, unsigned permissionsAtMost = 07777) {
    if (::fchmod(fd, existing.st_mode & 07777 & permissionsAtMost) != 0) return false;
    if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
        // Only a privileged process may give a file away; the content
        // matters more than the owner.
    }
    return true;
}

// Makes a rename in `directory` durable; the content is already safe.
void SyncDirectory(const std::string& directory) {
    const int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

enum class ReplaceResult { Saved, Failed, NoTempFile };

// Writes the new content beside the target and renames it over the target
// once it is on disk whole. Any failure leaves the old file as it was, and
// the temporary file is removed.
ReplaceResult ReplaceByRename(const std::string& target, const struct stat* existing,
                              std::string_view content, unsigned permissionsAtMost) {
    std::string tempPath;
    const int fd = CreateTempFileBeside(target, tempPath, permissionsAtMost);
    if (fd < 0) return ReplaceResult::NoTempFile;

    bool ok = !existing || CopyModeAndOwner(fd, *existing, permissionsAtMost);
    ok = ok && WriteAll(fd, content) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(tempPath.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(tempPath.c_str());
        return ReplaceResult::Failed;
    }
    SyncDirectory(DirectoryOf(target));
    return ReplaceResult::Saved;
}

// For a writable file in a folder that takes no new files: rewrite the file
// in place. Room for the new bytes is reserved first, so that a full disk
// or a file size limit stops the save before any old byte is overwritten;
// the new bytes then go over the old ones before the file is cut to their
// length.
bool RewriteInPlace(const std::string& target, std::string_view content, unsigned permissionsAtMost) {
    // O_NOFOLLOW: the links were resolved already; one put in the target's
    // place since then is not followed.
    const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat info {};
    // Permissions wider than allowed are narrowed before the new bytes go in.
    const auto narrowed = [&] {
        const unsigned mode = info.st_mode & 07777;
        return (mode & ~permissionsAtMost) == 0 || ::fchmod(fd, mode & permissionsAtMost) == 0;
    };
    const bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && narrowed() &&
                    ::posix_fallocate(fd, 0, static_cast<off_t>(content.size())) == 0 &&
                    WriteAll(fd, content) &&
                    ::ftruncate(fd, static_cast<off_t>(content.size())) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

int OpenRegularFileForReading(const char* path) {
    // O_NONBLOCK keeps the open of a FIFO without a writer from waiting; it
    // has no effect on the reads of a regular file.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

BoundedReader::~BoundedReader() { ::close(fd_); }

bool BoundedReader::Fill() {
    if (ended_ || bytesLeft_ == 0) return false;
    const std::size_t want = std::min(buffer_.size(), bytesLeft_);
    ssize_t got;
    do {
        got = ::read(fd_, buffer_.data(), want);
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
        ended_ = true;
        return false;
    }
    filled_ = static_cast<std::size_t>(got);
    bytesLeft_ -= filled_;
    next_ = 0;
    return true;
}

namespace {

// All of the open file `fd` (which this takes), or nullopt when it holds
// more than `byteLimit` bytes (errno EFBIG) or a read fails (errno says
// why). Reads at most byteLimit + 1 bytes, a large step at a time.
std::optional<std::string> ReadAll(int fd, std::size_t byteLimit) {
    constexpr std::size_t kStepBytes = 256 * 1024;
    // The file's size as it stands, and one byte more to see its end, in
    // the first step: a small file takes a small buffer.
    struct stat info {};
    std::size_t step = kStepBytes;
    if (::fstat(fd, &info) == 0 && info.st_size >= 0 && static_cast<std::uint64_t>(info.st_size) < kStepBytes) {
        step = static_cast<std::size_t>(info.st_size) + 1;
    }
    std::string bytes;
    int failure = 0;
    for (;;) {
        // One byte more than the limit tells a file that is too long.
        const std::size_t want = std::min(step, byteLimit + 1 - bytes.size());
        step = kStepBytes;
        if (want == 0) break;
        const std::size_t had = bytes.size();
        bytes.resize(had + want);
        ssize_t got;
        do {
            got = ::read(fd, bytes.data() + had, want);
        } while (got < 0 && errno == EINTR);
        if (got < 0) failure = errno;
        bytes.resize(had + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        if (got <= 0) break;
    }
    ::close(fd);
    if (failure != 0 || bytes.size() > byteLimit) {
        errno = failure != 0 ? failure : EFBIG;
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const char* path, std::size_t byteLimit) {
    const int fd = OpenRegularFileForReading(path);
    if (fd < 0) return std::nullopt;
    return ReadAll(fd, byteLimit);
}

std::optional<SavedFile> ReadFileFollowingLinks(const std::string& path, std::size_t byteLimit, FileError& error) {
    const auto fail = [&error](FileProblem problem, int systemError = 0) {
        error = {problem, problem == FileProblem::System ? systemError : 0};
        return std::nullopt;
    };
    if (path.find('\0') != std::string::npos) return fail(FileProblem::System, EINVAL);
    const Resolved resolved = ResolveLinks(path);
    if (resolved.refusal != FileProblem::None) return fail(resolved.refusal);
    // O_NOFOLLOW: a link put in the target's place since is not followed.
    // O_NONBLOCK: a FIFO without a writer is refused below, not waited on.
    const int fd = ::open(resolved.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return errno == ELOOP ? fail(FileProblem::SwappedForLink) : fail(FileProblem::System, errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const bool folder = S_ISDIR(info.st_mode);
        ::close(fd);
        return fail(folder ? FileProblem::IsFolder : FileProblem::NotARegularFile);
    }
    std::optional<std::string> bytes = ReadAll(fd, byteLimit);
    if (!bytes) return fail(FileProblem::System, errno);
    return SavedFile{std::move(*bytes), static_cast<unsigned>(info.st_mode & 07777)};
}

std::optional<SavedFile> ReadSavedFile(const std::string& path, std::size_t byteLimit) {
    FileError ignored;
    return ReadFileFollowingLinks(path, byteLimit, ignored);
}

std::vector<std::string> FolderEntryNames(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") names.emplace_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool NameIsTaken(const char* path) {
    struct stat info {};
    return ::lstat(path, &info) == 0;
}

bool MakeFolders(const std::string& path) {
    if (path.empty()) return false;
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    if (errno != ENOENT) return false;
    const std::string parent = DirectoryOf(path);
    if (parent != path && !MakeFolders(parent)) return false;
    if (::mkdir(path.c_str(), 0700) == 0) return true;
    // Made meanwhile by another program: as good.
    return errno == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

SaveResult SaveFileReplacing(const std::string& path, std::string_view content, const SaveOptions& options) {
    const Resolved resolved = ResolveLinks(path);
    if (resolved.refusal != FileProblem::None) return {SaveOutcome::LinkNotFollowed};
    const std::string& target = resolved.path;
    // lstat: the resolved target is no link, unless one was put in its
    // place since, which is then left alone as any other non-regular file.
    struct stat existing {};
    const bool exists = ::lstat(target.c_str(), &existing) == 0;
    if (exists) {
        // Only a regular file we may write is replaced: a read-only file
        // stays as it is, as it would if it were opened for writing.
        if (!S_ISREG(existing.st_mode)) return {SaveOutcome::NotAFile};
        if (::access(target.c_str(), W_OK) != 0) return {SaveOutcome::ReadOnly};
    } else if (errno != ENOENT) {
        return {SaveOutcome::Failed};
    }
    switch (ReplaceByRename(target, exists ? &existing : nullptr, content, options.PermissionsAtMost)) {
    case ReplaceResult::Saved: return {SaveOutcome::Saved};
    case ReplaceResult::Failed: break;
    case ReplaceResult::NoTempFile:
        if (exists && RewriteInPlace(target, content, options.PermissionsAtMost)) return {SaveOutcome::Saved};
        break;
    }
    return {SaveOutcome::Failed};
}

namespace {

// What writing a path would change: an existing file (its device and
// inode), or a name still to be made in a folder (the folder's device and
// inode, and the name).
struct OutputIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    std::string newName;  // empty for an existing file

    bool operator==(const OutputIdentity&) const = default;
};

std::optional<OutputIdentity> IdentityOf(const std::string& path) {
    struct stat info {};
    if (path == "-") {
        if (::fstat(STDOUT_FILENO, &info) != 0) return std::nullopt;
        return OutputIdentity{info.st_dev, info.st_ino, {}};
    }
    const Resolved resolved = ResolveLinks(path);
    if (resolved.refusal != FileProblem::None) return std::nullopt;
    if (::lstat(resolved.path.c_str(), &info) == 0) return OutputIdentity{info.st_dev, info.st_ino, {}};
    if (errno != ENOENT) return std::nullopt;
    // The folder as the kernel reaches it, its own links and ".." included.
    if (::stat(DirectoryOf(resolved.path).c_str(), &info) != 0) return std::nullopt;
    return OutputIdentity{info.st_dev, info.st_ino, BaseNameOf(resolved.path)};
}

}  // namespace

bool SameOutputFile(const std::string& first, const std::string& second) {
    const std::optional<OutputIdentity> a = IdentityOf(first);
    const std::optional<OutputIdentity> b = IdentityOf(second);
    return a && b && *a == *b;
}

// ---- OutputFile -------------------------------------------------------

std::optional<OutputFile> OutputFile::Open(const std::string& path, FileError& error,
                                          const OutputOptions& options) {
    const auto fail = [&error](FileProblem problem, int systemError = 0) {
        error = {problem, problem == FileProblem::System ? systemError : 0};
        return std::nullopt;
    };
    if (path == "-") {
        if (options.FilesOnly) return fail(FileProblem::NotARegularFile);
        const int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
        if (fd < 0) return fail(FileProblem::StandardOutputClosed);
        return OutputFile(fd, path, "", false, options.Stop);
    }
    const Resolved resolved = ResolveLinks(path);
    if (resolved.refusal != FileProblem::None) return fail(resolved.refusal);
    const std::string& target = resolved.path;
    // The links are resolved: the target's own status, and a link found in
    // its place now was put there since, by someone else.
    struct stat existing {};
    const bool exists = ::lstat(target.c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) return fail(FileProblem::System, errno);
    if (exists && S_ISLNK(existing.st_mode)) return fail(FileProblem::SwappedForLink);
    if (exists && S_ISDIR(existing.st_mode)) return fail(FileProblem::IsFolder);
    if (exists && !S_ISREG(existing.st_mode)) {
        if (options.FilesOnly) return fail(FileProblem::NotARegularFile);
        // A device or a FIFO takes the bytes as they come and is never
        // replaced or removed. O_NOFOLLOW, and the same file after the
        // open as before it: a link or another file swapped in between
        // is not written. O_NONBLOCK: a FIFO without a reader refuses the
        // open (ENXIO) instead of holding it, and is tried again a step
        // later until a reader comes or a stop is asked for.
        int fd = -1;
        while ((fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW)) < 0 &&
               (errno == EINTR || (errno == ENXIO && S_ISFIFO(existing.st_mode)))) {
            if (options.Stop.stop_requested()) return fail(FileProblem::Stopped);
            if (errno == ENXIO) ::poll(nullptr, 0, kWaitStepMs);
        }
        if (fd < 0) return errno == ELOOP ? fail(FileProblem::SwappedForLink) : fail(FileProblem::System, errno);
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || opened.st_dev != existing.st_dev || opened.st_ino != existing.st_ino) {
            ::close(fd);
            return fail(FileProblem::SwappedForFile);
        }
        // Open, it blocks again, for writers (libsndfile's) that do not
        // expect EAGAIN; Write() itself still waits in steps.
        if (const int flags = ::fcntl(fd, F_GETFL); flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
            const int failure = errno;
            ::close(fd);
            return fail(FileProblem::System, failure);
        }
        return OutputFile(fd, target, "", false, options.Stop);
    }
    if (exists && ::access(target.c_str(), W_OK) != 0) return fail(FileProblem::System, errno);
    // The bytes go to an unnamed file in the target's folder, which leaves
    // nothing behind should the program end before Commit(); it is named
    // only there. Where the file system has no unnamed files, a named
    // temporary file beside the target, which the destructor removes.
    std::string tempPath;
    int fd = ::open(DirectoryOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        fd = CreateTempFileBeside(target, tempPath);
    }
    if (fd < 0) return errno == ENOENT ? fail(FileProblem::NoFolder) : fail(FileProblem::System, errno);
    OutputFile out(fd, target, tempPath, true, options.Stop);
    if (exists && !CopyModeAndOwner(fd, existing)) return fail(FileProblem::System, errno);  // `out` removes what it created
    return out;
}

OutputFile::OutputFile(int fd, std::string target, std::string tempPath, bool replaces, std::stop_token stop)
    : fd_(fd), target_(std::move(target)), tempPath_(std::move(tempPath)), replaces_(replaces), stop_(std::move(stop)) {
    struct stat info {};
    waitForRoom_ = !replaces_ && (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode));
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      target_(std::move(other.target_)),
      tempPath_(std::move(other.tempPath_)),
      replaces_(other.replaces_),
      waitForRoom_(other.waitForRoom_),
      stop_(std::move(other.stop_)),
      committed_(std::exchange(other.committed_, true)) {}

OutputFile::~OutputFile() {
    if (fd_ >= 0) ::close(fd_);
    // Only the temporary file is ours to remove; an unnamed one has gone
    // with its descriptor.
    if (!committed_ && !tempPath_.empty()) ::unlink(tempPath_.c_str());
}

bool OutputFile::Write(std::string_view bytes) { return WriteAll(fd_, bytes, stop_, waitForRoom_); }

bool OutputFile::Commit(FileError& error) {
    if (committed_) return true;
    int failure = 0;
    if (replaces_ && (::fsync(fd_) != 0 || (tempPath_.empty() && !NameUnnamedFile(fd_, target_, tempPath_)))) {
        failure = errno;
    }
    // Closing may report a write error of its own, also for a device.
    if (::close(fd_) != 0 && failure == 0) failure = errno;
    fd_ = -1;
    if (failure == 0 && replaces_ && ::rename(tempPath_.c_str(), target_.c_str()) != 0) failure = errno;
    if (failure != 0) {
        error = {FileProblem::System, failure};
        return false;  // the destructor removes the temporary file
    }
    committed_ = true;
    if (replaces_) SyncDirectory(DirectoryOf(target_));
    return true;
}

}  // namespace rivek
