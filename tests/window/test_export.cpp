// SPDX-License-Identifier: GPL-3.0-or-later
// File > Export Practice Audio... on the real window: the files written with
// the window's settings and read back by sox, the drill's own groups left
// alone, a Cancel or a closed window leaving no file, what cannot be
// written told in a box, and spoken answers after each group.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QProcess>
#include <QProgressDialog>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "audio_file/sound_file_writer.h"
#include "material/random_groups.h"
#include "morse/timing.h"
#include "platform/shift_jis.h"
#include "support/shell.h"
#include "tone/band_presets.h"
#include "tone/wave_builder.h"
#include "window/export/export_dialog.h"
#include "window/export/export_summary.h"
#include "window/parts/file_messages.h"
#include "window/export/practice_export.h"
#include "window/preferences/preferences_store.h"
#include "window/preferences/preferences_dialog.h"
#include "window/window_test.h"

namespace rivek {
namespace {

using namespace rivek::testing;
namespace fs = std::filesystem;
using Strings = std::vector<std::string>;
using Samples = std::vector<std::int16_t>;

bool HaveSox() { return std::system("command -v sox >/dev/null 2>&1 && command -v soxi >/dev/null 2>&1") == 0; }

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The samples as sox reads them: 16-bit, native order.
Samples ReadBySox(const fs::path& file) {
    const std::string raw = Shell("sox " + Quoted(file) + " -t raw -e signed-integer -b 16 -L - 2>/dev/null");
    Samples samples(raw.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] = static_cast<std::int16_t>(static_cast<unsigned char>(raw[2 * i]) |
                                               static_cast<unsigned char>(raw[2 * i + 1]) << 8);
    }
    return samples;
}

Strings Listing(const fs::path& folder) {
    Strings names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The groups of an answer key ("1 GROUP" a line, UTF-8), in code page 932.
Strings GroupsOfKey(const std::string& key) {
    Strings groups;
    std::istringstream lines(key);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string prefix = std::to_string(number) + " ";
        EXPECT_TRUE(line.starts_with(prefix)) << line;
        groups.push_back(Utf8ToCp932(line.substr(prefix.size())).value_or("?"));
    }
    return groups;
}

// The audio the groups make, built slowly from the trial's image builder.
Samples AudioOf(const Strings& groups, std::int32_t frequencyHz, std::int32_t speed, const WaveOptions& options,
                bool abbreviated, std::int64_t pauseMs) {
    CodeTable table;
    ResetCodeTable(table);
    SetNumeralMode(table, abbreviated);
    Samples audio;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (i > 0) audio.insert(audio.end(), static_cast<std::size_t>(SamplesOfMilliseconds(pauseMs)), 0);
        TimingList timing;
        StartTiming(timing);
        BuildTiming(timing, table, groups[i]);
        WaveStream image;
        BuildWave(image, timing.Durations(), frequencyHz, speed, options);
        for (std::size_t at = kWaveHeaderBytes; at + 1 < image.size(); at += 2) {
            audio.push_back(static_cast<std::int16_t>(image[at] | image[at + 1] << 8));
        }
    }
    return audio;
}

// A folder that takes no new file, even from root: read-only, and for root
// also immutable where the file system allows it. Undone when it goes.
// For a test whose premise holds only in a process of its own: espeak-ng
// starts once a process, on the data it first finds, so a voice missing
// from the data is seen only where nothing spoke before. Runs the current
// test alone in a child of this program and takes its outcome; returns
// true in the parent, which has nothing more to do, and false in the
// child, which runs the test's body.
bool RanInAProcessOfItsOwn() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name = QString::fromLatin1(test->test_suite_name()) + QLatin1Char('.') + test->name();
    const char* const kAlone = "RIVEK_TEST_ALONE";
    if (qEnvironmentVariable(kAlone) == name) return false;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kAlone), name);
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + name});
    const bool ended = child.waitForFinished(120000);
    if (!ended) child.kill();
    std::cout << child.readAll().toStdString();
    EXPECT_TRUE(ended) << name.toStdString() << " did not end";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << name.toStdString() << " failed in its own process";
    return true;
}

class LockedFolder {
public:
    explicit LockedFolder(fs::path path) : path_(std::move(path)) {
        fs::create_directory(path_);
        fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_exec);
        if (IsRoot()) immutable_ = SetImmutable(true);
    }
    ~LockedFolder() {
        if (immutable_) SetImmutable(false);
        fs::permissions(path_, fs::perms::owner_all);
    }
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;

    // Whether a file can still be made in it (root on a file system
    // without the immutable flag).
    bool TakesFiles() const {
        const fs::path probe = path_ / "probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) return false;
        ::close(fd);
        fs::remove(probe);
        return true;
    }

