// SPDX-License-Identifier: GPL-3.0-or-later
// The CQ zones of cty.dat: whole calls before prefixes, the longest prefix,
// the overrides, calls with '/', damaged records passed over, and the
// file read only within its limit; the series' zones without it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "contest/cq_zones.h"
#include "material/callsign_generator.h"
#include "platform/random_source.h"
#include "support/temp_dir.h"

namespace rivek {
namespace {

using testing::TempDir;

// Records in cty.dat's layout, written for the test (the zones as the CQ
// zone map has them).
constexpr std::string_view kSample =
    "Fed. Rep. of Germany:     14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:\n"
    "    DA,DB,DC,DD,DF,DG,DH,DJ,DK,DL,DM,DN,DO,DP,DQ,DR;\n"
    "United States:            05:  08:  NA:   37.53:    91.67:     5.0:  K:\n"
    "    AA,K,N,W,K6(3)[6],W6(3)[6],KH6(31),=K2KW(3)[6],=W1AW/7(4);\n"
    "Damaged record without its zone:   xx:  8:  NA:   1:  1:  1:  ZZ:\n"
    "    ZZ;\n"
    "Japan:                    25:  45:  AS:   36.40:  -138.38:    -9.0:  JA:\n"
    "    7J,7K,7L,7M,7N,8J,8K,8L,8M,8N,JA,JB,JC,JD,JE,JF,JG,JH,JI,JJ,JK,JL,JM,JN,JO,JP,JQ,\n"
    "    JR,JS,JD1<27.10/-142.20>{OC}~-10~,TOOLONGALIASTHATNOONEHAS,J$;\n"
    "France:                   14:  27:  EU:   46.00:    -2.00:    -1.0:  F:\n"
    "    F,TM,=TM0X(15);\n"
    "Cut off:                  14:  27:  EU";

TEST(CqZonesTest, ZonesComeFromTheRecordsAndTheirOverrides) {
    const CqZones zones = ParseCqZones(kSample);
    struct Row {
        const char* call;
        std::int32_t zone;
    };
    const Row rows[] = {
        {"DL1ABC", 14}, {"DA0XX", 14},   {"K1ZZ", 5},   {"K6ABC", 3},  {"KH6XX", 31},  {"KH7XX", 5},
        {"K2KW", 3},    {"K2KWA", 5},    {"W1AW/7", 4}, {"JA1ZZZ", 25}, {"7K3ABC", 25}, {"JD1ABC", 25},
        {"F5VHJ", 14},  {"TM0X", 15},    {"TM1X", 14},  {"ZZ1ZZ", 0},  {"XX1XX", 0},   {"", 0},
        {"JT1BV", 0},  // "J$" is no alias
        // A call from abroad is of the country before its '/'; a portable
        // one of its own.
        {"F/DL1ABC", 14}, {"K6/DL1ABC", 3}, {"DL1ABC/P", 14}, {"JA1ZZZ/1", 25}, {"/", 0},
    };
    for (const Row& row : rows) EXPECT_EQ(zones.ZoneOf(row.call), row.zone) << row.call;
}

TEST(CqZonesTest, AFileIsReadWithinItsLimit) {
    const TempDir dir;
    TempDir::WriteFile(dir / "cty.dat", kSample);
    const std::shared_ptr<const CqZones> read = ReadCqZones((dir / "cty.dat").string());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->ZoneOf("DL1ABC"), 14);
    struct Row {
        const char* name;
        std::string path;
    };
    TempDir::WriteFile(dir / "empty.dat", "");
    TempDir::WriteFile(dir / "nothing.dat", "no record here; nor here\n");
    std::filesystem::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // One byte beyond the limit, the most of it a hole.
    TempDir::WriteFile(dir / "large.dat", kSample);
    std::filesystem::resize_file(dir / "large.dat", kCtyDatReadLimit + 1);
    const Row rows[] = {{"no file", (dir / "missing.dat").string()},
                        {"an empty file", (dir / "empty.dat").string()},
                        {"a file of no record", (dir / "nothing.dat").string()},
                        {"a folder", (dir / "folder").string()},
                        {"a FIFO, which is never waited for", (dir / "fifo").string()},
                        {"a file beyond the limit", (dir / "large.dat").string()}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ReadCqZones(row.path), nullptr);
        // Without the file, the series' zones.
        const std::shared_ptr<const CqZones> zones = ContestCqZones(row.path);
        ASSERT_NE(zones, nullptr);
        EXPECT_EQ(zones->ZoneOf("JA1ZZZ"), 25);
    }
}

// Every made-up call has a zone without cty.dat.
TEST(CqZonesTest, EveryMadeUpCallHasAZone) {
    const std::shared_ptr<const CqZones> zones = SeriesCqZones();
    RandomSource random(5);
    for (int i = 0; i < 5000; ++i) {
        const std::string call = GenerateCall(random);
        const std::int32_t zone = zones->ZoneOf(call);
        EXPECT_GE(zone, 1) << call;
        EXPECT_LE(zone, 40) << call;
    }
    EXPECT_EQ(zones->ZoneOf("DL1ABC"), 14);
    EXPECT_EQ(zones->ZoneOf("VK2IA"), 30);
    EXPECT_EQ(zones->ZoneOf("2E0ABC"), 14);
}

// Debian's cty.dat, where hamradio-files is installed.
TEST(CqZonesTest, DebiansCountryFileReads) {
    const std::shared_ptr<const CqZones> zones = ReadCqZones(kCtyDatPath);
    if (!zones) GTEST_SKIP() << kCtyDatPath << " is not installed";
    EXPECT_GT(zones->Size(), 1000u);
    EXPECT_EQ(zones->ZoneOf("DL1ABC"), 14);
    EXPECT_EQ(zones->ZoneOf("JA1ZZZ"), 25);
    EXPECT_EQ(zones->ZoneOf("VK2IA"), 30);
    EXPECT_EQ(zones->ZoneOf("W6ABC"), 3);
}

}  // namespace
}  // namespace rivek
