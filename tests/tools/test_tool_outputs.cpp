// SPDX-License-Identifier: GPL-3.0-or-later
// rivek-tool's output byte for byte on a table of command lines: what each
// prints on stdout, its exit status and the files it writes, held as
// fingerprints recorded from rivek-tool 1.0.0 before its JSON went through
// nlohmann's json. A script built on rivek-tool sees no change until a row
// here changes for a reason: the answer check, the timing lists, the
// images, the groups a seed draws and the statistics of a generated
// history are all in it. Messages on stderr are left to the commands' own
// tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fakes/history_samples.h"
#include "storage/sqlite_history_store.h"
#include "support/temp_dir.h"
#include "tool_runner.h"

namespace {

namespace fs = std::filesystem;
using rivek::testing::RunCommand;
using rivek::testing::ShellQuoted;
using rivek::testing::TempDir;
using rivek::testing::ToolCommandLine;

// 64-bit FNV-1a, continued from `hash`.
std::uint64_t Fingerprint(std::string_view bytes, std::uint64_t hash = 14695981039346656037u) {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211u;
    }
    return hash;
}

// Stdout, then each file the command left in its folder (by name, with
// the name and a NUL before its bytes), the character set excepted.
std::uint64_t OutputFingerprint(const std::string& out, const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::uint64_t hash = Fingerprint(out);
    for (const std::string& name : names) {
        if (name == "Rivek.dat") continue;
        hash = Fingerprint(name + '\0', hash);
        hash = Fingerprint(TempDir::ReadFile(folder / name), hash);
    }
    return hash;
}

TEST(ToolOutputsTest, StayByteForByteAsRecorded) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        std::uint64_t fingerprint;
    };
    const Case cases[] = {
        {"check, the correction", {"check", "ABE", "AE"}, 0, 0x5872d668c6ccb659},
        {"check, JSON", {"check", "--json", "KMURESKMURES", "KMRESKMURSSX"}, 0, 0xa9b6de49a1e4c71b},
        {"check, kana in JSON", {"check", "--json", "ｱｲｳ", "ｱｳ3"}, 0, 0x611799048e780d8},
        {"check, control bytes", {"check", "--hex", "41017f0a", "41017f"}, 0, 0xe3696e9d4be90329},
        {"timing", {"timing", "--abbreviated", "CQ 0129 ｱ"}, 0, 0x1a51495a7f1ab5c0},
        {"wave to a file", {"wave", "--freq", "700", "--speed", "120", "PARIS", "out.wav"}, 0, 0x6ffb8534af63e2d9},
        {"wave to stdout", {"wave", "E", "-"}, 0, 0x3fbb84527bc610b0},
        {"drill from Rivek.dat", {"drill", "--seed", "7", "--groups", "20", "out.wav"}, 0, 0xa6d08411b3d1230c},
        {"drill, characters", {"drill", "--seed", "42", "--groups", "50", "--length", "3", "--chars", "KMU", "out.wav"},
         0, 0xa4c69cc8b0e98a9c},
        {"drill, shaped Farnsworth",
         {"drill", "--seed", "3", "--groups", "4", "--rise", "5", "--effective", "60", "--speed", "120", "--pause",
          "1.5", "--abbreviated", "--chars", "KMURES0129", "out.wav"},
         0, 0x8c5104415f477cb9},
        {"drill, an example set", {"drill", "--seed", "9", "--groups", "10", "--pool", "koch-05", "out.wav"}, 0,
         0x667f373dfbeb24b5},
        {"drill, kana", {"drill", "--seed", "11", "--groups", "5", "--chars", "ｱｲｳｴｵ", "--key", "key.txt", "out.wav"},
         0, 0xa948f51487fa4bac},
        {"stats", {"stats", "--history", "../history.sqlite3"}, 0, 0x6c797fc746856892},
        {"stats, JSON", {"stats", "--json", "--history", "../history.sqlite3"}, 0, 0x4f7be129b69a4f17},
        // With the band's and the times' columns after the older ones.
        {"stats, CSV", {"stats", "--csv", "--history", "../history.sqlite3"}, 0, 0x9806be037c21f8fb},
        {"stats, filtered",
         {"stats", "--json", "--history", "../history.sqlite3", "--chars", "KMURES", "--min-speed", "80",
          "--max-speed", "100"},
         0, 0x16faeb880f6de177},
        {"stats, kana filter", {"stats", "--json", "--history", "../history.sqlite3", "--hex", "--chars", "b1b2b3b4"},
         0, 0x9cd78a1a52612608},
        {"stats, no history", {"stats", "--json", "--history", "../none/history.sqlite3"}, 1, 0x4590a64ebd77879e},
    };

    const TempDir dir;
    {
        rivek::SqliteHistoryStore store(dir / "history.sqlite3");
        rivek::testing::HistoryMaker maker(5);
        for (int k = 0; k < 600; ++k) store.Record(maker.Next());
    }
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = dir / ("row" + std::to_string(++row));
        fs::create_directory(folder);
        TempDir::WriteFile(folder / "Rivek.dat", "KMURES\r\n");
        const auto run = RunCommand("cd " + ShellQuoted(folder.string()) + " && " + ToolCommandLine(c.args));
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_EQ(OutputFingerprint(run.out, folder), c.fingerprint)
            << std::hex << std::showbase << OutputFingerprint(run.out, folder);
    }
}

}  // namespace