private:
    static bool IsRoot() { return ::geteuid() == 0; }
    bool SetImmutable(bool on) const {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    fs::path path_;
    bool immutable_ = false;
};

class ExportTest : public WindowTest {
protected:
    fs::path Out(const std::string& name) const { return out_.Path() / name; }

    PracticeExport& Exporter() const { return *form_->findChild<PracticeExport*>(); }

    // File > Export Practice Audio... by its key from the answer field: the
    // choices typed into the dialog, then `act` (by default: Export pressed).
    void Export(int groups, double pauseSeconds, const fs::path& file,
                const std::function<void(ExportDialog&)>& act = PressExport) {
        Reactivate();  // a dialog before may have had the activation
        const OnModal<ExportDialog> inDialog([&](ExportDialog& dialog) {
            auto* groupsField = dialog.findChild<QSpinBox*>("Groups");
            groupsField->selectAll();
            QTest::keyClicks(groupsField, QString::number(groups));
            dialog.findChild<QDoubleSpinBox*>("Pause")->setValue(pauseSeconds);
            auto* fileField = dialog.findChild<QLineEdit*>("File");
            fileField->selectAll();
            QTest::keyClick(fileField, Qt::Key_Delete);
            QTest::keyClicks(fileField, QString::fromStdString(file.string()));
            act(dialog);
        });
        QTest::keyClick(Find<QLineEdit>("Edit1"), Qt::Key_F8);
        EXPECT_TRUE(inDialog.Ran());
    }

    static void PressExport(ExportDialog& dialog) {
        auto* buttons = dialog.findChild<QDialogButtonBox*>("Buttons");
        for (QAbstractButton* button : buttons->buttons()) {
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) QTest::mouseClick(button, Qt::LeftButton);
        }
    }

    // Waits for the export that runs to end; its outcome.
    std::optional<PracticeFilesOutcome> WaitForTheEnd(int timeoutMs = 30'000) {
        QSignalSpy ended(&Exporter(), &PracticeExport::Finished);
        if (!Exporter().Running() && ended.isEmpty()) return std::nullopt;
        if (!ended.wait(timeoutMs)) return std::nullopt;
        return ended.front().front().value<PracticeFilesOutcome>();
    }

    TempDir out_{"rivek-export"};
};

