// SPDX-License-Identifier: GPL-3.0-or-later
// Callsigns: the calls of a MASTER.SCP (a small one written here, and
// Debian's, which the test packages install), the generator that stands in
// without it, the portable forms, the Koch lesson's filter and the seed.
#include "material/callsigns.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "material/callsign_generator.h"
#include "material_test_support.h"
#include "support/temp_dir.h"

namespace rivek {
namespace {

using testing::MadeBy;
using testing::ProblemOf;
using testing::SpaceSplit;
using testing::Table;
using testing::TempDir;

// Copies the list item by item through its index so that whole lists can be compared with
// EXPECT_EQ.
std::vector<std::string> AllOf(const ItemList& list) {
    std::vector<std::string> items;
    for (std::size_t i = 0; i < list.Size(); ++i) items.emplace_back(list[i]);
    return items;
}

// Keeps every (done, total) pair it is given, so a test can check that a load reported and where
// it ended.
class RecordingProgress final : public ProgressReporter {
public:
    void Report(std::int64_t done, std::int64_t total) override { reports.push_back({done, total}); }
    std::vector<std::pair<std::int64_t, std::int64_t>> reports;
};

TEST(CallListTest, ReadsTheCallsOfAListAndPassesOverTheRest) {
    TempDir dir;
    // CRLF line ends and '#' lines: dl1abc comes back upper-cased and JA1XYZ without its spaces,
    // while the blank line, AB, a sixteen-character call, QRZ?, ABCDE, 12345 and the call holding
    // UTF-8 bytes are all passed over.
    TempDir::WriteFile(dir / "MASTER.SCP",
                       "#\r\n# Release 2023.05.02.00\r\n#\r\n"
                       "1N7N\r\n2E0ACE\r\ndl1abc\r\n  JA1XYZ  \r\n"
                       "\r\nAB\r\nTOOLONGCALLSIGN1\r\nQRZ?\r\nABCDE\r\n12345\r\nG3ABC/P\r\nVE3\xc3\xa9X\r\nK1A\r\n");
    RecordingProgress progress;
    const std::shared_ptr<const ItemList> calls = LoadCallList((dir / "MASTER.SCP").string(), {&progress, {}});
    ASSERT_TRUE(calls);
    EXPECT_EQ(AllOf(*calls),
              (std::vector<std::string>{"1N7N", "2E0ACE", "DL1ABC", "JA1XYZ", "G3ABC/P", "K1A"}));
    ASSERT_FALSE(progress.reports.empty());
    // The last report has done equal to total, so the load reached the end of the file.
    EXPECT_EQ(progress.reports.back().first, progress.reports.back().second);

    TempDir::WriteFile(dir / "empty.scp", "# nothing\n");
    // A file of comments alone gives a null list, just as a missing path or a folder does.
    EXPECT_FALSE(LoadCallList((dir / "empty.scp").string()));
    EXPECT_FALSE(LoadCallList((dir / "absent.scp").string()));
    EXPECT_FALSE(LoadCallList(dir.Path().string()));  // a folder
    // Creating the named pipe must succeed first, or the check after it would prove nothing.
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(LoadCallList((dir / "fifo").string()));  // refused at once, no wait for a writer
}

TEST(CallListTest, AStoppedLoadEndsEarlyWithNothing) {
    TempDir dir;
    std::string big;
    // The 40,000 lines hold only ten distinct calls, such as DL3ABC. The stop is requested before
    // the load starts, so the loader must see it before its first report.
    for (int i = 0; i < 40'000; ++i) big += "DL" + std::to_string(i % 10) + "ABC\n";
    TempDir::WriteFile(dir / "big.scp", big);
    std::stop_source stop;
    stop.request_stop();
    RecordingProgress progress;
    EXPECT_FALSE(LoadCallList((dir / "big.scp").string(), {&progress, stop.get_token()}));
    EXPECT_TRUE(progress.reports.empty());
}

TEST(CallListTest, DebiansMasterScpIsReadWhole) {
    // The path is where the system package puts the file, so the test is skipped on machines
    // without it.
    if (!std::filesystem::exists(kMasterScpPath)) GTEST_SKIP() << "hamradio-files is not installed";
    const std::shared_ptr<const ItemList> calls = LoadCallList(kMasterScpPath);
    ASSERT_TRUE(calls);
    EXPECT_GT(calls->Size(), 50'000u);
    // Calls are sampled every 97th rather than all checked. Each must be 3 to 15 characters of
    // capitals, digits and '/'.
    const std::regex call("[A-Z0-9/]{3,15}");
    for (std::size_t i = 0; i < calls->Size(); i += 97) {
        EXPECT_TRUE(std::regex_match(std::string((*calls)[i]), call)) << (*calls)[i];
    }
    // The kind given the same path must hold a list just as long as the one loaded directly.
    const std::unique_ptr<Material> callsigns = MadeBy(CallsignsKind(kMasterScpPath), "");
    EXPECT_EQ(dynamic_cast<const Callsigns&>(*callsigns).Calls().Size(), calls->Size());
}

TEST(CallsignGeneratorTest, MakesCallsOfPrefixDigitAndSuffix) {
    RandomSource random(5);
    const std::regex call("[A-Z0-9][A-Z0-9]?[0-9][A-Z]{1,3}");
    std::set<char> firsts;
    std::set<std::size_t> suffixes;
    for (int i = 0; i < 2000; ++i) {
        const std::string made = GenerateCall(random);
        ASSERT_TRUE(std::regex_match(made, call)) << made;
        firsts.insert(made[0]);
        // Suffix length is the count after the last digit: for DL5XY the last digit is at 2, so 5
        // - 2 - 1 = 2.
        const std::size_t letters = made.size() - made.find_last_of("0123456789") - 1;
        suffixes.insert(letters);
    }
    EXPECT_GE(firsts.size(), 20u);
    EXPECT_EQ(suffixes, (std::set<std::size_t>{1, 2, 3}));
    // The list without MASTER.SCP: the same calls everywhere.
    EXPECT_EQ(AllOf(*GeneratedCallList(50)), AllOf(*GeneratedCallList(50)));
    EXPECT_EQ(GeneratedCallList()->Size(), kGeneratedCalls);
    RandomSource prefixes(6);
    for (int i = 0; i < 200; ++i) {
        const std::string prefix = GeneratePrefix(prefixes);
        EXPECT_TRUE(std::regex_match(prefix, std::regex("[A-Z0-9][A-Z0-9]?[0-9]?"))) << prefix;
    }
}

TEST(CallsignsTest, WithoutTheListTheGeneratorStandsIn) {
    TempDir dir;
    // An empty path and a path that does not exist both fall back to the generated list.
    for (const std::string& path : {std::string(), (dir / "absent").string()}) {
        SCOPED_TRACE(path);
        const std::unique_ptr<Material> callsigns = MadeBy(CallsignsKind(path), "");
        EXPECT_EQ(AllOf(dynamic_cast<const Callsigns&>(*callsigns).Calls()), AllOf(*GeneratedCallList()));
        EXPECT_EQ(callsigns->Id().Text(), "callsigns:");
        EXPECT_TRUE(callsigns->SendsWords());
    }
    // The only choices are empty and "portable"; any other text is BadChoice.
    EXPECT_EQ(ProblemOf(CallsignsKind(""), "qrp"), MaterialProblem::BadChoice);
    EXPECT_EQ(MadeBy(CallsignsKind(""), "portable")->Id().Text(), "callsigns:portable");
}

class CallsignsDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The first twelve calls use only K, M, U, R, E, S and digits, for the lesson test. The
        // 200 DL and JA lines repeat ten calls each and hold letters outside it, and G3ABC/P
        // brings a slash of the list's own.
        std::string list = "# calls\n";
        for (const char* call : {"KM1KM", "MK2MKR", "RE3ES", "ES4SEK", "SE5KEM", "KE6MER", "ME7RK", "RS8KE",
                                 "SK9RE", "EM1SS", "MR2EK", "UK3EM"}) {
            list += std::string(call) + "\n";
        }
        for (int i = 0; i < 100; ++i) list += "DL" + std::to_string(i % 10) + "ABC\nJA" + std::to_string(i % 10) + "XYZ\n";
        list += "G3ABC/P\n";
        TempDir::WriteFile(dir_ / "calls.scp", list);
    }
    std::string Path() const { return (dir_ / "calls.scp").string(); }

    TempDir dir_;
};

TEST_F(CallsignsDrawTest, ASeedGivesTheSameCallsAndAListsFormNeedsTheSlash) {
    const MaterialKind kind = CallsignsKind(Path());
    const std::unique_ptr<Material> first = MadeBy(kind, "");
    const std::unique_ptr<Material> second = MadeBy(kind, "");
    const CodeTable extended = Table(true);
    // Runs once with no table and once with the extended table, which can sound '/'.
    for (const CodeTable* table : {static_cast<const CodeTable*>(nullptr), &extended}) {
        RandomSource a(21);
        RandomSource b(21);
        DrawRequest request;
        request.Count = 5;
        request.Codes = table;
        bool slash = false;
        for (int trial = 0; trial < 300; ++trial) {
            const std::string text = first->Next(a, request);
            EXPECT_EQ(second->Next(b, request), text);
            EXPECT_EQ(SpaceSplit(text).size(), 5u);
            slash = slash || text.find('/') != std::string::npos;
        }
        // The slash of G3ABC/P shows up only when the table can sound it.
        EXPECT_EQ(slash, table != nullptr);
    }
}

TEST_F(CallsignsDrawTest, KeepsToTheKochLesson) {
    const std::unique_ptr<Material> callsigns = MadeBy(CallsignsKind(Path()), "");
    RandomSource random(2);
    DrawRequest request;
    request.Count = 5;
    request.Lesson = "KMURES0123456789";
    std::set<std::string> drawn;
    for (int trial = 0; trial < 100; ++trial) {
        for (const std::string& call : SpaceSplit(callsigns->Next(random, request))) {
            EXPECT_EQ(call.find_first_not_of(request.Lesson), std::string::npos) << call;
            drawn.insert(call);
        }
    }
    // All twelve lesson calls are drawn and nothing else, so the filter neither drops nor adds
    // calls.
    EXPECT_EQ(drawn.size(), 12u);
}

TEST_F(CallsignsDrawTest, PortableFormsComeWithTheSlashAboutOneCallInFour) {
    const std::unique_ptr<Material> callsigns = MadeBy(CallsignsKind(Path()), "portable");
    const CodeTable extended = Table(true);
    RandomSource random(8);
    DrawRequest request;
    request.Count = 1;
    request.Codes = &extended;
    std::map<std::string, int> forms;
    const int draws = 4000;
    for (int i = 0; i < draws; ++i) {
        const std::string call = callsigns->Next(random, request);
        const std::size_t slash = call.find('/');
        // G3ABC/P carries its own slash from the list, so it counts as no portable form.
        if (call == "G3ABC/P") continue;  // the list's own
        if (slash == std::string::npos) {
            ++forms["plain"];
        } else if (slash + 1 < call.size() && std::isdigit(static_cast<unsigned char>(call.back())) == 0 &&
                   (call.ends_with("/P") || call.ends_with("/QRP") || call.ends_with("/MM") || call.ends_with("/M"))) {
            ++forms[call.substr(slash)];
        } else {
            ++forms["prefix/"];
            EXPECT_TRUE(std::regex_match(call.substr(0, slash), std::regex("[A-Z0-9][A-Z0-9]?[0-9]?"))) << call;
        }
    }
    // Plain calls are expected three times in four, and each of the five portable forms one time
    // in twenty (200 of 4000, give or take 60).
    EXPECT_NEAR(forms["plain"] / static_cast<double>(draws), 0.75, 0.03);
    for (const char* form : {"/P", "/QRP", "/MM", "/M", "prefix/"}) {
        EXPECT_NEAR(forms[form] / static_cast<double>(draws), 0.05, 0.015) << form;
    }
    // Without '/' in the table every call is plain.
    request.Codes = nullptr;
    // Without a table '/' cannot be sounded, so neither portable forms nor G3ABC/P may come.
    for (int i = 0; i < 500; ++i) EXPECT_EQ(callsigns->Next(random, request).find('/'), std::string::npos);
}

}  // namespace
}  // namespace rivek
