// SPDX-License-Identifier: GPL-3.0-or-later
// Cabrillo 3.0: the QSO line of each style field by field in the columns
// of the 3.0 template, the header, the file read back, the key in the same
// form, lines set aside, and the files: written whole or not at all, a
// FIFO, a folder, another user's link, a full disk; read within a limit.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "contest/cabrillo.h"
#include "contest/contest_test_support.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace rivek {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

constexpr std::int64_t kT0 = testing::kTestStartUtcMs;  // 2024-05-25 07:00 UTC

// The template's columns, from 1, of each field of a QSO: line.
struct Column {
    // The field's name, used only in failure traces.
    const char* field;
    // first and last are 1-based and inclusive, as the template counts columns.
    std::size_t first;
    std::size_t last;
};
// Adjacent fields leave one column between them; for example, QSO: ends at 4 and freq starts at 6.
// The last field ends at column 79.
constexpr Column kTemplate[] = {
    {"QSO:", 1, 4},          {"freq", 6, 10},        {"mo", 12, 13},         {"date", 15, 24},
    {"time", 26, 29},        {"call sent", 31, 43},  {"rst sent", 45, 47},   {"exch sent", 49, 54},
    {"call rcvd", 56, 68},   {"rst rcvd", 70, 72},   {"exch rcvd", 74, 79},
};

// The field in its columns, the spaces that pad it left out.
std::string InColumns(const std::string& line, const Column& column) {
    // A line too short to reach the field yields an empty field, so a missing field fails the
    // comparison instead of throwing from substr.
    if (line.size() < column.first) return {};
    // This converts to a 0-based start, and substr stops at the line's end when the field is cut
    // short. For freq it is substr(5, 5).
    std::string field = line.substr(column.first - 1, column.last - column.first + 1);
    while (!field.empty() && field.back() == ' ') field.pop_back();
    while (!field.empty() && field.front() == ' ') field.erase(0, 1);
    return field;
}