// Three groups at the window's pitch, speed, length, numeral form and the
// preferences' tone: read back by sox, the samples are those the trials'
// image builder makes of the key's groups, with the pause between them.
// The drill's own groups stay those of its seed.
TEST_F(ExportTest, WritesTheWindowsSettingsAndTheKeyAndLeavesTheDrillAlone) {
    if (!HaveSox()) GTEST_SKIP() << "sox is not installed";
    WriteFile("Rivek.dat", "PARIS0\xb1\r\n");
    Open();
    TypeOver(Find<QWidget>("SpinEdit1"), "650");
    TypeOver(Find<QWidget>("SpinEdit2"), "120");
    TypeOver(Find<QWidget>("SpinEdit3"), "4");
    QTest::mouseClick(Find<QCheckBox>("CheckBox1"), Qt::LeftButton, {}, QPoint(5, 8));
    ASSERT_TRUE(form_->NumeralsAbbreviated());
    Preferences soft;
    soft.Wave = {.EffectiveSpeedParis = 60, .RiseTimeMs = 5};
    model_->Replace(soft);

    auto* edit = Find<QLineEdit>("Edit1");
    RandomSource drill(12345);
    ClickInto(edit);
    PressEnter(edit);
    EXPECT_EQ(controller_->SentText(), DrawGroup(controller_->PoolText(), drill, 4));

    struct Case {
        const char* name;
        bool lossless;
    };
    const Case cases[] = {{"practice.wav", true}, {"practice.flac", true}, {"practice.ogg", false},
                          {"practice.mp3", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!SoundFileFormatAvailable(*SoundFileFormatOfPath(c.name))) continue;
        Export(3, 0.5, Out(c.name), [&](ExportDialog& dialog) {
            const QString summary = dialog.findChild<QLabel*>("Summary")->text();
            EXPECT_TRUE(summary.contains("650 Hz, speed 120, Farnsworth 60, rise time 5 ms")) << summary.toStdString();
            EXPECT_TRUE(summary.contains(U("4 characters a group from PARIS0ｱ"))) << summary.toStdString();
            EXPECT_TRUE(summary.contains("Abbreviated numerals"));
            EXPECT_EQ(summary.count('\n'), 2) << "a clean band adds no line: " << summary.toStdString();
            EXPECT_EQ(dialog.findChild<QLabel*>("KeyNote")->text(), "The answer key goes beside it: practice.txt");
            if (c.lossless) SaveScreenshot(dialog.grab().toImage(), "export-dialog");
            PressExport(dialog);
        });
        EXPECT_EQ(WaitForTheEnd(), PracticeFilesOutcome::Written);
        Strings written{c.name, "practice.txt"};
        std::sort(written.begin(), written.end());
        EXPECT_EQ(Listing(out_.Path()), written);

        const Strings groups = GroupsOfKey(TempDir::ReadFile(Out("practice.txt")));
        ASSERT_EQ(groups.size(), 3u);
        for (const std::string& group : groups) {
            EXPECT_EQ(group.size(), 4u);
            EXPECT_EQ(group.find_first_not_of("PARIS0\xb1"), std::string::npos) << group;
        }
        const Samples expected = AudioOf(groups, 650, 120, soft.Wave, true, 500);
        EXPECT_EQ(Shell("soxi -r " + Quoted(Out(c.name))), "11025\n");
        EXPECT_EQ(Shell("soxi -c " + Quoted(Out(c.name))), "1\n");
        if (c.lossless) {
            EXPECT_TRUE(ReadBySox(Out(c.name)) == expected) << "sox reads other samples";
        } else {
            const double seconds = std::stod(Shell("soxi -D " + Quoted(Out(c.name))));
            EXPECT_NEAR(seconds, static_cast<double>(expected.size()) / kSampleRateHz, 0.2);
        }

        QProgressDialog* progress = Exporter().Progress();
        ASSERT_NE(progress, nullptr);
        EXPECT_TRUE(progress->isVisible());
        EXPECT_EQ(progress->value(), progress->maximum());
        EXPECT_TRUE(progress->labelText().startsWith("Written: ")) << progress->labelText().toStdString();
        if (c.lossless) SaveScreenshot(progress->grab().toImage(), "export-written");
        auto* close = progress->findChild<QPushButton*>();
        EXPECT_EQ(close->text(), "Close");
        QTest::mouseClick(close, Qt::LeftButton);
        EXPECT_FALSE(progress->isVisible());
        for (const std::string& name : Listing(out_.Path())) fs::remove(Out(name));

        // The drill goes on with its own groups.
        Reactivate();
        ClickInto(edit);
        PressEnter(edit);
        EXPECT_EQ(controller_->SentText(), DrawGroup(controller_->PoolText(), drill, 4));
    }

    // The band's conditions, which the audio sounds under, follow briefly
    // when they change the sound: a preset by its name, others one by one.
    struct BandCase {
        const char* name;
        BandConditions band;
        const char* line;  // null: no line for the band
        FistSettings fist = {};
    };
    const BandPreset& handKey = *FindBandPreset("hand-key");
    const BandCase bands[] = {
        {"a preset", FindBandPreset("weak-dx")->Conditions, "Band: Weak DX"},
        {"a preset with its fist", handKey.Conditions, "Band: Hand key", handKey.Fist},
        {"a preset's band without its fist", handKey.Conditions, "Band: noise at +20 dB in 500 Hz"},
        {"every condition",
         {.Noise = true, .SnrDb = -5, .BandwidthHz = 250, .QsbRateHz = 0.5, .FadingDepthDb = 12, .FlutterHz = 10,
          .StaticLevel = 3, .OtherStations = 2},
         "Band: noise at -5 dB in 250 Hz, fading 0.5 a second, 12 dB deep, flutter 10 a second, static level 3, "
         "2 other stations, jitter 8 %, dash weight 3.5, bug",
         {.JitterPercent = 8, .DashWeight = 3.5, .Bug = true}},
        {"one other station, no noise", {.OtherStations = 1}, "Band: a 500 Hz filter, 1 other station"},
        {"flutter alone keeps its depth", {.FadingDepthDb = 9, .FlutterHz = 20},
         "Band: a 500 Hz filter, flutter 20 a second, 9 dB deep"},
        {"a fist on a clean band", {}, "Band: dash weight 3.3", {.DashWeight = 3.3}},
        {"a bug alone changes nothing", {}, nullptr, {.Bug = true}},
    };
    int plainWidth = 0;    // the dialog's without a line for the band
    int longestWidth = 0;  // the widest with a line for the band
    for (const BandCase& c : bands) {
        SCOPED_TRACE(c.name);
        Preferences onTheAir = soft;
        onTheAir.Wave.Band = c.band;
        onTheAir.Wave.Fist = c.fist;
        model_->Replace(onTheAir);
        QString summary;
        Export(3, 0.5, Out("band.wav"), [&](ExportDialog& dialog) {
            summary = dialog.findChild<QLabel*>("Summary")->text();
            int& widest = c.line ? longestWidth : plainWidth;
            widest = std::max(widest, dialog.width());
            if (c.line && c.band.StaticLevel > 0) SaveScreenshot(dialog.grab().toImage(), "export-band");
            dialog.reject();
        });
        const QStringList lines = summary.split('\n');
        ASSERT_GE(lines.size(), 3);
        EXPECT_TRUE(lines[0].startsWith("650 Hz, speed 120, Farnsworth 60")) << summary.toStdString();
        if (c.line) {
            ASSERT_EQ(lines.size(), 4) << summary.toStdString();
            EXPECT_EQ(lines[3].toStdString(), c.line);
        } else {
            EXPECT_EQ(lines.size(), 3) << summary.toStdString();
        }
    }
    // The longest line wraps rather than stretch the dialog across the
    // screen.
    EXPECT_LE(longestWidth, plainWidth * 5 / 4) << "without the band " << plainWidth;
    EXPECT_FALSE(Exporter().Running());
    EXPECT_TRUE(Listing(out_.Path()).empty());
}

