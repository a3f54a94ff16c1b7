// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio_file/sound_file_reader.h"

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace rivek {

// Both sources go through libsndfile's virtual files, so that the library
// never opens, seeks or closes anything of its own and every read's
// outcome is seen here.
struct SoundFileReaderState {
    // The source: bytes in memory, or a descriptor.
    std::span<const std::uint8_t> bytes;
    // Offset of the next byte read from `bytes`; BytesSeek keeps it within 0 to the span's size,
    // so reading exactly at the end is allowed and yields nothing.
    sf_count_t position = 0;
    // Stays -1 for a source in memory; the destructor closes only the library's handle, never this
    // descriptor.
    int fd = -1;

    SNDFILE* file = nullptr;
    SF_INFO info{};
    // Resized by each Read to the frames asked for times the channel count, and kept between reads
    // so that a steady block size allocates only once.
    std::vector<float> frames;  // a block of interleaved frames
    // Once set, Read returns 0 at once, so a failure is never followed by further reads.
    SoundFileReadError error;

    ~SoundFileReaderState() {
        if (file != nullptr) sf_close(file);
    }
};

namespace {

SoundFileReaderState& StateOf(void* user) { return *static_cast<SoundFileReaderState*>(user); }

sf_count_t BytesLength(void* user) { return static_cast<sf_count_t>(StateOf(user).bytes.size()); }

// Worked case: size 100, position 40, SEEK_CUR with offset 70 gives 110, which lies past the end,
// so -1 is returned and the position stays at 40.
sf_count_t BytesSeek(sf_count_t offset, int whence, void* user) {
    SoundFileReaderState& state = StateOf(user);
    const auto size = static_cast<sf_count_t>(state.bytes.size());
    sf_count_t to = offset;
    if (whence == SEEK_CUR) to += state.position;
    if (whence == SEEK_END) to += size;
    if (to < 0 || to > size) return -1;
    state.position = to;
    return to;
}

sf_count_t BytesRead(void* data, sf_count_t count, void* user) {
    SoundFileReaderState& state = StateOf(user);
    // The bytes left, capped by `count`: with size 100, position 90 and count 64, ten bytes are
    // copied and the position becomes 100.
    const sf_count_t n = std::clamp<sf_count_t>(static_cast<sf_count_t>(state.bytes.size()) - state.position, 0, count);
    if (n > 0) std::memcpy(data, state.bytes.data() + state.position, static_cast<std::size_t>(n));
    state.position += n;
    return n;
}

// Readers open only in read mode, so the library is not expected to write; reporting 0 bytes means
// any write it tried would come out short.
sf_count_t NoWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t BytesTell(void* user) { return StateOf(user).position; }

SF_VIRTUAL_IO gBytesIo = {BytesLength, BytesSeek, BytesRead, NoWrite, BytesTell};

sf_count_t DescriptorLength(void* user) {
    struct stat info {};
    return ::fstat(StateOf(user).fd, &info) == 0 ? info.st_size : -1;
}

sf_count_t DescriptorSeek(sf_count_t offset, int whence, void* user) {
    return ::lseek(StateOf(user).fd, static_cast<off_t>(offset), whence);
}

// Reads interrupted by a signal are retried; any other failure is returned as 0 bytes, which the
// library sees the same way as the end of the data.
sf_count_t DescriptorRead(void* data, sf_count_t count, void* user) {
    ssize_t got;
    do {
        got = ::read(StateOf(user).fd, data, static_cast<std::size_t>(count));
    } while (got < 0 && errno == EINTR);
    return got < 0 ? 0 : got;
}

sf_count_t DescriptorTell(void* user) { return ::lseek(StateOf(user).fd, 0, SEEK_CUR); }

SF_VIRTUAL_IO gDescriptorIo = {DescriptorLength, DescriptorSeek, DescriptorRead, NoWrite, DescriptorTell};

// The library's words for its last error on `file` (or on opening, with
// null). Only its own positive numbers are looked up: some leave -1, for
// which it would print a complaint of its own.
std::string LibraryText(SNDFILE* file) {
    const int number = sf_error(file);
    return number > 0 ? sf_error_number(number) : "";
}

std::unique_ptr<SoundFileReaderState> Opened(std::unique_ptr<SoundFileReaderState> state, SF_VIRTUAL_IO& io,
                                             SoundFileReadError& error) {
    // The state's own address is the user pointer every callback receives; it lives on the heap,
    // so moving the unique_ptr later leaves that address unchanged.
    state->file = sf_open_virtual(&io, SFM_READ, &state->info, state.get());
    if (state->file == nullptr) {
        // Returning nullptr destroys the state here, and since `file` is null its destructor
        // closes nothing.
        error = {SoundFileReadProblem::NotSound, LibraryText(nullptr)};
        return nullptr;
    }
    // Read divides by the channel count and sizes its buffer from it, so a header claiming zero
    // channels is refused before any read.
    if (state->info.channels < 1 || state->info.samplerate < 1) {
        error = {SoundFileReadProblem::NotSound, "no channels or no sample rate"};
        return nullptr;
    }
    return state;
}

}  // namespace

SoundFileReader::SoundFileReader(std::unique_ptr<SoundFileReaderState> state) : state_(std::move(state)) {}

SoundFileReader::~SoundFileReader() = default;

std::unique_ptr<SoundFileReader> SoundFileReader::OpenBytes(std::span<const std::uint8_t> bytes,
                                                            SoundFileReadError& error) {
    auto state = std::make_unique<SoundFileReaderState>();
    state->bytes = bytes;
    state = Opened(std::move(state), gBytesIo, error);
    return state ? std::unique_ptr<SoundFileReader>(new SoundFileReader(std::move(state))) : nullptr;
}

std::unique_ptr<SoundFileReader> SoundFileReader::OpenDescriptor(int fd, SoundFileReadError& error) {
    // Starts from the file's beginning whatever the descriptor's position was; a descriptor that
    // cannot seek fails here with the system's reason.
    if (::lseek(fd, 0, SEEK_SET) < 0) {
        error = {SoundFileReadProblem::NotSound, std::strerror(errno)};
        return nullptr;
    }
    auto state = std::make_unique<SoundFileReaderState>();
    state->fd = fd;
    state = Opened(std::move(state), gDescriptorIo, error);
    return state ? std::unique_ptr<SoundFileReader>(new SoundFileReader(std::move(state))) : nullptr;
}

std::int32_t SoundFileReader::SampleRateHz() const { return state_->info.samplerate; }
std::int32_t SoundFileReader::Channels() const { return state_->info.channels; }
std::int64_t SoundFileReader::Frames() const { return state_->info.frames; }

std::string SoundFileReader::FormatName() const {
    SF_FORMAT_INFO format{};
    // Keeps only the container bits, so WAV holding 16-bit or float samples both look up the same
    // entry.
    format.format = state_->info.format & SF_FORMAT_TYPEMASK;
    if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &format, sizeof format) != 0 || format.extension == nullptr) {
        return {};
    }
    std::string name = format.extension;
    // ASCII upper case only, independent of locale: "flac" becomes "FLAC".
    for (char& c : name) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return name;
}

