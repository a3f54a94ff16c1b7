// SPDX-License-Identifier: GPL-3.0-or-later
// Sound files read by libsndfile, for decoding keyed Morse in them: WAV,
// FLAC, Ogg and whatever else the library at hand reads, recognised by
// their contents (never by a name), mixed down to mono samples at full
// scale +-1. The interface names no libsndfile type.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace rivek {

// Why a sound could not be read: a code with the library's own words (in
// English), which the programs phrase.
enum class SoundFileReadProblem {
    None,
    NotSound,  // the library recognises no sound it reads in the contents
    Failed,    // a read failed part-way
};

struct SoundFileReadError {
    SoundFileReadProblem Problem = SoundFileReadProblem::None;
    std::string LibraryText;  // libsndfile's words, or empty
};

struct SoundFileReaderState;  // the library's side of a reader

class SoundFileReader {
public:
    // The sound in `bytes`, which must outlive the reader. nullptr, with
    // `error` set, when the library recognises none.
    static std::unique_ptr<SoundFileReader> OpenBytes(std::span<const std::uint8_t> bytes,
                                                      SoundFileReadError& error);
    // The sound on a descriptor that can seek (a regular file), from its
    // start, read a block at a time as Read asks: never the whole file at
    // once. The reader neither owns nor closes the descriptor.
    static std::unique_ptr<SoundFileReader> OpenDescriptor(int fd, SoundFileReadError& error);

    ~SoundFileReader();
    SoundFileReader(const SoundFileReader&) = delete;
    SoundFileReader& operator=(const SoundFileReader&) = delete;

    std::int32_t SampleRateHz() const;
    std::int32_t Channels() const;
    // The frames the file says it holds (a stream may say more or fewer).
    std::int64_t Frames() const;
    // The container as the library names it: "WAV", "FLAC", "OGG", ...
    std::string FormatName() const;

    // The next frames, each the mean of its channels, into `mono`; how many
    // were read, 0 at the end. After a failed read, 0 and Failed() is set.
    std::size_t Read(std::span<float> mono);
    bool Failed() const;
    const SoundFileReadError& Error() const;

private:
    explicit SoundFileReader(std::unique_ptr<SoundFileReaderState> state);
    std::unique_ptr<SoundFileReaderState> state_;
};

}  // namespace rivek