// The summary counts a group's items in their number: "1 item", never
// "1 items".
TEST(ExportSummaryTest, CountsItemsInTheirNumber) {
    struct Case {
        std::int32_t items;
        const char* line;
    };
    const Case cases[] = {{1, "Words 100, 1 item a group"}, {2, "Words 100, 2 items a group"},
                          {10, "Words 100, 10 items a group"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        PracticeAudioSettings settings;
        settings.GroupLength = c.items;
        const QStringList lines = ExportSummary(CharPool{}, settings, QStringLiteral("Words 100")).split('\n');
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[1].toStdString(), c.line);
    }
}

// A long export stopped part way, by Cancel or by closing Rivek: neither
// the audio nor the key is left, and older files of those names stand.
TEST_F(ExportTest, StoppingPartWayLeavesNoFileBehind) {
    // Ogg Vorbis encodes slowly enough that the stop always comes early.
    const char* name = SoundFileFormatAvailable(SoundFileFormat::OggVorbis) ? "long.ogg" : "long.flac";
    const std::string key = "long.txt";
    for (const bool byClosing : {false, true}) {
        SCOPED_TRACE(byClosing ? "the window closes" : "Cancel");
        TempDir::WriteFile(Out(name), "an older file");
        TempDir::WriteFile(Out(key), "an older key");
        Open();
        TypeOver(Find<QWidget>("SpinEdit2"), "30");
        TypeOver(Find<QWidget>("SpinEdit3"), "15");
        SeenBox replace;
        Export(400, 1.0, Out(name), [&](ExportDialog& dialog) {
            const OnModal<QMessageBox> question([&](QMessageBox& box) { Note(box, replace, QMessageBox::Yes); });
            PressExport(dialog);
        });
        ASSERT_TRUE(replace.seen);
        EXPECT_EQ(replace.text, U("“long.") + QString::fromLatin1(name + 5) + U("” and “long.txt” exist already. Replace them?"));
        ASSERT_TRUE(Exporter().Running());
        QProgressDialog* progress = Exporter().Progress();
        ASSERT_TRUE(progress != nullptr && progress->isVisible());
        // Stopped once it has gone some way: about a tenth, for a picture.
        const int someWay = byClosing ? 1 : progress->maximum() / 10;
        ASSERT_TRUE(QTest::qWaitFor([&] { return progress->value() >= someWay; }, 20'000));
        EXPECT_LT(progress->value(), progress->maximum());
        if (!byClosing) SaveScreenshot(progress->grab().toImage(), "export-progress");

        if (byClosing) {
            // The window and the export go; the thread stops within a block.
            const auto start = std::chrono::steady_clock::now();
            form_->close();
            form_.reset();
            controller_.reset();
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        } else {
            QSignalSpy ended(&Exporter(), &PracticeExport::Finished);
            QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
            ASSERT_TRUE(ended.wait(5000));
            EXPECT_EQ(ended.front().front().value<PracticeFilesOutcome>(), PracticeFilesOutcome::Cancelled);
            EXPECT_FALSE(Exporter().Running());
            form_.reset();
            controller_.reset();
        }
        EXPECT_EQ(Listing(out_.Path()), (Strings{name, key}));
        EXPECT_EQ(TempDir::ReadFile(Out(name)), "an older file");
        EXPECT_EQ(TempDir::ReadFile(Out(key)), "an older key");
    }
}

// A folder that takes no file: the export starts, fails, and says so in a
// box that names the file and the reason; nothing is written.
TEST_F(ExportTest, AFolderThatCannotBeWrittenGivesAMessageAndNoFile) {
    const LockedFolder locked(Out("locked"));
    if (locked.TakesFiles()) GTEST_SKIP() << "this file system lets root write into any folder";
    Open();
    SeenBox seen;
    const OnModal<QMessageBox> box([&](QMessageBox& shown) { Note(shown, seen); });
    Export(3, 1.0, Out("locked") / "practice.wav");
    const std::optional<PracticeFilesOutcome> outcome = WaitForTheEnd();
    EXPECT_EQ(outcome, PracticeFilesOutcome::Failed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.seen; }, 5000));
    EXPECT_EQ(seen.title, "Export Practice Audio");
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    const QString path = QString::fromStdString((Out("locked") / "practice.wav").string());
    EXPECT_TRUE(seen.text.startsWith(U("Rivek could not write “") + path + U("”."))) << seen.text.toStdString();
    EXPECT_TRUE(seen.text.contains("Permission denied") || seen.text.contains("Operation not permitted"))
        << seen.text.toStdString();
    EXPECT_TRUE(fs::is_empty(Out("locked")));
    // The drill goes on.
    Reactivate();
    ClickInto(Find<QLineEdit>("Edit1"));
    PressEnter(Find<QLineEdit>("Edit1"));
    EXPECT_EQ(controller_->Counters().TrialNo, 1);
}

