// SPDX-License-Identifier: GPL-3.0-or-later
// Sound files read for decoding: files an independent writer (sox) made in
// several formats, read from a descriptor and from memory alike, and
// contents that are no sound refused.
#include "audio_file/sound_file_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/shell.h"
#include "support/temp_dir.h"

namespace rivek {
namespace {

using testing::TempDir;

// Asks the shell whether sox is on the PATH; an exit status of 0 means it was found, and the tests
// that need sox skip otherwise.
bool HaveSox() { return std::system("command -v sox >/dev/null 2>&1") == 0; }

// Copies each character as one byte and adds no terminator.
std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every frame of the file, and the largest sample.
struct Heard {
    std::vector<float> Samples;
    // Starts at 0 and only grows, taking absolute values so that a negative swing counts as much
    // as a positive one.
    float Peak = 0;
};
// Reads blocks of 1000 until Read returns 0 and keeps only the first n values of each block, since
// the rest may still hold values from an earlier, fuller block.
Heard ReadAll(SoundFileReader& reader) {
    Heard heard;
    std::vector<float> block(1000);
    for (std::size_t n; (n = reader.Read(block)) > 0;) {
        for (std::size_t i = 0; i < n; ++i) heard.Peak = std::max(heard.Peak, std::abs(block[i]));
        heard.Samples.insert(heard.Samples.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(n));
    }
    return heard;
}

TEST(SoundFileReaderTest, ReadsWhatSoxWrites) {
    if (!HaveSox()) GTEST_SKIP() << "sox is not installed (scripts/deps test installs it)";
    TempDir dir("rivek-reader-test");
    struct Case {
        const char* name;
        const char* file;
        const char* soxOptions;  // the format of the file written
        std::int32_t rateHz;
        std::int32_t channels;
        const char* format;
        bool exact;  // every frame there (a lossy codec may pad)
    };
    // The last case gives a WAV a .txt ending, so the format has to be found from the contents and
    // not from the name.
    const Case cases[] = {
        {"WAV, 16-bit mono at 11025 Hz", "a.wav", "-r 11025 -c 1 -b 16", 11025, 1, "WAV", true},
        {"WAV, 24-bit stereo at 48000 Hz", "b.wav", "-r 48000 -c 2 -b 24", 48000, 2, "WAV", true},
        {"WAV, 32-bit floats at 44100 Hz", "c.wav", "-r 44100 -c 1 -e floating-point -b 32", 44100, 1, "WAV", true},
        {"WAV, 8-bit at 8000 Hz", "d.wav", "-r 8000 -c 1 -b 8", 8000, 1, "WAV", true},
        {"FLAC, stereo at 22050 Hz", "e.flac", "-r 22050 -c 2 -b 16", 22050, 2, "FLAC", true},
        {"Ogg Vorbis at 44100 Hz", "f.ogg", "-r 44100 -c 1", 44100, 1, "OGA", false},
        {"a WAV named as text", "g.txt", "-t wav -r 11025 -c 1 -b 16", 11025, 1, "WAV", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir.Path() / c.file).string();
        // Half a second of a 700 Hz tone at half of full scale.
        ASSERT_EQ(testing::RunShell(std::string("sox -n ") + c.soxOptions + " '" + path +
                                    "' synth 0.5 sine 700 vol 0.5 2>&1").status, 0);
        // O_CLOEXEC keeps the descriptor out of the sox children started for later cases.
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        SoundFileReadError error;
        const std::unique_ptr<SoundFileReader> fromFile = SoundFileReader::OpenDescriptor(fd, error);
        ASSERT_NE(fromFile, nullptr) << error.LibraryText;
        EXPECT_EQ(fromFile->SampleRateHz(), c.rateHz);
        EXPECT_EQ(fromFile->Channels(), c.channels);
        EXPECT_EQ(fromFile->FormatName(), c.format);
        const Heard heard = ReadAll(*fromFile);
        ::close(fd);
        // Checked after the loop, because the loop stops on a count of 0 alone and cannot tell an
        // error from the end of the file.
        EXPECT_FALSE(fromFile->Failed());
        if (c.exact) {
            // Half a second at 11025 Hz is 5512 by integer division, and the stereo 48000 Hz case
            // is held to 24000 in the same way.
            EXPECT_EQ(heard.Samples.size(), static_cast<std::size_t>(c.rateHz / 2));
        } else {
            // The lossy case may miss by a tenth of the expected count: at 44100 Hz that is 22050
            // give or take 2205.
            EXPECT_NEAR(static_cast<double>(heard.Samples.size()), c.rateHz / 2, c.rateHz / 20);
        }
        // sox made the tone at vol 0.5, so with full scale read as 1.0 the peak should fall
        // between 0.45 and 0.55.
        EXPECT_NEAR(heard.Peak, 0.5, 0.05);

        // A memory image of the same file must give exactly the samples read through the
        // descriptor, not merely as many of them.
        const std::vector<std::uint8_t> image = FileBytes(path);
        const std::unique_ptr<SoundFileReader> fromMemory = SoundFileReader::OpenBytes(image, error);
        ASSERT_NE(fromMemory, nullptr) << error.LibraryText;
        EXPECT_EQ(ReadAll(*fromMemory).Samples, heard.Samples);
    }
}

TEST(SoundFileReaderTest, RefusesWhatIsNoSound) {
    std::string wavHeader = "RIFF\x24\x10\0\0WAVEfmt ";
    // Pads with NUL bytes to 20 bytes in all, so the input ends inside the header, before any
    // sample data.
    wavHeader.resize(20, '\0');
    std::vector<std::uint8_t> noise(4000);
    // A fixed formula fills the noise, so every run refuses the same bytes.
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"nothing", {}},
        {"durations as text", Bytes("180 60 60 180 420\n")},
        {"zeros", std::vector<std::uint8_t>(4096, 0)},
        {"noise", noise},
        {"a WAV header cut short", Bytes(wavHeader)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundFileReadError error;
        // Every refusal, including the one for empty input, must be reported as NotSound and not
        // as some other problem.
        EXPECT_EQ(SoundFileReader::OpenBytes(c.bytes, error), nullptr);
        EXPECT_EQ(error.Problem, SoundFileReadProblem::NotSound);
    }
}

}  // namespace
}  // namespace rivek