TEST(CabrilloTest, EachStylesQsoLineHasItsFieldsInTheTemplatesColumns) {
    struct Row {
        const char* name;
        ContestStyle style;
        std::int32_t frequencyKhz;
        ContestQso qso;
        std::vector<std::string> fields;
    };
    // 12 min 59.999 s past 07:00 writes 0712, cut to the minute, and 17 h past 07:00 crosses
    // midnight to 2024-05-26 0000. 5nn reads as 599, serial 12 pads to 012, and the zone 3T reads
    // as 30. ALL JA's "25 h" joins into 25H, an unreadable 1x2 is only upper-cased, and an empty
    // exchange leaves RST 599 and a dash.
    const Row rows[] = {
        {"WPX: RST and serial",
         ContestStyle::Wpx,
         14025,
         {kT0 + 12 * 60'000 + 59'999, "DL1ABC", "599 001", "5nn 12"},
         {"QSO:", "14025", "CW", "2024-05-25", "0712", "JA1ZZZ", "599", "001", "DL1ABC", "599", "012"}},
        {"WPX: a serial of four digits, a band of four",
         ContestStyle::Wpx,
         7025,
         {kT0 + 17 * 3'600'000, "K3LR", "599 1234", "599 9999"},
         {"QSO:", "7025", "CW", "2024-05-26", "0000", "JA1ZZZ", "599", "1234", "K3LR", "599", "9999"}},
        {"CQ WW: RST and zone",
         ContestStyle::CqWw,
         21025,
         {kT0, "VK2IA", "599 25", "5NN 3T"},
         {"QSO:", "21025", "CW", "2024-05-25", "0700", "JA1ZZZ", "599", "25", "VK2IA", "599", "30"}},
        {"ALL JA: RST, prefecture and power as one field",
         ContestStyle::AllJa,
         7010,
         {kT0 + 60'000, "JH3ABC", "599 10M", "599 25 h"},
         {"QSO:", "7010", "CW", "2024-05-25", "0701", "JA1ZZZ", "599", "10M", "JH3ABC", "599", "25H"}},
        {"an exchange that cannot be read, as typed",
         ContestStyle::Wpx,
         14025,
         {kT0, "DL1ABC", "599 001", "1x2"},
         {"QSO:", "14025", "CW", "2024-05-25", "0700", "JA1ZZZ", "599", "001", "DL1ABC", "599", "1X2"}},
        {"no exchange at all",
         ContestStyle::Wpx,
         14025,
         {kT0, "DL1ABC", "599 001", ""},
         {"QSO:", "14025", "CW", "2024-05-25", "0700", "JA1ZZZ", "599", "001", "DL1ABC", "599", "-"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Built with JA1ZZZ in the call-sent field.
        const std::string line = CabrilloQsoLine(row.style, row.frequencyKhz, "JA1ZZZ", row.qso);
        for (std::size_t f = 0; f < std::size(kTemplate); ++f) {
            SCOPED_TRACE(kTemplate[f].field);
            EXPECT_EQ(InColumns(line, kTemplate[f]), row.fields[f]);
            // Nothing but spaces between the fields.
            if (f + 1 < std::size(kTemplate)) {
                // c runs over 0-based indices from the column after this field to the column
                // before the next; between QSO: and freq that is index 4 alone.
                for (std::size_t c = kTemplate[f].last; c + 1 < kTemplate[f + 1].first; ++c) EXPECT_EQ(line[c], ' ');
            }
        }
        // There is no padding past the last field, and line.back() below takes the line to be
        // non-empty.
        EXPECT_LE(line.size(), kTemplate[std::size(kTemplate) - 1].last);
        EXPECT_NE(line.back(), ' ');
    }
}

// The 14-character call is wider than the 13 columns 56 to 68 of call rcvd. The line must still
// hold it whole, followed by one space, the received RST and the serial padded to 007, so later
// fields move right.
TEST(CabrilloTest, ALongCallPushesTheFieldsAlong) {
    const std::string line =
        CabrilloQsoLine(ContestStyle::Wpx, 14025, "JA1ZZZ", {kT0, "VP2V/DL1ABCDEF", "599 001", "599 7"});
    EXPECT_NE(line.find(" VP2V/DL1ABCDEF 599 007"), std::string::npos) << line;
}

// The times are not on whole minutes, and the exchanges are in short or cut-number form. Reading
// back therefore shows what the file keeps: 61 s becomes 60 s, and 5NN 1TN becomes 599 109.
std::vector<ContestQso> TestLog() {
    return {{kT0 + 61'000, "DL1ABC", "599 001", "599 12"},
            {kT0 + 125'000, "K3LR", "599 002", "5NN 1TN"},
            {kT0 + 3'600'000, "G4BUO", "599 003", "599 7"}};
}

TEST(CabrilloTest, ALogsFileHasItsHeaderAndReadsBack) {
    // Header values in order: style, call, creator, frequency in kHz, claimed score. 14025 gives
    // CATEGORY-BAND 20M, and the 3 becomes CLAIMED-SCORE.
    const CabrilloHeader header{ContestStyle::Wpx, "JA1ZZZ", "Rivek 1.0.0", 14025, 3};
    const std::string text = CabrilloText(header, TestLog());
    const std::string expectedStart =
        "START-OF-LOG: 3.0\r\n"
        "CREATED-BY: Rivek 1.0.0\r\n"
        "CONTEST: CQ-WPX-CW\r\n"
        "CALLSIGN: JA1ZZZ\r\n"
        "CATEGORY-OPERATOR: SINGLE-OP\r\n"
        "CATEGORY-ASSISTED: NON-ASSISTED\r\n"
        "CATEGORY-BAND: 20M\r\n"
        "CATEGORY-MODE: CW\r\n"
        "CATEGORY-TRANSMITTER: ONE\r\n"
        "CLAIMED-SCORE: 3\r\n"
        "OPERATORS: JA1ZZZ\r\n"
        "QSO: 14025 CW 2024-05-25 0701 JA1ZZZ        599 001    DL1ABC        599 012\r\n";
    EXPECT_EQ(text.substr(0, expectedStart.size()), expectedStart);
    EXPECT_TRUE(text.ends_with("\r\nEND-OF-LOG:\r\n"));

    // Set to a failing value first, so the check for None proves ParseCabrillo wrote it.
    CabrilloProblem problem = CabrilloProblem::NotCabrillo;
    const std::optional<CabrilloFile> file = ParseCabrillo(text, problem);
    ASSERT_TRUE(file);
    EXPECT_EQ(problem, CabrilloProblem::None);
    EXPECT_EQ(file->Style, ContestStyle::Wpx);
    EXPECT_EQ(file->Callsign, "JA1ZZZ");
    EXPECT_TRUE(file->Ended);
    EXPECT_FALSE(file->IsKey);
    EXPECT_TRUE(file->BadLines.empty());
    // The times to the minute, the exchanges as the fields hold them.
    const std::vector<ContestQso> expected = {{kT0 + 60'000, "DL1ABC", "599 001", "599 012"},
                                              {kT0 + 120'000, "K3LR", "599 002", "599 109"},
                                              {kT0 + 3'600'000, "G4BUO", "599 003", "599 007"}};
    // The first QSO, at 61 s past 07:00, reads back at 60 s because the line holds only 0701.
    EXPECT_EQ(LogOfCabrillo(*file), expected);
}

TEST(CabrilloTest, TheBandFollowsTheFrequency) {
    const std::pair<std::int32_t, const char*> rows[] = {{1830, "160M"}, {3525, "80M"},  {7010, "40M"},
                                                         {14025, "20M"}, {21050, "15M"}, {28025, "10M"},
                                                         {10110, "ALL"}, {0, "ALL"}};
    // 10110 kHz and 0 kHz fall in none of the listed bands, and both write ALL.
    for (const auto& [frequency, band] : rows) EXPECT_EQ(CabrilloBand(frequency), band) << frequency;
}

// The key is the callers' logs: it reads back as the key it was.
TEST(CabrilloTest, AKeyReadsBackAsItWas) {
    PileupKey key;
    key.Style = ContestStyle::CqWw;
    key.MyCall = "JA1ZZZ";
    key.FrequencyKhz = 21025;
    // VK2IA has no QSO, and the assertions below check that it still reaches the text through an
    // X-RIVEK-CALLER line. K3LR's two QSOs must both come back.
    key.Callers = {{"DL1ABC", "599 14", {{kT0 + 60'000, "JA1ZZZ", "599 14", "599 25"}}},
                   {"VK2IA", "599 30", {}},
                   {"K3LR", "599 05", {{kT0 + 120'000, "JA1ZZZ", "599 05", "599 25"},
                                      {kT0 + 600'000, "JA1ZZZ", "599 05", "599 25"}}}};
    const std::string text = PileupKeyText(key, "Rivek 1.0.0");
    EXPECT_NE(text.find("X-RIVEK-KEY: 1\r\n"), std::string::npos);
    EXPECT_NE(text.find("X-RIVEK-CALLER: VK2IA 599 30\r\n"), std::string::npos);
    // A key line is written from the caller's side: the caller's call and exchange stand where a
    // log has its own, and JA1ZZZ is the call received.
    EXPECT_NE(text.find("QSO: 21025 CW 2024-05-25 0701 DL1ABC        599 14     JA1ZZZ        599 25"),
              std::string::npos);
    CabrilloProblem problem = CabrilloProblem::None;
    const std::optional<CabrilloFile> file = ParseCabrillo(text, problem);
    ASSERT_TRUE(file);
    EXPECT_EQ(KeyOfCabrillo(*file), key);
    // A log is no key.
    const std::optional<CabrilloFile> log = ParseCabrillo(CabrilloText({}, {}), problem);
    ASSERT_TRUE(log);
    EXPECT_EQ(KeyOfCabrillo(*log), std::nullopt);
}

TEST(CabrilloTest, LinesThatAreNotTheTemplatesAreSetAside) {
    const std::string text =
        "\n"
        "start-of-log: 3.0\n"
        "Contest: cq-wpx-cw\n"
        "QSO: 14025 CW 2024-05-25 0701 JA1ZZZ 599 001 DL1ABC 599 012\n"      // 4: read, LF alone
        "QSO: 14025 CW 2024-05-25 0702 JA1ZZZ 599 002 K3LR 599\r\n"           // 5: a field missing
        "QSO: 14025 CW 2024-02-30 0703 JA1ZZZ 599 003 G4BUO 599 7\r\n"        // 6: no such day
        "QSO: 14025 CW 2024-05-25 2460 JA1ZZZ 599 004 G4BUO 599 7\r\n"        // 7: no such time
        "QSO: 14.025 CW 2024-05-25 0704 JA1ZZZ 599 005 G4BUO 599 7\r\n"       // 8: no frequency in kHz
        "QSO: 14025 cw 2024-05-25 0705 ja1zzz 599 006 vk2ia 599 8 1\r\n"      // 9: read, with its transmitter
        "QSO: " + std::string(kCabrilloLineLimit, 'X') + "\r\n"              // 10: too long
        "X-QSO: 14025 CW 2024-05-25 0706 JA1ZZZ 599 007 OH2BH 599 9\r\n"     // passed over
        "SOAPBOX: anything: at all\r\n"
        "END-OF-LOG:\r\n"
        "QSO: 14025 CW 2024-05-25 0707 JA1ZZZ 599 008 ZS6AA 599 1\r\n";       // after the end
    CabrilloProblem problem = CabrilloProblem::NotCabrillo;
    const std::optional<CabrilloFile> file = ParseCabrillo(text, problem);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->Style, ContestStyle::Wpx);
    // Only failing QSO: lines are listed; the passed-over X-QSO line and the line after the end
    // are not.
    EXPECT_EQ(file->BadLines, (std::vector<std::int32_t>{5, 6, 7, 8, 10}));
    ASSERT_EQ(file->Qsos.size(), 2u);
    EXPECT_EQ(file->Qsos[0].Line, 4);
    EXPECT_EQ(file->Qsos[1], (CabrilloQso{9, 14025, "CW", kT0 + 5 * 60'000, "JA1ZZZ", "599", "006", "VK2IA", "599",
                                          "8", "1"}));
    // An empty text, a QSO line with no START-OF-LOG, and other text before START-OF-LOG are all
    // refused. The empty line before it in the text above was allowed.
    for (const char* notCabrillo : {"", "QSO: 14025 CW 2024-05-25 0701 A 599 1 B 599 2\n", "hello\nSTART-OF-LOG: 3.0\n"}) {
        EXPECT_EQ(ParseCabrillo(notCabrillo, problem), std::nullopt) << notCabrillo;
        EXPECT_EQ(problem, CabrilloProblem::NotCabrillo);
    }
}

// ---- Files --------------------------------------------------------------

class CabrilloFileTest : public ::testing::Test {
protected:
    // gtest makes a new fixture for each test, so each test has its own TempDir.
    TempDir dir_{"rivek-cabrillo"};
    std::string Path(const char* name) const { return (dir_ / name).string(); }
    // Sorted so comparisons do not depend on the order the folder is listed in. Any name beyond
    // the expected ones would be a file left beside the log.
    std::vector<std::string> Listing(const fs::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(CabrilloFileTest, AFileIsWrittenWholeAndReadBack) {
    const std::string text = CabrilloText({ContestStyle::Wpx, "JA1ZZZ", "Rivek", 14025, {}}, TestLog());
    // The older file has mode 0640 first, so the test shows that the write replaces the contents
    // and keeps those permissions.
    TempDir::WriteFile(Path("log.cbr"), "older");
    ASSERT_EQ(::chmod(Path("log.cbr").c_str(), 0640), 0);
    EXPECT_EQ(WriteCabrilloFile(Path("log.cbr"), text), FileError{});
    EXPECT_EQ(TempDir::ReadFile(Path("log.cbr")), text);
    EXPECT_EQ(fs::status(Path("log.cbr")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Through a link of our own, which stays a link.
    fs::create_symlink("log.cbr", Path("link.cbr"));
    // Writing through link.cbr changes log.cbr, and link.cbr must still be a link afterwards.
    EXPECT_EQ(WriteCabrilloFile(Path("link.cbr"), "again"), FileError{});
    EXPECT_TRUE(fs::is_symlink(Path("link.cbr")));
    EXPECT_EQ(TempDir::ReadFile(Path("log.cbr")), "again");
    // Exactly these two names remain, so nothing else is left in the folder.
    EXPECT_EQ(Listing(dir_.Path()), (std::vector<std::string>{"link.cbr", "log.cbr"}));

    CabrilloProblem problem = CabrilloProblem::None;
    // The log is written again before reading, since the write through the link left "again" in
    // it.
    EXPECT_EQ(WriteCabrilloFile(Path("log.cbr"), text), FileError{});
    const std::optional<CabrilloFile> read = ReadCabrillo(Path("log.cbr"), problem);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Qsos.size(), 3u);
}

TEST_F(CabrilloFileTest, WhatIsNoFileToWriteIsLeftAlone) {
    ASSERT_EQ(::mkfifo(Path("fifo.cbr").c_str(), 0600), 0);
    fs::create_directory(Path("folder.cbr"));
    ASSERT_EQ(::mkfifo(Path("fifo-folder").c_str(), 0600), 0);
    struct Row {
        const char* name;
        std::string path;
        FileProblem problem;
    };
    // The FIFO must be refused without waiting for a reader. A path beneath a FIFO fails as a
    // system error.
    const Row rows[] = {
        {"a FIFO, never waited for", Path("fifo.cbr"), FileProblem::NotARegularFile},
        {"a folder", Path("folder.cbr"), FileProblem::IsFolder},
        {"a folder that is not there", Path("missing/log.cbr"), FileProblem::NoFolder},
        {"a log folder that is a FIFO", Path("fifo-folder/log.cbr"), FileProblem::System},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WriteCabrilloFile(row.path, "QSO").Problem, row.problem);
    }
    // Nothing new appears, the FIFO stays a FIFO, and the folder stays empty.
    EXPECT_EQ(Listing(dir_.Path()), (std::vector<std::string>{"fifo-folder", "fifo.cbr", "folder.cbr"}));
    EXPECT_TRUE(fs::is_fifo(Path("fifo.cbr")));
    EXPECT_TRUE(fs::is_empty(Path("folder.cbr")));
}

// A log folder that is a link of the user's own leads to its folder; a
// link another user planted in a folder everyone may write to is not
// followed, and nothing is written.
TEST_F(CabrilloFileTest, LinksAreFollowedOnlyWhereTheRulesAllow) {
    // A link to a folder, made by the test's own user, is followed, and the link itself stays a
    // link.
    fs::create_directory(dir_ / "target");
    fs::create_symlink(dir_ / "target", dir_ / "logs");
    EXPECT_EQ(WriteCabrilloFile((dir_ / "logs" / "log.cbr").string(), "QSO"), FileError{});
    EXPECT_EQ(TempDir::ReadFile(dir_ / "target" / "log.cbr"), "QSO");
    EXPECT_TRUE(fs::is_symlink(dir_ / "logs"));
    if (!testing::IsRoot()) GTEST_SKIP() << "a link of another user's needs root";
    const fs::path shared = dir_ / "shared";
    fs::create_directory(shared);
    // World-writable with the sticky bit: the kind of folder where another user's link is refused.
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    fs::create_symlink(dir_ / "target" / "other.cbr", shared / "log.cbr");
    // lchown changes the owner of the link itself, not of its target, to kNobody; this needs root.
    ASSERT_EQ(::lchown((shared / "log.cbr").c_str(), testing::kNobody, testing::kNobody), 0);
    EXPECT_EQ(WriteCabrilloFile((shared / "log.cbr").string(), "QSO").Problem, FileProblem::LinkNotFollowed);
    // other.cbr was never created through the link.
    EXPECT_EQ(Listing(dir_ / "target"), std::vector<std::string>{"log.cbr"});
    EXPECT_EQ(Listing(shared), std::vector<std::string>{"log.cbr"});
}

// On a full disk the old file stands as it was and nothing is left beside
// it; the error says the disk is full.
TEST_F(CabrilloFileTest, AFullDiskLeavesTheOldLogWhole) {
    if (!testing::IsRoot()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    const std::string here = dir_.Path().string();
    // This runs in a child so the new mount namespace and the tmpfs do not reach the test process.
    const int status = testing::RunInChild(
        [&here] {
            // A private namespace, with / made recursively private, keeps the 8 KiB tmpfs mounted
            // over the test folder inside the child. Any failure in this setup skips the test
            // rather than failing it.
            if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("rivek-test", here.c_str(), "tmpfs", 0, "size=8k") != 0 || ::chdir(here.c_str()) != 0) {
                return testing::kChildSkipped;
            }
            TempDir::WriteFile("log.cbr", "the old log");
            std::vector<ContestQso> log;
            // 500 lines of about 80 bytes each are far more than 8 KiB, so the write runs out of
            // space.
            for (int i = 0; i < 500; ++i) log.push_back({kT0, "DL1ABC", "599 001", "599 12"});
            const FileError error =
                WriteCabrilloFile("log.cbr", CabrilloText({ContestStyle::Wpx, "JA1ZZZ", "Rivek", 14025, {}}, log));
            if (error.Problem != FileProblem::System || error.SystemError != ENOSPC) return 1;
            if (TempDir::ReadFile("log.cbr") != "the old log") return 2;
            std::size_t names = 0;
            // Every entry in the folder is counted; one means only log.cbr is there.
            for ([[maybe_unused]] const auto& entry : fs::directory_iterator(".")) ++names;
            return names == 1 ? 0 : 3;
        },
        false);
    if (status == testing::kChildSkipped) GTEST_SKIP() << "no mount namespace for a small tmpfs";
    EXPECT_EQ(status, 0) << "1: not ENOSPC, 2: the old log changed, 3: something left beside it";
}

TEST_F(CabrilloFileTest, AFileIsReadWithinItsLimitAndNeverWaitedFor) {
    ASSERT_EQ(::mkfifo(Path("fifo.cbr").c_str(), 0600), 0);
    fs::create_directory(Path("folder.cbr"));
    TempDir::WriteFile(Path("large.cbr"), "START-OF-LOG: 3.0\r\n");
    // resize_file pads with zero bytes, so the file keeps its header and is one byte over the
    // limit. limit.cbr below sits exactly at the limit and must read.
    fs::resize_file(Path("large.cbr"), kCabrilloReadLimit + 1);
    TempDir::WriteFile(Path("limit.cbr"), "START-OF-LOG: 3.0\r\n");
    fs::resize_file(Path("limit.cbr"), kCabrilloReadLimit);
    // The missing file, the FIFO and the folder all read as Unreadable, and the FIFO must be
    // refused without waiting for a writer.
    const std::pair<std::string, CabrilloProblem> rows[] = {
        {Path("missing.cbr"), CabrilloProblem::Unreadable},
        {Path("fifo.cbr"), CabrilloProblem::Unreadable},
        {Path("folder.cbr"), CabrilloProblem::Unreadable},
        {Path("large.cbr"), CabrilloProblem::TooLarge},
        {Path("limit.cbr"), CabrilloProblem::None},
    };
    for (const auto& [path, expected] : rows) {
        CabrilloProblem problem = CabrilloProblem::None;
        const std::optional<CabrilloFile> file = ReadCabrillo(path, problem);
        EXPECT_EQ(problem, expected) << path;
        // A file comes back exactly when the problem is None.
        EXPECT_EQ(file.has_value(), expected == CabrilloProblem::None) << path;
    }
}

}  // namespace
}  // namespace rivek