// What can be told before writing is told in the dialog, which stays open
// to mend it; nothing is written.
TEST_F(ExportTest, ChoicesThatCannotWorkAreToldInTheDialog) {
    fs::create_directory(Out("folder.wav"));
    TempDir::WriteFile(Out("kept.wav"), "an older file");
    // Keys that are the audio itself: writing one would replace the other
    // (this export once said "Written" with the key in the audio's place).
    TempDir::WriteFile(Out("linked.wav"), "an older file");
    fs::create_symlink("linked.wav", Out("linked.txt"));
    fs::create_symlink("fresh.wav", Out("fresh.txt"));
    ASSERT_EQ(::mkfifo(Out("pipe.txt").c_str(), 0644), 0);
    struct Case {
        const char* name;
        int groups;
        fs::path file;
        const char* message;
        QMessageBox::StandardButton answer;  // NoButton: a warning, else a question answered so
    };
    const Case cases[] = {
        {"no file", 3, "", "Choose the file to write the practice audio to.", QMessageBox::NoButton},
        {"unknown extension", 3, Out("notes.doc"), "Rivek cannot tell the format from the name “notes.doc”. End the name in ",
         QMessageBox::NoButton},
        {"folder missing", 3, Out("missing") / "practice.wav", "The folder “", QMessageBox::NoButton},
        {"a folder at the path", 3, Out("folder.wav"), "” is not a file that Rivek can write over.", QMessageBox::NoButton},
        {"too long for WAV", 100000, Out("long.wav"), "more than a WAV file holds (27 h 03 min)", QMessageBox::NoButton},
        {"replacing declined", 3, Out("kept.wav"), "“kept.wav” exists already. Replace it?", QMessageBox::No},
        {"the key links to the audio", 3, Out("linked.wav"),
         "The answer key “linked.txt” and the audio “linked.wav” would be the same file", QMessageBox::NoButton},
        {"the key links to the audio still to be made", 3, Out("fresh.wav"),
         "The answer key “fresh.txt” and the audio “fresh.wav” would be the same file", QMessageBox::NoButton},
        {"a FIFO where the key goes", 3, Out("pipe.wav"), "pipe.txt” is not a file that Rivek can write over.",
         QMessageBox::NoButton},
    };
    Open();
    TypeOver(Find<QWidget>("SpinEdit2"), "30");
    TypeOver(Find<QWidget>("SpinEdit3"), "15");
    const Strings before = Listing(out_.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeenBox seen;
        bool stayedOpen = false;
        Export(c.groups, 1.0, c.file, [&](ExportDialog& dialog) {
            const OnModal<QMessageBox> box([&](QMessageBox& shown) { Note(shown, seen, c.answer); });
            PressExport(dialog);
            stayedOpen = dialog.isVisible();
        });
        ASSERT_TRUE(seen.seen);
        EXPECT_TRUE(seen.text.contains(QString::fromUtf8(c.message))) << seen.text.toStdString();
        EXPECT_EQ(seen.icon, c.answer == QMessageBox::NoButton ? QMessageBox::Warning : QMessageBox::Question);
        EXPECT_TRUE(stayedOpen);
        EXPECT_FALSE(Exporter().Running());
        EXPECT_EQ(Listing(out_.Path()), before);
    }
    EXPECT_EQ(TempDir::ReadFile(Out("kept.wav")), "an older file");
    EXPECT_EQ(TempDir::ReadFile(Out("linked.wav")), "an older file");
    EXPECT_TRUE(fs::is_symlink(Out("linked.txt")) && fs::is_symlink(Out("fresh.txt")) && fs::is_fifo(Out("pipe.txt")));
}

