// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone/wave_header.h"

#include <cstddef>
#include <cstring>

namespace rivek {
namespace {

// Reads four bytes little-endian from `at`; the caller must already know that `at + 3` lies within
// the image.
std::uint32_t U32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::uint16_t U16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Compares just the four tag characters, not the terminating nul.
bool Tag(std::span<const std::uint8_t> bytes, std::size_t at, const char (&tag)[5]) {
    return std::memcmp(bytes.data() + at, tag, 4) == 0;
}

}  // namespace

std::optional<WaveSamples> ReadWaveImage(std::span<const std::uint8_t> image) {
    constexpr std::size_t kChunkHeader = 8;
    // Twelve bytes hold "RIFF", the RIFF size (which is not checked) and "WAVE"; chunks start
    // after them.
    if (image.size() < 12 || !Tag(image, 0, "RIFF") || !Tag(image, 8, "WAVE")) return std::nullopt;

    WaveSamples wave;
    bool haveFormat = false;
    std::size_t at = 12;
    while (image.size() - at >= kChunkHeader) {
        const std::size_t size = U32(image, at + 4);
        const std::size_t body = at + kChunkHeader;
        // Compared against what remains after the body's start rather than as `body + size`, so a
        // huge size field cannot overflow the sum.
        if (size > image.size() - body) return std::nullopt;  // reaches beyond the image

        if (Tag(image, at, "fmt ")) {
            if (size < 16) return std::nullopt;
            const std::uint16_t formatTag = U16(image, body);
            const std::uint16_t channels = U16(image, body + 2);
            const std::uint32_t rate = U32(image, body + 4);
            const std::uint16_t blockAlign = U16(image, body + 12);
            const std::uint16_t bits = U16(image, body + 14);
            // Only integer PCM in mono or stereo at 8 or 16 bits is accepted; the frame size must
            // match, e.g. stereo 16-bit gives 2 * 16 / 8 = 4.
            if (formatTag != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) ||
                rate < 1000 || rate > 384000 || blockAlign != channels * bits / 8) {
                return std::nullopt;
            }
            wave.SampleRateHz = static_cast<std::int32_t>(rate);
            wave.ChannelCount = channels;
            wave.BitsPerSample = bits;
            haveFormat = true;
        } else if (Tag(image, at, "data")) {
            // A data chunk before any format chunk has no known frame size, so the image is
            // rejected.
            if (!haveFormat) return std::nullopt;
            const std::size_t frameBytes =
                static_cast<std::size_t>(wave.ChannelCount * wave.BitsPerSample / 8);
            // A trailing partial frame is dropped: 1001 bytes of stereo 16-bit data keep 1000. The
            // samples view the caller's image, which must outlive them.
            wave.Samples = image.subspan(body, size - size % frameBytes);
            return wave;
        }
        // Chunks are padded to an even length.
        const std::size_t next = body + size + (size & 1);
        // An odd-sized last chunk whose padding byte lies past the end fails the parse.
        if (next > image.size()) return std::nullopt;
        at = next;
    }
    // No data chunk was reached before the chunk headers ran out.
    return std::nullopt;
}

}  // namespace rivek
