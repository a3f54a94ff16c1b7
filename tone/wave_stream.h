// SPDX-License-Identifier: GPL-3.0-or-later
// WaveStream, the image in memory: a RIFF WAVE file of 16-bit mono PCM at
// 11025 samples per second, 44 header bytes and then 2N bytes of samples,
// contiguous. It is built as 16-bit samples behind room for the header, so
// the samples and the image are the same memory: the image for whatever
// takes a WAV file, the samples for whatever takes PCM.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "tone/keying_plan.h"
#include "tone/wave_options.h"

namespace rivek {

inline constexpr std::size_t kWaveHeaderBytes = 44;

// The samples are the image's bytes, and a WAV file's samples are
// little-endian.
static_assert(std::endian::native == std::endian::little, "the image's samples are the machine's own 16-bit numbers");

class WaveStream {
public:
    // The whole image, 44 + 2N bytes; empty before the first build.
    std::span<const std::uint8_t> Bytes() const {
        return {reinterpret_cast<const std::uint8_t*>(words_.data()), 2 * words_.size()};
    }
    // The N samples, behind the header.
    std::span<const std::int16_t> Samples() const {
        return words_.empty() ? std::span<const std::int16_t>{} : std::span(words_).subspan(kHeaderWords);
    }

    // The image's bytes as a contiguous range, so that a WaveStream serves
    // where bytes are taken (std::span<const std::uint8_t>, a file write).
    const std::uint8_t* data() const { return Bytes().data(); }
    std::size_t size() const { return 2 * words_.size(); }
    bool empty() const { return words_.empty(); }
    const std::uint8_t* begin() const { return data(); }
    const std::uint8_t* end() const { return data() + size(); }
    std::uint8_t operator[](std::size_t at) const { return data()[at]; }
    // The bytes the stream has room for without growing.
    std::size_t capacity() const { return 2 * words_.capacity(); }

    // Empties the stream; its memory stays for the next build.
    void clear() { words_.clear(); }
    // Empties the stream and releases its memory.
    void Release() { std::vector<std::int16_t>().swap(words_); }

    friend bool operator==(const WaveStream&, const WaveStream&) = default;

private:
    static constexpr std::size_t kHeaderWords = kWaveHeaderBytes / 2;

    friend void BuildWave(WaveStream& stream, const KeyingPlan& plan, std::int32_t frequencyHz,
                          const WaveOptions& options, std::uint64_t seed);
    friend void BuildWave(WaveStream& stream, std::int64_t sampleCount,
                          const std::function<void(std::span<std::int16_t> samples)>& write);

    std::vector<std::int16_t> words_;  // the header's 22 words, then the samples; or nothing
};

}  // namespace rivek