// Where the sound lies: spans of samples that are not silent, apart by
// 0.4 s of silence or more.
std::vector<std::pair<std::size_t, std::size_t>> SoundSpans(const Samples& samples) {
    const auto gap = static_cast<std::size_t>(kSampleRateHz * 4 / 10);
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::size_t silent = gap;
    for (std::size_t k = 0; k < samples.size(); ++k) {
        if (samples[k] == 0) {
            ++silent;
            continue;
        }
        if (silent >= gap) spans.emplace_back(k, k);
        spans.back().second = k + 1;
        silent = 0;
    }
    return spans;
}

// Spoken answers, off by default: chosen in the dialog, each group then
// sounds, is spoken and sounds again; the choice is kept in rivek.conf and
// offered again. Off, the audio is as it always was.
TEST_F(ExportTest, SpokenAnswersFollowEachGroupAndTheChoiceIsKept) {
    if (!HaveSox()) GTEST_SKIP() << "sox is not installed";
    WriteFile("Rivek.dat", "KMURES\r\n");
    Open();
    Export(2, 1.0, Out("spoken.wav"), [](ExportDialog& dialog) {
        auto* speak = dialog.findChild<QCheckBox*>("SpeakGroups");
        auto* repeat = dialog.findChild<QCheckBox*>("RepeatGroups");
        EXPECT_FALSE(speak->isChecked());
        EXPECT_FALSE(repeat->isEnabled());
        // Each access key once in the dialog.
        QString keys;
        for (QWidget* widget : dialog.findChildren<QWidget*>()) {
            QString text;
            if (auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
            if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
            const qsizetype at = text.indexOf(u'&');
            if (at >= 0 && at + 1 < text.size() && text[at + 1] != u'&') {
                const QChar key = text[at + 1].toLower();
                EXPECT_FALSE(keys.contains(key)) << text.toStdString();
                keys += key;
            }
        }
        EXPECT_TRUE(keys.contains(u's') && keys.contains(u'd')) << keys.toStdString();
        speak->click();
        EXPECT_TRUE(repeat->isEnabled());
        repeat->click();
        EXPECT_TRUE(repeat->isChecked());
        SaveScreenshot(dialog.grab().toImage(), "export-spoken");
        PressExport(dialog);
    });
    EXPECT_EQ(WaitForTheEnd(), PracticeFilesOutcome::Written);
    const Strings groups = GroupsOfKey(TempDir::ReadFile(Out("spoken.txt")));
    ASSERT_EQ(groups.size(), 2u);
    const Samples spoken = ReadBySox(Out("spoken.wav"));
    const auto spans = SoundSpans(spoken);
    ASSERT_EQ(spans.size(), 6u);
    const Samples plain = AudioOf(groups, 800, 100, {}, false, 1000);
    const auto keys = SoundSpans(plain);
    ASSERT_EQ(keys.size(), 2u);
    const auto part = [](const Samples& samples, std::pair<std::size_t, std::size_t> span) {
        return Samples(samples.begin() + static_cast<std::ptrdiff_t>(span.first),
                       samples.begin() + static_cast<std::ptrdiff_t>(span.second));
    };
    for (std::size_t g = 0; g < 2; ++g) {
        SCOPED_TRACE(groups[g]);
        EXPECT_TRUE(part(spoken, spans[3 * g]) == part(plain, keys[g]));
        EXPECT_TRUE(part(spoken, spans[3 * g + 2]) == part(plain, keys[g]));
        const double speech = static_cast<double>(spans[3 * g + 1].second - spans[3 * g + 1].first) / kSampleRateHz;
        EXPECT_GT(speech, 0.5);  // six letters spelled
        EXPECT_LT(speech, 5.0);
    }
    EXPECT_NE(TempDir::ReadFile(PreferencesStore::DefaultPath().toStdString()).find(
                  "[Export]\nSpokenAnswers=spoken-repeated\n"),
              std::string::npos);
    Exporter().Progress()->hide();

    // Offered again; turned off, the audio is the plain one.
    Export(2, 1.0, Out("plain.wav"), [](ExportDialog& dialog) {
        auto* speak = dialog.findChild<QCheckBox*>("SpeakGroups");
        EXPECT_TRUE(speak->isChecked());
        EXPECT_TRUE(dialog.findChild<QCheckBox*>("RepeatGroups")->isChecked());
        speak->setChecked(false);
        PressExport(dialog);
    });
    EXPECT_EQ(WaitForTheEnd(), PracticeFilesOutcome::Written);
    EXPECT_TRUE(ReadBySox(Out("plain.wav")) == AudioOf(GroupsOfKey(TempDir::ReadFile(Out("plain.txt"))), 800, 100, {},
                                                       false, 1000));
    EXPECT_EQ(PreferencesStore().LoadSpokenAnswers(), SpokenAnswers::Off);
}

// espeak-ng's data with the English voice only (ESPEAK_DATA_PATH, read
// when a process first speaks, so the test runs in one of its own): kana
// groups are refused in the dialog, in words, and nothing is written.
TEST_F(ExportTest, AMissingVoiceIsToldInTheDialog) {
    if (RanInAProcessOfItsOwn()) return;
    const fs::path system = "/usr/lib/x86_64-linux-gnu/espeak-ng-data";
    if (!fs::exists(system / "en_dict")) GTEST_SKIP() << "espeak-ng-data is not where Debian keeps it";
    const TempDir data("rivek-espeak");
    const fs::path english = data.Path() / "espeak-ng-data";
    fs::create_directories(english / "lang" / "gmw");
    for (const char* file : {"phondata", "phonindex", "phontab", "intonations", "en_dict"}) {
        fs::copy_file(system / file, english / file);
    }
    fs::copy_file(system / "lang" / "gmw" / "en", english / "lang" / "gmw" / "en");
    qputenv("ESPEAK_DATA_PATH", data.Path().c_str());
    WriteFile("Rivek.dat", "\xb1\xb2\xb3\r\n");
    Open();
    SeenBox seen;
    bool stayedOpen = false;
    Export(2, 1.0, Out("kana.wav"), [&](ExportDialog& dialog) {
        dialog.findChild<QCheckBox*>("SpeakGroups")->setChecked(true);
        const OnModal<QMessageBox> box([&](QMessageBox& shown) { Note(shown, seen); });
        PressExport(dialog);
        stayedOpen = dialog.isVisible();
        dialog.reject();
    });
    qunsetenv("ESPEAK_DATA_PATH");
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.text.toStdString(), "Rivek cannot speak the groups: espeak-ng has no Japanese voice. Debian's package "
                         "espeak-ng-data holds it.");
    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(Exporter().Running());
    EXPECT_TRUE(Listing(out_.Path()).empty());
}

