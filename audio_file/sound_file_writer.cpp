// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio_file/sound_file_writer.h"

#include <poll.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <limits>

#include "tone/wave_builder.h"

namespace rivek {
namespace {

// The FLAC stream header counts samples in 36 bits.
constexpr std::int64_t kMaxFlacSamples = (std::int64_t{1} << 36) - 1;

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

int LibraryFormat(SoundFileFormat format) {
    switch (format) {
    case SoundFileFormat::Wav: return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case SoundFileFormat::Flac: return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    case SoundFileFormat::OggVorbis: return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    case SoundFileFormat::Mp3: return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    }
    return 0;
}

SF_INFO MonoInfo(int libraryFormat) {
    SF_INFO info{};
    info.samplerate = kSampleRateHz;
    info.channels = 1;
    info.format = libraryFormat;
    return info;
}

// The library's error for an error number. Some encoders leave -1, for
// which the library would print a complaint on standard output (where the
// audio may be going), so only its own positive numbers are looked up.
SoundFileError LibraryError(int number) {
    return {SoundFileProblem::Encoder, {}, number > 0 ? sf_error_number(number) : ""};
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

struct SoundFileWriterState {
    int Fd = -1;
    SNDFILE* File = nullptr;
    // Written by the library itself, on a descriptor that cannot seek.
    bool Stream = false;
    SoundFileError Error;  // the first failure, for Finish()
    ~SoundFileWriterState() {
        if (File != nullptr) sf_close(File);
    }
    bool Failed() const { return Error.Problem != SoundFileProblem::None; }
    void Fail(SoundFileError failure) {
        if (!Failed()) Error = std::move(failure);
    }
};

namespace {

// The descriptor as libsndfile's virtual file, so that every write's
// outcome is seen here: some of the library's encoders (MP3 among them)
// only log a short write, and a file cut short would then take the place
// of a good one.
SoundFileWriterState& HandleOf(void* user) { return *static_cast<SoundFileWriterState*>(user); }

sf_count_t VirtualLength(void* user) {
    struct stat info {};
    return ::fstat(HandleOf(user).Fd, &info) == 0 ? info.st_size : -1;
}

sf_count_t VirtualSeek(sf_count_t offset, int whence, void* user) {
    return ::lseek(HandleOf(user).Fd, static_cast<off_t>(offset), whence);
}

sf_count_t VirtualRead(void* data, sf_count_t count, void* user) {
    ssize_t got;
    do {
        got = ::read(HandleOf(user).Fd, data, static_cast<std::size_t>(count));
    } while (got < 0 && errno == EINTR);
    return got < 0 ? 0 : got;
}

sf_count_t VirtualWrite(const void* data, sf_count_t count, void* user) {
    SoundFileWriterState& handle = HandleOf(user);
    const std::span bytes(static_cast<const std::uint8_t*>(data), static_cast<std::size_t>(count));
    if (!WriteAll(handle.Fd, bytes)) {
        handle.Fail(SoundFileError::OfSystem(errno));
        return 0;
    }
    return count;
}

sf_count_t VirtualTell(void* user) { return ::lseek(HandleOf(user).Fd, 0, SEEK_CUR); }

SF_VIRTUAL_IO gDescriptorIo = {VirtualLength, VirtualSeek, VirtualRead, VirtualWrite, VirtualTell};

}  // namespace

std::optional<SoundFileFormat> SoundFileFormatOfPath(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    const std::string extension = Lower(name.substr(dot + 1));
    if (extension == "oga") return SoundFileFormat::OggVorbis;
    return SoundFileFormatNamed(extension);
}

std::optional<SoundFileFormat> SoundFileFormatNamed(std::string_view name) {
    const std::string lower = Lower(name);
    if (lower == "wav") return SoundFileFormat::Wav;
    if (lower == "flac") return SoundFileFormat::Flac;
    if (lower == "ogg") return SoundFileFormat::OggVorbis;
    if (lower == "mp3") return SoundFileFormat::Mp3;
    return std::nullopt;
}

std::string_view SoundFileFormatTitle(SoundFileFormat format) {
    switch (format) {
    case SoundFileFormat::Wav: return "WAV";
    case SoundFileFormat::Flac: return "FLAC";
    case SoundFileFormat::OggVorbis: return "Ogg Vorbis";
    case SoundFileFormat::Mp3: return "MP3";
    }
    return "";
}

bool SoundFileFormatAvailable(SoundFileFormat format) {
    SF_INFO info = MonoInfo(LibraryFormat(format));
    return sf_format_check(&info) == SF_TRUE;
}

std::int64_t MaxSoundFileSamples(SoundFileFormat format) {
    switch (format) {
    case SoundFileFormat::Wav: return kMaxWaveSamples;
    case SoundFileFormat::Flac: return kMaxFlacSamples;
    case SoundFileFormat::OggVorbis:
    case SoundFileFormat::Mp3: return std::numeric_limits<std::int64_t>::max();
    }
    return 0;
}

SoundFileWriter::SoundFileWriter(std::unique_ptr<SoundFileWriterState> state) : handle_(std::move(state)) {}

SoundFileWriter::~SoundFileWriter() = default;

std::unique_ptr<SoundFileWriter> SoundFileWriter::Open(int fd, SoundFileFormat format, std::int64_t totalSamples,
                                                       SoundFileError& error) {
    auto handle = std::make_unique<SoundFileWriterState>();
    handle->Fd = fd;
    if (::lseek(fd, 0, SEEK_CUR) >= 0) {
        SF_INFO info = MonoInfo(LibraryFormat(format));
        handle->File = sf_open_virtual(&gDescriptorIo, SFM_WRITE, &info, handle.get());
    } else {
        // A pipe or the like: the library writes a stream and leaves out
        // whatever it would go back to. Only WAV has nothing to leave out:
        // its header holds the sizes, so with the size known here it goes
        // first, and the library writes the bare samples behind it.
        int libraryFormat = LibraryFormat(format);
        if (format == SoundFileFormat::Wav) {
            if (totalSamples > kMaxWaveSamples) {
                error = {SoundFileProblem::TooLongForWav, {}, {}};
                return nullptr;
            }
            if (!WriteAll(fd, WaveHeader(totalSamples))) {
                error = SoundFileError::OfSystem(errno);
                return nullptr;
            }
            libraryFormat = SF_FORMAT_RAW | SF_FORMAT_PCM_16 | SF_ENDIAN_LITTLE;
        }
        SF_INFO info = MonoInfo(libraryFormat);
        handle->File = sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
        handle->Stream = true;
    }
    if (handle->File == nullptr) {
        error = handle->Failed() ? handle->Error : LibraryError(sf_error(nullptr));
        return nullptr;
    }
    return std::unique_ptr<SoundFileWriter>(new SoundFileWriter(std::move(handle)));
}

namespace {

// Whether `fd` is a pipe whose reader has gone.
bool ReaderGone(int fd) {
    pollfd broken{fd, POLLOUT, 0};
    return ::poll(&broken, 1, 0) == 1 && (broken.revents & POLLERR) != 0;
}

// Why a stream that the library writes itself failed: a reader that has
// gone, as the system says it, or the library's own record.
SoundFileError StreamError(SoundFileWriterState& handle) {
    if (ReaderGone(handle.Fd)) return SoundFileError::OfSystem(EPIPE);
    return {SoundFileProblem::Encoder, {}, sf_strerror(handle.File)};
}

}  // namespace

bool SoundFileWriter::Write(std::span<const std::int16_t> samples) {
    if (handle_->Failed()) return false;
    const auto count = static_cast<sf_count_t>(samples.size());
    if (sf_write_short(handle_->File, samples.data(), count) != count) {
        handle_->Fail(handle_->Stream ? StreamError(*handle_) : LibraryError(sf_error(handle_->File)));
    } else if (handle_->Stream && sf_error(handle_->File) != 0) {
        // A write of the library's own that failed, which an encoder that
        // buffers does not pass on.
        handle_->Fail(StreamError(*handle_));
    }
    return !handle_->Failed();
}

bool SoundFileWriter::Finish(SoundFileError& error) {
    if (handle_->File != nullptr) {
        if (handle_->Stream && sf_error(handle_->File) != 0) handle_->Fail(StreamError(*handle_));
        // Closing writes what the encoder still holds and, on a file that
        // can seek, the header's final sizes.
        const int closed = sf_close(handle_->File);
        handle_->File = nullptr;
        if (closed != 0) handle_->Fail(LibraryError(closed));
        // Closing forgets a failure of the library's own last writes; a
        // pipe whose reader has gone shows it on the descriptor itself (our
        // end is still open, so no reader can have seen the audio's end).
        if (handle_->Stream && ReaderGone(handle_->Fd)) handle_->Fail(SoundFileError::OfSystem(EPIPE));
    }
    if (!handle_->Failed()) return true;
    error = handle_->Error;
    return false;
}

}  // namespace rivek