std::size_t SoundFileReader::Read(std::span<float> mono) {
    SoundFileReaderState& state = *state_;
    if (state.error.Problem != SoundFileReadProblem::None || mono.empty()) return 0;
    const auto channels = static_cast<std::size_t>(state.info.channels);
    state.frames.resize(mono.size() * channels);
    const sf_count_t got = sf_readf_float(state.file, state.frames.data(), static_cast<sf_count_t>(mono.size()));
    // Zero frames with no library error is the end of the sound: 0 is returned and Failed() stays
    // false.
    if (got <= 0) {
        if (sf_error(state.file) != SF_ERR_NO_ERROR) state.error = {SoundFileReadProblem::Failed, LibraryText(state.file)};
        return 0;
    }
    const auto frames = static_cast<std::size_t>(got);
    for (std::size_t i = 0; i < frames; ++i) {
        float sum = 0;
        for (std::size_t c = 0; c < channels; ++c) sum += state.frames[i * channels + c];
        // Each frame's channels are averaged: stereo samples of 0.5 and -0.3 give 0.1, so the mono
        // output stays within the source's own range.
        mono[i] = sum / static_cast<float>(channels);
    }
    return frames;
}

bool SoundFileReader::Failed() const { return state_->error.Problem != SoundFileReadProblem::None; }
const SoundFileReadError& SoundFileReader::Error() const { return state_->error; }

}  // namespace rivek