TEST_F(ExportTest, AnEmptyPoolIsToldBeforeTheDialog) {
    WriteFile("Rivek.dat", "/=+\r\n");
    Open();
    SeenBox seen;
    const OnModal<QMessageBox> box([&](QMessageBox& shown) { Note(shown, seen); });
    QTest::keyClick(Find<QLineEdit>("Edit1"), Qt::Key_F8);
    ASSERT_TRUE(seen.seen);
    EXPECT_TRUE(seen.text.startsWith("There is no character to send")) << seen.text.toStdString();
    EXPECT_FALSE(Exporter().Running());
}

// Browse... offers only the formats the sound file library here writes, and
// a name typed without an extension gets the chosen format's.
TEST_F(ExportTest, BrowseOffersOnlyTheFormatsThisSystemWrites) {
    QStringList available;
    for (const auto& [format, filter] : {std::pair{SoundFileFormat::Mp3, "MP3 (*.mp3)"},
                                         std::pair{SoundFileFormat::OggVorbis, "Ogg Vorbis (*.ogg *.oga)"},
                                         std::pair{SoundFileFormat::Flac, "FLAC (*.flac)"},
                                         std::pair{SoundFileFormat::Wav, "WAV (*.wav)"}}) {
        if (SoundFileFormatAvailable(format)) available << filter;
    }
    ASSERT_FALSE(available.isEmpty());
    EXPECT_EQ(ExportDialog::FileFilter(), available.join(";;"));
    Open();
    QString chosen;
    Export(3, 1.0, Out("first.wav"), [&](ExportDialog& dialog) {
        const OnModal<QFileDialog> save([&](QFileDialog& files) {
            EXPECT_EQ(files.nameFilters(), available);
            files.selectNameFilter(available.back());
            // The name typed into the dialog's own field, as the user does:
            // selectFile() leaves that field alone once it has the focus,
            // which it takes at some moment after the dialog shows.
            auto* name = files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(QString::fromStdString(Out("mine").string()));
            static_cast<QDialog&>(files).accept();  // as its Save button does
        });
        QTest::mouseClick(dialog.findChild<QPushButton*>("Browse"), Qt::LeftButton);
        chosen = dialog.findChild<QLineEdit*>("File")->text();
        EXPECT_EQ(dialog.findChild<QLabel*>("KeyNote")->text(), "The answer key goes beside it: mine.txt");
        dialog.reject();
    });
    const QString extension = available.back().section(u'*', 1, 1).section(u' ', 0, 0).remove(u')');
    EXPECT_EQ(chosen, QString::fromStdString(Out("mine").string()) + extension);
    EXPECT_TRUE(fs::is_empty(out_.Path()));
}

