// SPDX-License-Identifier: GPL-3.0-or-later
// Files on a POSIX system, as Rivek reads and writes them: opening a file
// for reading only when it is a regular file, reading it within a byte
// limit, listing a folder, and writing a file so that a failure never
// leaves it half written. No file format lives here; the drill's files,
// the shipped character sets and rivek-tool's outputs give these their
// content.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rivek {

// Opens `path` for reading. Only a regular file counts as opened: a
// directory, a FIFO, a device, a dangling or looping link gives -1. Never
// waits (a FIFO without a writer included).
int OpenRegularFileForReading(const char* path);

// Reads an open file byte by byte, at most `byteLimit` bytes of it; a read
// error, the end of the file or the limit ends the bytes. Owns the
// descriptor. Memory stays one block of 4 KiB whatever the file's size.
class BoundedReader {
public:
    BoundedReader(int fd, std::size_t byteLimit) : fd_(fd), bytesLeft_(byteLimit) {}
    ~BoundedReader();
    BoundedReader(const BoundedReader&) = delete;
    BoundedReader& operator=(const BoundedReader&) = delete;

    // The next byte without consuming it, or nullopt at the end.
    std::optional<unsigned char> Peek() {
        if (next_ == filled_ && !Fill()) return std::nullopt;
        return buffer_[next_];
    }
    void Consume() { ++next_; }
    // Consumes `bytes` when the bytes to come start with them. Looks into
    // one buffer's worth only, which at the start of a regular file is
    // its first 4 KiB.
    bool SkipIfStartsWith(std::string_view bytes) {
        if (!Peek() || filled_ - next_ < bytes.size()) return false;
        if (std::string_view(reinterpret_cast<const char*>(buffer_.data() + next_), bytes.size()) != bytes) {
            return false;
        }
        next_ += bytes.size();
        return true;
    }

private:
    bool Fill();

    int fd_;
    std::size_t bytesLeft_;
    std::array<unsigned char, 4096> buffer_{};
    std::size_t filled_ = 0;
    std::size_t next_ = 0;
    bool ended_ = false;
};

// The whole of the regular file at `path` (opened as above), or nullopt
// when there is none or it holds more than `byteLimit` bytes. Reads at most
// byteLimit + 1 bytes, whatever the file's size.
std::optional<std::string> ReadWholeFile(const char* path, std::size_t byteLimit);

// A file that Rivek saves, as read back: its bytes and permission bits.
struct SavedFile {
    std::string Bytes;
    unsigned Permissions = 0;  // the file's mode & 07777
};

// The whole of the regular file at `path`, as ReadWholeFile gives it, with
// its permissions; but its symbolic links are followed by the rule below
// that saving follows, so that what Rivek reads, and copies, is only ever
// what a save would write: another user's link planted in a shared folder
// gives nullopt, as does a link that leads to no regular file. Never waits.
std::optional<SavedFile> ReadSavedFile(const std::string& path, std::size_t byteLimit);

// The names in `folder`, without "." and "..", sorted bytewise; empty when
// the folder cannot be read. Says nothing of what each name is.
std::vector<std::string> FolderEntryNames(const std::string& folder);

// Whether something has the name `path`: a file, a folder, a device, or a
// symbolic link (a dangling one too: the link itself takes the name).
bool NameIsTaken(const char* path);

// Makes the folder `path` and those above it that are missing, each
// readable by its user alone (0700), as the XDG rules ask of the folders
// they name. True when `path` is a folder afterwards.
bool MakeFolders(const std::string& path);

// Symbolic links at the end of a path are followed here, hop by hop, so
// that a link stays a link and its target gets the content. A link is
// followed only where the kernel's fs.protected_symlinks would follow it:
// in a folder that is sticky and writable by everyone (such as /tmp), only
// a link owned by this process's user or by the folder's owner. Another
// user's link planted there is not followed and nothing is written.

enum class SaveOutcome {
    Saved,
    LinkNotFollowed,  // a link the rule above does not follow (or a loop)
    NotAFile,         // a folder, a device, a FIFO: never replaced
    ReadOnly,         // a regular file this process may not write
    Failed,           // no such folder, no room, a write error
};

// What a save did; true only when the content was saved.
struct SaveResult {
    SaveOutcome Outcome = SaveOutcome::Failed;
    explicit operator bool() const { return Outcome == SaveOutcome::Saved; }
};

struct SaveOptions {
    // The permission bits the saved file may have at most: its mode (the
    // old file's, or a new file's under the umask) is cut to these. For a
    // copy, so that it is never readable by more users than its original.
    unsigned PermissionsAtMost = 07777;
};

// Gives the file at `path` the new content, whole or not at all:
// - The content goes to a temporary file in the same folder, which is
//   written, synced and then renamed over the file; the old file's
//   permissions (and, where allowed, its owner) are kept. A symbolic link
//   stays a link and its target gets the content (see above).
// - An existing file that is not a regular file we may write is left
//   alone: a device, a FIFO or a folder is never replaced.
// - In a folder that takes no new files, an existing writable file is
//   rewritten in place once room for the new bytes is reserved: new bytes
//   first, then the file is cut to their length.
// Unless Saved, the old file is as it was and nothing was left beside it.
SaveResult SaveFileReplacing(const std::string& path, std::string_view content, const SaveOptions& options = {});

