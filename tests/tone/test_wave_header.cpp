// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone/wave_header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "morse/code_table.h"
#include "morse/timing.h"
#include "tone/wave_builder.h"

namespace rivek {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes v little-endian at `at`, lowest byte first: 0x0000002B becomes 2B 00 00 00. Nothing
// checks bounds, so the caller keeps at + 4 within the vector.
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// The 16-bit form of Put32: 3 becomes 03 00.
void Put16(Bytes& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// An image of the tone builder: group E at 800 Hz, speed 100.
Bytes ImageOfE() {
    // The table is reset and the timing started before BuildTiming, and BuildWave then turns the
    // durations into a complete image with its header.
    CodeTable table;
    ResetCodeTable(table);
    TimingList timing;
    StartTiming(timing);
    BuildTiming(timing, table, "E");
    WaveStream image;
    BuildWave(image, timing.Durations(), 800, 100);
    return Bytes(image.begin(), image.end());
}

// The builder writes the 44-byte header, so the samples start at offset 44. The address check
// shows that the sample span points into the caller's bytes, so those bytes must outlive the
// result.
TEST(ReadWaveImageTest, ReadsTheToneBuildersImage) {
    const Bytes image = ImageOfE();
    const auto wave = ReadWaveImage(image);
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->SampleRateHz, 11025);
    EXPECT_EQ(wave->ChannelCount, 1);
    EXPECT_EQ(wave->BitsPerSample, 16);
    EXPECT_EQ(wave->Samples.data(), image.data() + 44);  // no copy
    EXPECT_EQ(wave->Samples.size(), image.size() - 44);
}

TEST(ReadWaveImageTest, SkipsOtherChunksAndCutsPartialFrames) {
    Bytes image = ImageOfE();
    // A 3-byte "LIST" chunk (padded to 4) between "fmt " and "data".
    const Bytes list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // Offset 36 is where the data chunk's header starts, so the insert moves it 12 bytes later:
    // the tag to 48, the size field to 52 and the samples to 56. The reader has to step over 8 + 4
    // bytes because the odd size 3 is padded.
    image.insert(image.begin() + 36, list.begin(), list.end());
    image.push_back(0x7f);  // one byte after the data: not part of it
    // The size written counts the extra 0x7f byte, so it comes out odd. The reader keeps only
    // whole 2-byte frames, which is why the expected length is one byte less, image.size() - 57.
    Put32(image, 52, static_cast<std::uint32_t>(image.size() - 56));  // odd data size
    const auto wave = ReadWaveImage(image);
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->Samples.data(), image.data() + 56);
    EXPECT_EQ(wave->Samples.size(), image.size() - 57);
}

// Each case spoils one field of a good copy, at offsets in the 44-byte layout: 16 the fmt size, 20
// the format tag, 22 the channels, 24 the rate, 32 the block align, 34 the bits, 36 the data tag
// and 40 the data size. Every one must make the result false.
TEST(ReadWaveImageTest, RejectsMalformedImages) {
    const Bytes good = ImageOfE();
    struct Case {
        const char* name;
        std::function<void(Bytes&)> spoil;
    };
    const Case cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }},
        {"header cut short", [](Bytes& b) { b.resize(30); }},
        {"no RIFF tag", [](Bytes& b) { b[0] = 'X'; }},
        {"no WAVE tag", [](Bytes& b) { b[8] = 'X'; }},
        {"data beyond the image", [](Bytes& b) { b.resize(b.size() - 2); }},
        {"data size huge", [](Bytes& b) { Put32(b, 40, 0xFFFFFFFFu); }},
        {"fmt chunk beyond the image", [](Bytes& b) { Put32(b, 16, 0xFFFFFFF0u); }},
        {"fmt chunk too short", [](Bytes& b) { Put32(b, 16, 8); }},
        {"not PCM", [](Bytes& b) { Put16(b, 20, 3); }},
        {"no channels", [](Bytes& b) { Put16(b, 22, 0); }},
        {"six channels", [](Bytes& b) { Put16(b, 22, 6); }},
        {"rate zero", [](Bytes& b) { Put32(b, 24, 0); }},
        {"24 bits", [](Bytes& b) { Put16(b, 34, 24); }},
        {"block align wrong", [](Bytes& b) { Put16(b, 32, 4); }},
        {"no data chunk", [](Bytes& b) { std::memcpy(&b[36], "junk", 4); }},
        {"data before fmt", [](Bytes& b) { std::memcpy(&b[12], "data", 4); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes image = good;
        c.spoil(image);
        EXPECT_FALSE(ReadWaveImage(image));
    }
}

}  // namespace
}  // namespace rivek