// The two keys open their dialogs from every control of the window, the
// fields that refuse letters included; the fields keep what they show.
TEST_F(ExportTest, TheShortcutsWorkFromEveryControl) {
    Open();
    for (const char* name : {"Edit1", "SpinEdit1", "SpinEdit3", "Button1", "CheckBox1", "RichEdit1"}) {
        SCOPED_TRACE(name);
        Reactivate();
        QWidget* control = Find<QWidget>(name);
        control->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Focused() == control || Focused()->parentWidget() == control; }));
        {
            const OnModal<PreferencesDialog> preferences([](PreferencesDialog& dialog) { dialog.reject(); });
            QTest::keyClick(Focused(), Qt::Key_Comma, Qt::ControlModifier);
            EXPECT_TRUE(preferences.Ran());
        }
        Reactivate();
        {
            const OnModal<ExportDialog> exportDialog([](ExportDialog& dialog) { dialog.reject(); });
            QTest::keyClick(Focused(), Qt::Key_F8);
            EXPECT_TRUE(exportDialog.Ran());
        }
    }
    EXPECT_EQ(Text("SpinEdit1"), "800");
    EXPECT_EQ(Text("SpinEdit3"), "8");
    EXPECT_EQ(beeps_, 0);
    EXPECT_EQ(sound_.Plays(), 0);
}

TEST(ExportDialogTest, TheKeyLiesBesideTheAudio) {
    struct Case {
        const char* audio;
        const char* key;
    };
    const Case cases[] = {
        {"/home/u/practice.mp3", "/home/u/practice.txt"},
        {"/home/u/lesson.5.ogg", "/home/u/lesson.5.txt"},
        {"/home/u.d/practice", "/home/u.d/practice.txt"},
        {"relative.flac", "relative.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.audio);
        EXPECT_EQ(ExportDialog::KeyPathFor(c.audio), c.key);
    }
    EXPECT_TRUE(SoundFileFormatAvailable(*SoundFileFormatOfPath(ExportDialog::DefaultFileName().toStdString())));
}

// The audio's length as the dialog and its messages say it, in English.
TEST(ExportTextTest, DurationCutsToTheUnitsThatMatter) {
    struct Case {
        const char* name;
        std::int64_t seconds;
        std::int64_t extraSamples;  // less than a second more
        const char* text;
    };
    const Case cases[] = {
        {"nothing", 0, 0, "0 s"},
        {"under a second", 0, kSampleRateHz - 1, "0 s"},
        {"seconds", 14, 5, "14 s"},
        {"a minute", 60, 0, "1 min 0 s"},
        {"minutes and seconds", 12 * 60 + 30, 0, "12 min 30 s"},
        {"an hour", 3600, 0, "1 h 00 min"},
        {"hours and minutes, seconds cut", 3600 + 2 * 60 + 59, 0, "1 h 02 min"},
        {"a WAV file's most", 27 * 3600 + 3 * 60 + 5, 0, "27 h 03 min"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DurationText(c.seconds * kSampleRateHz + c.extraSamples), c.text);
    }
}

// A reason from the file layer becomes a sentence of its own, with the
// system's words for a system error.
TEST(ExportTextTest, ReasonsReadAsSentences) {
    EXPECT_EQ(ReasonSentence(FileErrorReason({FileProblem::NoFolder, 0})), "Folder does not exist.");
    EXPECT_EQ(ReasonSentence(FileErrorReason({FileProblem::System, ENOSPC})), "No space left on device.");
    EXPECT_EQ(ReasonSentence(SoundFileErrorReason({SoundFileProblem::Encoder, {}, {}})),
              "The sound file library could not encode the audio.");
    EXPECT_EQ(ReasonSentence(SoundFileErrorReason({SoundFileProblem::Failed, {}, {}})),
              "The file could not be written.");
}

}  // namespace
}  // namespace rivek