// Whether writing `first` and writing `second` would change one and the
// same file: "-" (standard output) as the file it is, each path's links
// followed by the rule above. Files that exist are the same when they are
// (device and inode, hard links too); a file still to be made is the same
// as another such when both names lead to one name in one folder. A path
// whose links cannot be followed is the same as none (writing it fails on
// its own).
bool SameOutputFile(const std::string& first, const std::string& second);

// Why an output could not be opened or written: a code with its facts,
// which the programs phrase in the user's language.
enum class FileProblem {
    None,
    NotARegularFile,       // a device, a FIFO or standard output, refused by filesOnly
    StandardOutputClosed,  // "-" with no standard output to write to
    LinkNotFollowed,       // a link that another user owns, in a folder where everyone may add files
    LinkUnreadable,        // a link that cannot be read
    TooManyLinks,          // too many levels of symbolic links (a loop, say)
    SwappedForLink,        // replaced by a symbolic link while it was being opened
    SwappedForFile,        // replaced by another file while it was being opened
    IsFolder,              // the path names a folder
    NoFolder,              // the folder that would hold the file does not exist
    Stopped,               // the stop token ended a wait
    System,                // the system refused; systemError says why
};

struct FileError {
    FileProblem Problem = FileProblem::None;
    int SystemError = 0;  // errno, for System

    bool operator==(const FileError&) const = default;
};

// ReadSavedFile, saying why it reads nothing: LinkNotFollowed,
// LinkUnreadable or TooManyLinks for the links, SwappedForLink, IsFolder,
// NotARegularFile (a FIFO, a device), or System with errno: ENOENT for no
// such file, EACCES, EFBIG for a file of more than `byteLimit` bytes,
// EINVAL for a path with a NUL byte in it, which no file has. For a file
// the user names, such as a text to practise on.
std::optional<SavedFile> ReadFileFollowingLinks(const std::string& path, std::size_t byteLimit, FileError& error);

struct OutputOptions {
    // Only a regular file, or a new one, is written: a device, a FIFO or
    // standard output is refused (NotARegularFile). For the window,
    // whose user sees no other end of a pipe to mind.
    bool FilesOnly = false;
    // Ends a wait: for a FIFO's reader, or for room in a FIFO or a device.
    // Once it is asked, Open fails (Stopped) and Write returns false.
    std::stop_token Stop;
};

// A file being written from the start, for output that may be large or
// streamed. What is at `path` decides how:
// - a regular file, a path that does not exist yet, or a link to either
//   (see the link rule above): the bytes go to a new file in the target's
//   folder, which replaces the target only at Commit(); until then the old
//   file stands unchanged, and whatever happens to the write, it stays as
//   it was. A link stays a link.
// - anything else (a device, a FIFO, "-" for standard output), unless
//   filesOnly refuses it: written directly, and never removed. A FIFO
//   without a reader is waited for a tenth of a second at a time, until a
//   reader comes or the stop token says to stop; Write() waits for room
//   the same way. (A writer handed Descriptor() itself may block while a
//   reader holds still.)
//   Only the file seen when the links were resolved is opened: a link or
//   another file put in its place meanwhile is refused, not followed.
// Nothing that was there before is ever removed. The new file has no name
// until Commit() where the file system allows it, so a program killed
// while writing leaves nothing behind; elsewhere it is a hidden file beside
// the target, which an OutputFile destroyed without Commit() removes.
class OutputFile {
public:
    // Opens the output; on failure returns nullopt and sets `error`.
    static std::optional<OutputFile> Open(const std::string& path, FileError& error,
                                          const OutputOptions& options = {});

    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&&) = delete;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // The descriptor to write to, positioned at the start.
    int Descriptor() const { return fd_; }
    // Whether the output is a new file that Commit() puts in place (and so
    // may be seeked and rewritten); false for a device, FIFO or standard
    // output.
    bool Replaces() const { return replaces_; }

    // Writes all of `bytes`; false on a write error, with errno telling why,
    // or when the stop token asked to stop (errno ECANCELED).
    bool Write(std::string_view bytes);
    // Syncs the bytes and puts the file in place (for a direct output:
    // closes it, which may report a late write error). False, with `error`
    // set, when that fails; the old file then stands as it was. Write no
    // more after it.
    bool Commit(FileError& error);

private:
    OutputFile(int fd, std::string target, std::string tempPath, bool replaces, std::stop_token stop);

    int fd_ = -1;
    std::string target_;
    std::string tempPath_;  // the new file's temporary name, once it has one
    bool replaces_ = false;
    // A pipe, a FIFO or a device: written in steps that never block long.
    bool waitForRoom_ = false;
    std::stop_token stop_;
    bool committed_ = false;
};

}  // namespace rivek
