// SPDX-License-Identifier: GPL-3.0-or-later
// The preferences: their file in the user's configuration folder, File >
// Preferences... driven on the real window, the next group's image, the
// volume, and the values after a restart.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDialogButtonBox>
#include <QMenuBar>
#include <QPainter>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "dark_palette.h"
#include "morse/timing.h"
#include "support/child_process.h"
#include "tone/band_presets.h"
#include "tone/wave_builder.h"
#include "window/preferences/preferences_dialog.h"
#include "window/main_form/static_text.h"
#include "window/window_test.h"

namespace rivek {
namespace {

using namespace rivek::testing;
namespace fs = std::filesystem;
using testing::IsRoot;
using testing::kNobody;

// The image of `group` built on its own, at the window's starting pitch and
// speed, with the options.
WaveStream ImageOf(const std::string& group, const WaveOptions& options) {
    CodeTable table;
    ResetCodeTable(table);
    TimingList timing;
    StartTiming(timing);
    BuildTiming(timing, table, group);
    WaveStream image;
    BuildWave(image, timing.Durations(), 800, 100, options);
    return image;
}

// ---- The file -------------------------------------------------------------

class PreferencesStoreTest : public ::testing::Test {
protected:
    fs::path File() const { return home_.ConfigHome() / "rivek" / "rivek.conf"; }

    TempWorkingDir workDir_;
    TempHome home_;
};

TEST_F(PreferencesStoreTest, KeepsThePreferencesInTheUsersConfigFolder) {
    const PreferencesStore store;
    EXPECT_EQ(fs::path(store.Path().toStdString()), File());
    EXPECT_EQ(store.Load(), Preferences{});  // no file yet: the defaults
    EXPECT_FALSE(fs::exists(File()));
    // The defaults give no line to the options of drills beyond the design.
    ASSERT_TRUE(store.Save(Preferences{}));
    EXPECT_EQ(TempDir::ReadFile(File()).find("SingleCharacter"), std::string::npos);

    Preferences changed;
    changed.Wave = {.EffectiveSpeedParis = 60, .RiseTimeMs = 5};
    changed.VolumePercent = 35;
    changed.PauseAfterAnswer = true;
    changed.RecordHistory = false;
    changed.WeakCharacters = true;
    // A text's path may hold any bytes: a comma, a quote, a line end, a
    // byte that is no UTF-8.
    changed.Material = MaterialId::FromText("text:/home/a b,c/\"x\"\n\xff.txt");
    changed.MaterialPosition = "1234;5";
    changed.Session = {SessionKind::Minutes, 15};
    changed.EnglishLabels = true;
    changed.ExtendedSigns = true;
    changed.InternationalBrackets = true;
    changed.MaterialChoices = {{"words", "500"}, {"qso", "contest,cut"}};
    changed.SingleCharacterPauseMs = 0;
    changed.SingleCharacterLimitMs = 1500;
    ASSERT_TRUE(store.Save(changed));
    EXPECT_EQ(PreferencesStore().Load(), changed);
    const std::string text = TempDir::ReadFile(File());
    for (const char* line : {"[Sound]", "EffectiveSpeed=60", "RiseTimeMs=5", "VolumePercent=35", "[Practice]",
                             "PauseAfterAnswer=true", "RecordHistory=false", "WeakCharacters=true",
                             "Material=text:/home/a%20b%2Cc/%22x%22%0A%FF.txt", "MaterialPosition=1234%3B5",
                             "SessionLength=minutes:15", "ExtendedSigns=true", "InternationalBrackets=true",
                             "SingleCharacterPauseMs=0", "SingleCharacterLimitMs=1500", "[MaterialChoices]", "words=500",
                             "qso=contest%2Ccut", "[Window]", "EnglishLabels=true"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    }
    // "Rivek.ini" is not the preferences' file.
    EXPECT_FALSE(fs::exists("Rivek.ini"));

    ASSERT_TRUE(store.Save(Preferences{}));
    EXPECT_EQ(store.Load(), Preferences{});
}

// The band's conditions go to their own section and come back exactly,
// decimals and all; values out of range or unreadable are limited or
// fall back to their defaults, as the other keys'.
TEST_F(PreferencesStoreTest, TheBandsConditionsSurviveARestart) {
    const PreferencesStore store;
    Preferences onTheAir;
    onTheAir.Wave.Band = {.Noise = true, .SnrDb = -2.5, .BandwidthHz = 250, .QsbRateHz = 0.15,
                          .FadingDepthDb = 12, .FlutterHz = 7.5, .StaticLevel = 4, .OtherStations = 2};
    onTheAir.Wave.Fist = {.JitterPercent = 12.5, .DashWeight = 3.7, .Bug = true};
    ASSERT_TRUE(store.Save(onTheAir));
    EXPECT_EQ(PreferencesStore().Load(), onTheAir);
    const QSettings settings(QString::fromStdString(File().string()), QSettings::IniFormat);
    EXPECT_TRUE(settings.value("Band/Noise").toBool());
    EXPECT_EQ(settings.value("Band/SignalToNoiseDb").toDouble(), -2.5);
    EXPECT_EQ(settings.value("Band/FadingRate").toDouble(), 0.15);
    EXPECT_EQ(settings.value("Band/DashWeight").toDouble(), 3.7);

    struct Case {
        const char* name;
        const char* file;
        BandConditions expected;
        FistSettings fist = {};
    };
    const Case cases[] = {
        {"out of range", "[Band]\nSignalToNoiseDb=99\nBandwidthHz=3000\nFadingRate=0.001\nStatic=12\nDashWeight=9\n",
         {.SnrDb = 30, .BandwidthHz = 2400, .QsbRateHz = 0.05, .StaticLevel = 10}, {.DashWeight = 4.5}},
        {"not numbers", "[Band]\nSignalToNoiseDb=nan\nFadingRate=inf\nJitterPercent=1e1\nDashWeight=3,5\n", {}},
        {"in another section", "[Sound]\nNoise=true\nOtherStations=3\nJitterPercent=5\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir::WriteFile(File(), c.file);
        const Preferences loaded = PreferencesStore().Load();
        EXPECT_EQ(loaded.Wave.Band, c.expected);
        EXPECT_EQ(loaded.Wave.Fist, c.fist);
    }
}

// A file as the version before the settings' rows wrote it, byte for
// byte, with the sound and the band away from their defaults: it loads to
// the same preferences, and saving them again writes it as it was.
TEST_F(PreferencesStoreTest, AFileOfTheLastVersionLoadsAndSavesAsItWas) {
    const std::string written =
        "[Sound]\n"
        "EffectiveSpeed=60\n"
        "RiseTimeMs=5\n"
        "VolumePercent=35\n"
        "\n"
        "[Practice]\n"
        "PauseAfterAnswer=false\n"
        "RecordHistory=true\n"
        "WeakCharacters=false\n"
        "Material=\n"
        "MaterialPosition=\n"
        "SessionLength=endless\n"
        "ExtendedSigns=false\n"
        "InternationalBrackets=false\n"
        "\n"
        "[Window]\n"
        "EnglishLabels=false\n"
        "\n"
        "[Band]\n"
        "Noise=true\n"
        "SignalToNoiseDb=-2.5\n"
        "BandwidthHz=250\n"
        "FadingRate=0.15\n"
        "FadingDepthDb=12.5\n"
        "FlutterRate=7\n"
        "Static=4\n"
        "OtherStations=2\n"
        "JitterPercent=7.5\n"
        "DashWeight=3.4\n"
        "Bug=true\n";
    Preferences expected;
    expected.Wave.EffectiveSpeedParis = 60;
    expected.Wave.RiseTimeMs = 5;
    expected.VolumePercent = 35;
    expected.Wave.Band = {.Noise = true, .SnrDb = -2.5, .BandwidthHz = 250, .QsbRateHz = 0.15,
                          .FadingDepthDb = 12.5, .FlutterHz = 7, .StaticLevel = 4, .OtherStations = 2};
    expected.Wave.Fist = {.JitterPercent = 7.5, .DashWeight = 3.4, .Bug = true};
    fs::create_directories(File().parent_path());
    TempDir::WriteFile(File(), written);
    EXPECT_EQ(PreferencesStore().Load(), expected);
    fs::remove(File());
    ASSERT_TRUE(PreferencesStore().Save(expected));
    EXPECT_EQ(TempDir::ReadFile(File()), written);
}

// A relative XDG_CONFIG_HOME is no folder at all by the XDG rules: the
// preferences stay in ~/.config, wherever Rivek was started.
TEST_F(PreferencesStoreTest, ARelativeConfigHomeIsIgnored) {
    for (const char* relative : {"config", "./config", "../config"}) {
        SCOPED_TRACE(relative);
        ::setenv("XDG_CONFIG_HOME", relative, 1);
        EXPECT_EQ(fs::path(PreferencesStore::DefaultPath().toStdString()),
                  home_.Path() / ".config" / "rivek" / "rivek.conf");
    }
    ::setenv("XDG_CONFIG_HOME", home_.ConfigHome().c_str(), 1);
}

TEST_F(PreferencesStoreTest, UnreadableValuesGiveTheDefaultAndNumbersAreLimited) {
    struct Case {
        const char* name;
        const char* file;
        Preferences expected;
    };
    Preferences limitedHigh;
    limitedHigh.Wave = {.EffectiveSpeedParis = 300, .RiseTimeMs = 10};
    limitedHigh.VolumePercent = 100;
    Preferences limitedLow;
    limitedLow.Wave = {.EffectiveSpeedParis = 0, .RiseTimeMs = 0};
    limitedLow.VolumePercent = 0;
    Preferences slowest;
    slowest.Wave.EffectiveSpeedParis = 30;
    Preferences switched;
    switched.PauseAfterAnswer = true;
    switched.RecordHistory = false;
    switched.WeakCharacters = true;
    const Case cases[] = {
        {"empty file", "", Preferences{}},
        {"not numbers",
         "[Sound]\nEffectiveSpeed=fast\nRiseTimeMs=5.5\nVolumePercent=\n", Preferences{}},
        {"a list and hexadecimal", "[Sound]\nEffectiveSpeed=60,70\nRiseTimeMs=0x5\nVolumePercent=1e2\n",
         Preferences{}},
        {"far too large", "[Sound]\nEffectiveSpeed=99999999999999\nRiseTimeMs=11\nVolumePercent=101\n", limitedHigh},
        {"negative", "[Sound]\nEffectiveSpeed=-60\nRiseTimeMs=-1\nVolumePercent=-5\n", limitedLow},
        {"below the slowest speed", "[Sound]\nEffectiveSpeed=12\n", slowest},
        {"switches in other words", "[Practice]\nPauseAfterAnswer=yes\nRecordHistory=off\nWeakCharacters=2\n",
         Preferences{}},
        {"switches as numbers and in capitals", "[Practice]\nPauseAfterAnswer=1\nRecordHistory=FALSE\nWeakCharacters=True\n",
         switched},
        {"not an INI file at all", "\x01\x02\xff\xfe[[[==\n\n=\n", Preferences{}},
    };
    fs::create_directories(File().parent_path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir::WriteFile(File(), c.file);
        EXPECT_EQ(PreferencesStore().Load(), c.expected);
    }
}

// A file as QSettings wrote it, with lines of other programs' making:
// every line but the nine keys stays as it was, and QSettings reads the
// values back.
TEST_F(PreferencesStoreTest, KeepsEveryOtherLineAndQSettingsReadsTheFile) {
    fs::create_directories(File().parent_path());
    const std::string before =
        "; a comment of the user's\n"
        "[General]\n"
        "Other=kept\n"
        "\n"
        "[Practice]\n"
        "PauseAfterAnswer=false\n"
        "Later=1,2,3\n"
        "\n"
        "[Sound]\n"
        "VolumePercent=80\n"
        "VolumePercent=70\n";
    TempDir::WriteFile(File(), before);
    Preferences changed;
    changed.Wave = {.EffectiveSpeedParis = 60, .RiseTimeMs = 5};
    changed.VolumePercent = 35;
    changed.PauseAfterAnswer = true;
    ASSERT_TRUE(PreferencesStore().Save(changed));
    EXPECT_EQ(TempDir::ReadFile(File()),
              "; a comment of the user's\n"
              "[General]\n"
              "Other=kept\n"
              "\n"
              "[Practice]\n"
              "PauseAfterAnswer=true\n"
              "Later=1,2,3\n"
              "RecordHistory=true\n"
              "WeakCharacters=false\n"
              "Material=\n"
              "MaterialPosition=\n"
              "SessionLength=endless\n"
              "ExtendedSigns=false\n"
              "InternationalBrackets=false\n"
              "\n"
              "[Sound]\n"
              "VolumePercent=35\n"
              "EffectiveSpeed=60\n"
              "RiseTimeMs=5\n"
              "\n"
              "[Window]\n"
              "EnglishLabels=false\n"
              "\n"
              "[Band]\n"
              "Noise=false\n"
              "SignalToNoiseDb=10\n"
              "BandwidthHz=500\n"
              "FadingRate=0\n"
              "FadingDepthDb=20\n"
              "FlutterRate=0\n"
              "Static=0\n"
              "OtherStations=0\n"
              "JitterPercent=0\n"
              "DashWeight=3\n"
              "Bug=false\n");
    EXPECT_EQ(PreferencesStore().Load(), changed);

    const QSettings settings(QString::fromStdString(File().string()), QSettings::IniFormat);
    EXPECT_EQ(settings.value("Sound/EffectiveSpeed").toInt(), 60);
    EXPECT_EQ(settings.value("Sound/RiseTimeMs").toInt(), 5);
    EXPECT_EQ(settings.value("Sound/VolumePercent").toInt(), 35);
    EXPECT_TRUE(settings.value("Practice/PauseAfterAnswer").toBool());
    EXPECT_TRUE(settings.value("Practice/RecordHistory").toBool());
    EXPECT_FALSE(settings.value("Practice/WeakCharacters").toBool());
    EXPECT_EQ(settings.value("Other").toString(), "kept");
}

// What stands where the file goes decides the save, by the rules of
// "Rivek.ini": a link's target gets the content; a FIFO, a device (made
// here, in the test's own folder), a folder, a loop of links or another
// user's link in a shared folder are left exactly as they were, and
// reading never waits. Before, a link to a device had the device replaced
// by a file, and a FIFO held Rivek's start for good.
TEST_F(PreferencesStoreTest, WhatStandsAtThePathDecidesTheSave) {
    using Outcome = PreferencesSaveOutcome;
    const fs::path folder = File().parent_path();
    const fs::path elsewhere = home_.Path() / "elsewhere";
    struct Case {
        const char* name;
        std::function<bool()> make;  // false: cannot be made here (not root)
        Outcome outcome;
    };
    const Case cases[] = {
        {"a link to a file", [&] {
             TempDir::WriteFile(elsewhere / "real.conf", "[Sound]\nVolumePercent=70\n");
             fs::create_symlink(elsewhere / "real.conf", File());
             return true;
         }, Outcome::Saved},
        {"a dangling link", [&] {
             fs::create_symlink(elsewhere / "new.conf", File());
             return true;
         }, Outcome::Saved},
        {"a FIFO", [&] { return ::mkfifo(File().c_str(), 0644) == 0; }, Outcome::NotAFile},
        {"a link to a FIFO", [&] {
             fs::create_symlink(elsewhere / "fifo", File());
             return ::mkfifo((elsewhere / "fifo").c_str(), 0644) == 0;
         }, Outcome::NotAFile},
        {"a link to a device", [&] {
             fs::create_symlink(elsewhere / "zero", File());
             return IsRoot() && ::mknod((elsewhere / "zero").c_str(), S_IFCHR | 0666, ::makedev(1, 5)) == 0;
         }, Outcome::NotAFile},
        {"a folder", [&] { return fs::create_directory(File()); }, Outcome::NotAFile},
        {"a loop of links", [&] {
             fs::create_symlink(File(), File());
             return true;
         }, Outcome::LinkNotFollowed},
        {"another user's link in a shared folder", [&] {
             TempDir::WriteFile(elsewhere / "notes.txt", "another user's notes");
             fs::create_symlink(elsewhere / "notes.txt", File());
             return IsRoot() && ::lchown(File().c_str(), kNobody, kNobody) == 0 && ::chmod(folder.c_str(), 01777) == 0;
         }, Outcome::LinkNotFollowed},
        {"longer than a preferences file", [&] {
             TempDir::WriteFile(File(), "[Sound]\nVolumePercent=70\n");
             fs::resize_file(File(), kPreferencesReadLimit + 1);
             return true;
         }, Outcome::TooLarge},
    };
    Preferences changed;
    changed.VolumePercent = 35;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::remove_all(elsewhere);
        fs::create_directories(folder);
        fs::create_directories(elsewhere);
        if (!c.make()) continue;
        const auto snapshot = [&] {
            std::vector<std::string> kinds;
            for (const fs::path& path : {File(), elsewhere / "real.conf", elsewhere / "new.conf", elsewhere / "fifo",
                                         elsewhere / "zero", elsewhere / "notes.txt"}) {
                const fs::file_status status = fs::symlink_status(path);
                kinds.push_back(std::to_string(static_cast<int>(status.type())) + " " +
                                (fs::is_regular_file(status) ? TempDir::ReadFile(path) : std::string()));
            }
            return kinds;
        };
        const auto before = snapshot();
        const auto start = std::chrono::steady_clock::now();
        const PreferencesStore store;
        const Preferences loaded = store.Load();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        const PreferencesSaveResult saved = store.Save(changed);
        EXPECT_EQ(saved.outcome, c.outcome);
        if (c.outcome == Outcome::Saved) {
            EXPECT_TRUE(fs::is_symlink(File()));
            EXPECT_EQ(store.Load(), changed);
        } else {
            EXPECT_EQ(loaded, Preferences{});
            EXPECT_EQ(snapshot(), before);
            EXPECT_FALSE(store.SaveFailureText(saved.outcome).isEmpty());
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);  // nothing beside
        ::chmod(folder.c_str(), 0755);
    }
}

TEST_F(PreferencesStoreTest, AFileThatCannotBeWrittenIsReported) {
    // Where the folder should be stands a file: nothing can be saved, even
    // by root.
    fs::create_directories(home_.ConfigHome());
    TempDir::WriteFile(home_.ConfigHome() / "rivek", "not a folder");
    const PreferencesStore store;
    Preferences changed;
    changed.VolumePercent = 10;
    EXPECT_EQ(store.Save(changed).outcome, PreferencesSaveOutcome::Failed);
    EXPECT_EQ(store.Load(), Preferences{});
    EXPECT_EQ(TempDir::ReadFile(home_.ConfigHome() / "rivek"), "not a folder");
}

// ---- The dialog on the window ----------------------------------------------

class PreferencesWindowTest : public WindowTest {
protected:
    fs::path File() const { return home_.ConfigHome() / "rivek" / "rivek.conf"; }

    // Opens File > Preferences... by its shortcut from the answer field and
    // runs `act` on the dialog while it is open.
    void InPreferences(const std::function<void(PreferencesDialog&)>& act) {
        const OnModal<PreferencesDialog> inDialog(act);
        QTest::keyClick(Find<QLineEdit>("Edit1"), Qt::Key_Comma, Qt::ControlModifier);
        EXPECT_TRUE(inDialog.Ran());
    }

    // Sets the sound fields as a user does: the box clicked, numbers typed.
    static void SetSound(PreferencesDialog& dialog, bool farnsworth, int effective, int rise, int volume) {
        auto* box = dialog.findChild<QCheckBox*>("Farnsworth");
        if (box->isChecked() != farnsworth) QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        ASSERT_EQ(box->isChecked(), farnsworth);
        for (const auto& [name, value] : {std::pair{"EffectiveSpeed", effective}, std::pair{"RiseTime", rise},
                                          std::pair{"Volume", volume}}) {
            auto* spin = dialog.findChild<QSpinBox*>(name);
            if (!spin->isEnabled()) continue;
            spin->selectAll();
            QTest::keyClicks(spin, QString::number(value));
            ASSERT_EQ(spin->value(), value) << name;
        }
    }

    static void Press(PreferencesDialog& dialog, QDialogButtonBox::StandardButton which) {
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>("Buttons")->button(which), Qt::LeftButton);
    }

    static Preferences Soft() {
        Preferences soft;
        soft.Wave = {.EffectiveSpeedParis = 50, .RiseTimeMs = 5};
        soft.VolumePercent = 40;
        return soft;
    }
};

TEST_F(PreferencesWindowTest, OkAppliesFromTheNextGroupAndSaves) {
    Open();
    EXPECT_EQ(volumes_, std::vector<int>{100});  // the stored (default) volume at start
    auto* edit = Find<QLineEdit>("Edit1");
    PressEnter(edit);
    EXPECT_EQ(controller_->Wave(), ImageOf(controller_->SentText(), {}));
    const WaveStream sounding = controller_->Wave();

    bool shown = false;
    InPreferences([&](PreferencesDialog& dialog) {
        shown = true;
        EXPECT_EQ(dialog.windowTitle(), "Preferences");
        EXPECT_FALSE(dialog.findChild<QCheckBox*>("Farnsworth")->isChecked());
        EXPECT_FALSE(dialog.findChild<QSpinBox*>("EffectiveSpeed")->isEnabled());
        EXPECT_EQ(dialog.findChild<QSpinBox*>("RiseTime")->value(), 0);
        EXPECT_EQ(dialog.findChild<QSpinBox*>("Volume")->value(), 100);
        EXPECT_EQ(dialog.findChild<QSlider*>("VolumeSlider")->value(), 100);
        SetSound(dialog, true, 50, 5, 40);
        EXPECT_EQ(dialog.findChild<QSlider*>("VolumeSlider")->value(), 40);
        EXPECT_TRUE(dialog.findChild<QLabel*>("FarnsworthHint")->text().contains("50"));
        // The hint's new lines laid out, as the event loop does before a paint.
        QTest::qWait(50);
        SaveScreenshot(dialog.grab().toImage(), "preferences-dialog");
        Press(dialog, QDialogButtonBox::Ok);
    });
    ASSERT_TRUE(shown);
    // The group that sounds keeps its image; the volume applies at once.
    EXPECT_EQ(controller_->Wave(), sounding);
    EXPECT_EQ(volumes_, (std::vector<int>{100, 40}));
    EXPECT_EQ(controller_->CurrentPreferences(), Soft());
    EXPECT_EQ(PreferencesStore().Load(), Soft());
    EXPECT_EQ(ReadFile("Rivek.ini"), "<missing>");  // the settings file is written at close only

    PressEnter(edit);
    EXPECT_EQ(controller_->Wave(), ImageOf(controller_->SentText(), Soft().Wave));
    EXPECT_EQ(controller_->Counters().TrialNo, 2);
}

TEST_F(PreferencesWindowTest, CancelChangesNothing) {
    Open();
    InPreferences([&](PreferencesDialog& dialog) {
        SetSound(dialog, true, 40, 8, 10);
        Press(dialog, QDialogButtonBox::Cancel);
    });
    EXPECT_EQ(controller_->CurrentPreferences(), Preferences{});
    EXPECT_EQ(volumes_, std::vector<int>{100});
    EXPECT_FALSE(fs::exists(File()));
    PressEnter(Find<QLineEdit>("Edit1"));
    EXPECT_EQ(controller_->Wave(), ImageOf(controller_->SentText(), {}));
}

// Open the dialog, change, OK, close Rivek; a new window sends with the
// values and shows them. Restore Defaults then brings the plain images back.
TEST_F(PreferencesWindowTest, ValuesSurviveARestart) {
    Open();
    InPreferences([&](PreferencesDialog& dialog) {
        SetSound(dialog, true, 50, 5, 40);
        Press(dialog, QDialogButtonBox::Ok);
    });
    form_->close();
    form_.reset();
    controller_.reset();
    volumes_.clear();

    Open();
    EXPECT_EQ(controller_->CurrentPreferences(), Soft());
    EXPECT_EQ(volumes_, std::vector<int>{40});
    PressEnter(Find<QLineEdit>("Edit1"));
    EXPECT_EQ(controller_->Wave(), ImageOf(controller_->SentText(), Soft().Wave));

    InPreferences([&](PreferencesDialog& dialog) {
        EXPECT_TRUE(dialog.findChild<QCheckBox*>("Farnsworth")->isChecked());
        EXPECT_EQ(dialog.findChild<QSpinBox*>("EffectiveSpeed")->value(), 50);
        EXPECT_EQ(dialog.findChild<QSpinBox*>("RiseTime")->value(), 5);
        EXPECT_EQ(dialog.findChild<QSpinBox*>("Volume")->value(), 40);
        Press(dialog, QDialogButtonBox::RestoreDefaults);
        EXPECT_FALSE(dialog.findChild<QCheckBox*>("Farnsworth")->isChecked());
        EXPECT_EQ(dialog.findChild<QSpinBox*>("Volume")->value(), 100);
        Press(dialog, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(controller_->CurrentPreferences(), Preferences{});
    EXPECT_EQ(PreferencesStore().Load(), Preferences{});
    PressEnter(Find<QLineEdit>("Edit1"));
    EXPECT_EQ(controller_->Wave(), ImageOf(controller_->SentText(), {}));
}

// The Band page: a preset sets every field, a field changed makes the
// choice "Custom", OK applies the conditions from the next group on, which
// sounds as its plan and seed say (and Hear Again plays that image again),
// and they survive a restart; Restore Defaults is the clean band again.
TEST_F(PreferencesWindowTest, TheBandPageSetsTheConditionsOnTheAir) {
    Open();
    auto* edit = Find<QLineEdit>("Edit1");
    BandConditions expected;
    InPreferences([&](PreferencesDialog& dialog) {
        auto* pages = dialog.findChild<QTabWidget*>("Pages");
        ASSERT_NE(pages, nullptr);
        auto* page = dialog.findChild<QWidget*>("BandPage");
        pages->setCurrentWidget(page);
        auto* preset = dialog.findChild<QComboBox*>("BandPreset");
        EXPECT_EQ(preset->currentText(), "Clean");
        EXPECT_FALSE(dialog.findChild<QCheckBox*>("Noise")->isChecked());
        EXPECT_FALSE(dialog.findChild<QDoubleSpinBox*>("SignalToNoise")->isEnabled());
        SaveScreenshot(dialog.grab().toImage(), "preferences-band-clean");

        // A preset sets the fist's fields too, and is still itself.
        const int handKey = preset->findText("Hand key");
        ASSERT_GE(handKey, 0);
        preset->setCurrentIndex(handKey);
        emit preset->activated(handKey);
        EXPECT_EQ(dialog.findChild<QSpinBox*>("Jitter")->value(), 10);
        EXPECT_EQ(dialog.findChild<QDoubleSpinBox*>("DashWeight")->value(), 3.4);
        EXPECT_EQ(preset->currentText(), "Hand key");

        const int weakDx = preset->findText("Weak DX");
        ASSERT_GE(weakDx, 0);
        preset->setCurrentIndex(weakDx);
        emit preset->activated(weakDx);
        EXPECT_TRUE(dialog.findChild<QCheckBox*>("Noise")->isChecked());
        EXPECT_EQ(dialog.findChild<QDoubleSpinBox*>("SignalToNoise")->value(), 3);
        EXPECT_EQ(dialog.findChild<QComboBox*>("Bandwidth")->currentText(), "250 Hz");
        EXPECT_EQ(dialog.findChild<QDoubleSpinBox*>("Qsb")->value(), 0.2);
        EXPECT_EQ(dialog.findChild<QSpinBox*>("Jitter")->value(), 0) << "machine keying again";
        EXPECT_EQ(preset->currentText(), "Weak DX");

        // A field typed in: no preset has these.
        auto* stations = dialog.findChild<QSpinBox*>("OtherStations");
        stations->selectAll();
        QTest::keyClicks(stations, "2");
        EXPECT_EQ(preset->currentText(), "Custom");
        expected = FindBandPreset("weak-dx")->Conditions;
        expected.OtherStations = 2;
        SaveScreenshot(dialog.grab().toImage(), "preferences-band");
        const QPalette light = dialog.palette();
        dialog.setPalette(DarkTestPalette());
        SaveScreenshot(dialog.grab().toImage(), "preferences-band-dark");
        dialog.setPalette(light);
        Press(dialog, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(controller_->CurrentPreferences().Wave.Band, expected);
    EXPECT_EQ(PreferencesStore().Load().Wave.Band, expected);

    PressEnter(edit);
    const WaveOptions& wave = controller_->CurrentPreferences().Wave;
    WaveStream heard;
    BuildWave(heard, controller_->Plan(), 800, wave, controller_->SoundSeed());
    EXPECT_EQ(controller_->Wave(), heard);
    EXPECT_NE(controller_->Wave(), ImageOf(controller_->SentText(), {}));
    const WaveStream first = controller_->Wave();
    controller_->HearAgain();
    EXPECT_EQ(controller_->Wave(), first);
    PressEnter(edit);
    EXPECT_NE(controller_->SoundSeed(), 0u);

    // A restart keeps the conditions, and the dialog shows them.
    form_->close();
    form_.reset();
    controller_.reset();
    Open();
    EXPECT_EQ(controller_->CurrentPreferences().Wave.Band, expected);
    InPreferences([&](PreferencesDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QComboBox*>("BandPreset")->currentText(), "Custom");
        EXPECT_EQ(dialog.findChild<QSpinBox*>("OtherStations")->value(), 2);
        Press(dialog, QDialogButtonBox::RestoreDefaults);
        EXPECT_EQ(dialog.findChild<QComboBox*>("BandPreset")->currentText(), "Clean");
        Press(dialog, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(controller_->CurrentPreferences().Wave.Band, BandConditions{});
    PressEnter(Find<QLineEdit>("Edit1"));
    EXPECT_EQ(controller_->Wave(), ImageOf(controller_->SentText(), {}));
}

// The Practice menu's switches are not the dialog's to change: they pass
// through it as they are.
TEST_F(PreferencesWindowTest, TheDialogKeepsWhatItDoesNotShow) {
    Preferences stored;
    stored.PauseAfterAnswer = true;
    stored.RecordHistory = false;
    stored.WeakCharacters = true;
    ASSERT_TRUE(PreferencesStore().Save(stored));
    Open();
    EXPECT_EQ(controller_->CurrentPreferences(), stored);
    InPreferences([&](PreferencesDialog& dialog) {
        SetSound(dialog, false, 0, 3, 90);
        Press(dialog, QDialogButtonBox::Ok);
    });
    Preferences expected = stored;
    expected.Wave.RiseTimeMs = 3;
    expected.VolumePercent = 90;
    EXPECT_EQ(controller_->CurrentPreferences(), expected);
    EXPECT_EQ(PreferencesStore().Load(), expected);
}

// The Statistics page sets the recognition grades and the limit of copying
// behind: typed in, kept in rivek.conf's [Statistics] (a line only once a
// value differs from its default), read back at the next start; good never
// below instant, and the lowest step of the limit leaves none out.
TEST_F(PreferencesWindowTest, TheStatisticsPageSetsTheGrades) {
    Open();
    const auto type = [](PreferencesDialog& dialog, const char* name, const QString& text) {
        auto* spin = dialog.findChild<QSpinBox*>(name);
        ASSERT_NE(spin, nullptr) << name;
        spin->selectAll();
        QTest::keyClicks(spin, text);
        spin->interpretText();
    };
    InPreferences([&](PreferencesDialog& dialog) {
        EXPECT_EQ(dialog.findChild<QSpinBox*>("GradeInstant")->value(), 500);
        EXPECT_EQ(dialog.findChild<QSpinBox*>("GradeGood")->value(), 1000);
        EXPECT_EQ(dialog.findChild<QSpinBox*>("GradeLeaveOut")->value(), 3000);
        type(dialog, "GradeInstant", "700");
        type(dialog, "GradeGood", "600");
        Press(dialog, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(controller_->CurrentPreferences().Grades, (RecognitionGrades{700, 700, 3000}));
    const std::string conf = TempDir::ReadFile(File());
    for (const char* line : {"[Statistics]\n", "\nInstantMs=700\n", "\nGoodMs=700\n"}) {
        EXPECT_NE(conf.find(line), std::string::npos) << line << " in\n" << conf;
    }
    EXPECT_EQ(conf.find("LeaveOutOverMs"), std::string::npos) << conf;

    Reactivate();
    InPreferences([&](PreferencesDialog& dialog) {
        auto* leaveOut = dialog.findChild<QSpinBox*>("GradeLeaveOut");
        leaveOut->setValue(leaveOut->minimum());
        EXPECT_EQ(leaveOut->text(), "None left out");
        Press(dialog, QDialogButtonBox::Ok);
    });
    form_->close();
    form_.reset();
    controller_.reset();
    Open();
    EXPECT_EQ(controller_->CurrentPreferences().Grades, (RecognitionGrades{700, 700, 0}));
    InPreferences([&](PreferencesDialog& dialog) {
        dialog.findChild<QTabWidget*>("Pages")->setCurrentWidget(dialog.findChild<QWidget*>("StatisticsPage"));
        EXPECT_EQ(dialog.findChild<QSpinBox*>("GradeLeaveOut")->text(), "None left out");
        SaveScreenshot(dialog.grab().toImage(), "preferences-statistics");
        Press(dialog, QDialogButtonBox::RestoreDefaults);
        Press(dialog, QDialogButtonBox::Ok);
    });
    EXPECT_EQ(PreferencesStore().Load().Grades, RecognitionGrades{});
}

// The main window's labels are explained in tooltips and accessible
// descriptions, and shown in English only when the learner asks for it:
// then the counts and the prompt go on in English, the line names end
// before the result box, and switching back gives the designed window
// pixel for pixel.
TEST_F(PreferencesWindowTest, TheLabelsAreExplainedAndInEnglishOnlyOnRequest) {
    Open();
    const struct {
        const char* name;
        const char* designed;
        const char* english;
        const char* explained;
    } labels[] = {
        {"StaticText4", "誤字：0", "Wrong: 0", "Wrong: characters of this drill taken for another one"},
        {"StaticText5", "脱字：0", "Missing: 0", "Missing: characters of this drill that were sent but not typed"},
        {"StaticText6", "減点：0", "Penalty: 0", "Penalty: 3 × wrong + missing"},
        {"StaticText8", "正解", "Sent", "Sent: the group as it was sent"},
        {"StaticText9", "添削", "Corrected", "Corrected: your answer checked against the group, each error marked"},
        {"StaticText10", "入力", "Answer", "Answer: type what you heard, then press Enter"},
    };
    for (const auto& label : labels) {
        SCOPED_TRACE(label.name);
        auto* widget = Find<StaticText>(label.name);
        EXPECT_EQ(widget->text(), U(label.designed));
        EXPECT_EQ(widget->toolTip(), U(label.explained));
        EXPECT_EQ(widget->accessibleDescription(), U(label.explained));
    }
    auto* box = Find<QCheckBox>("CheckBox1");
    auto* edit = Find<QLineEdit>("Edit1");
    EXPECT_TRUE(box->toolTip().startsWith("Short digits: "));

    const auto setEnglish = [&](bool on) {
        const OnModal<PreferencesDialog> inDialog([&](PreferencesDialog& dialog) {
            auto* english = dialog.findChild<QCheckBox*>("EnglishLabels");
            EXPECT_NE(english->isChecked(), on);
            english->setChecked(on);
            if (on) SaveScreenshot(dialog.grab().toImage(), "preferences-dialog-window-group");
            Press(dialog, QDialogButtonBox::Ok);
        });
        Find<QAction>("Preferences1")->trigger();
        EXPECT_TRUE(inDialog.Ran());
        EXPECT_EQ(PreferencesStore().Load().EnglishLabels, on);
    };
    // The window as designed, but for the answer field, whose cursor
    // blinks: its text is compared instead.
    const auto seen = [&] {
        QImage image = form_->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QPainter(&image).fillRect(QRect(edit->mapTo(form_.get(), QPoint(0, 0)), edit->size()), Qt::black);
        return image;
    };
    const QImage designed = seen();

    setEnglish(true);
    for (const auto& label : labels) {
        SCOPED_TRACE(label.name);
        EXPECT_EQ(Find<StaticText>(label.name)->text(), U(label.english));
    }
    EXPECT_EQ(box->text(), "Short digits");
    EXPECT_EQ(edit->text(), U("　Press Enter to start"));
    // Nothing overlaps: the counts stay inside their panel, the line names
    // end before the box and lie beside the counts.
    const QRect panel = Find<QFrame>("Panel1")->geometry();
    const QRect resultBox = Find<QWidget>("RichEdit1")->geometry();
    for (const char* count : {"StaticText4", "StaticText5", "StaticText6"}) {
        SCOPED_TRACE(count);
        EXPECT_TRUE(panel.contains(Find<StaticText>(count)->geometry())) << Find<StaticText>(count)->geometry().right();
    }
    for (const char* name : {"StaticText8", "StaticText9", "StaticText10"}) {
        SCOPED_TRACE(name);
        const QRect place = Find<StaticText>(name)->geometry();
        EXPECT_LT(place.right(), resultBox.left());
        EXPECT_GT(place.left(), panel.right());
    }
    SaveScreenshot(form_->grab().toImage(), "main-window-english-labels");

    setEnglish(false);
    EXPECT_EQ(edit->text(), U("　Enter で開始"));
    EXPECT_EQ(box->text(), U("数字略体"));
    const QImage back = seen();
    EXPECT_EQ(back, designed);

    // In English, a drill counts in English; the prompt after Reset too.
    setEnglish(true);
    PressEnter(edit);
    PressEnter(edit);  // nothing typed: every character missing
    EXPECT_EQ(Find<StaticText>("StaticText5")->text(),
              QStringLiteral("Missing: %1").arg(controller_->Counters().MissingTotal));
    EXPECT_GT(controller_->Counters().MissingTotal, 0);
    EXPECT_EQ(Find<StaticText>("StaticText7")->text(), "No.2");
    QTest::mouseClick(Find<QPushButton>("Button1"), Qt::LeftButton);
    EXPECT_EQ(edit->text(), " Press Enter to start");
    EXPECT_EQ(Find<StaticText>("StaticText6")->text(), "Penalty: 0");
}

TEST_F(PreferencesWindowTest, ASettingsFileThatCannotBeWrittenLeavesTheDrillGoing) {
    fs::create_directories(home_.ConfigHome());
    TempDir::WriteFile(home_.ConfigHome() / "rivek", "not a folder");
    Open();
    auto* edit = Find<QLineEdit>("Edit1");
    PressEnter(edit);

    SeenBox seen;
    {
        const OnModal<QMessageBox> box([&](QMessageBox& shown) { Note(shown, seen); });
        InPreferences([&](PreferencesDialog& dialog) {
            SetSound(dialog, true, 50, 5, 40);
            Press(dialog, QDialogButtonBox::Ok);
        });
    }
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_TRUE(seen.text.startsWith("Rivek could not save the preferences in")) << seen.text.toStdString();
    EXPECT_TRUE(seen.text.contains(QString::fromStdString(File().string())));
    // They apply all the same, and the drill goes on.
    EXPECT_EQ(controller_->CurrentPreferences(), Soft());
    EXPECT_EQ(volumes_.back(), 40);
    Reactivate();
    PressEnter(edit);
    EXPECT_EQ(controller_->Counters().TrialNo, 2);
    EXPECT_EQ(controller_->Wave(), ImageOf(controller_->SentText(), Soft().Wave));

    // Told once: the next change says nothing more.
    SeenBox again;
    const OnModal<QMessageBox> box([&](QMessageBox& shown) { Note(shown, again); });
    Reactivate();
    InPreferences([&](PreferencesDialog& dialog) {
        SetSound(dialog, false, 0, 0, 100);
        Press(dialog, QDialogButtonBox::Ok);
    });
    QTest::qWait(50);
    EXPECT_FALSE(again.seen);
    EXPECT_EQ(controller_->CurrentPreferences(), Preferences{});
}

// A rivek.conf that links to a device (made here, as root) or is a FIFO: OK
// tells once why nothing was saved, the device or FIFO stays as it was, and
// the drill goes on with the new preferences. (A save once replaced the
// device with a regular file.)
TEST_F(PreferencesWindowTest, ARefusedSaveIsToldOnceAndLeavesTheDeviceAlone) {
    fs::create_directories(File().parent_path());
    const fs::path node = home_.Path() / "n";
    const bool device = IsRoot() && ::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, 5)) == 0;
    if (!device) {
        ASSERT_EQ(::mkfifo(node.c_str(), 0644), 0);
    }
    fs::create_symlink(node, File());
    Open();
    auto* edit = Find<QLineEdit>("Edit1");
    PressEnter(edit);

    SeenBox seen;
    {
        const OnModal<QMessageBox> box([&](QMessageBox& shown) { Note(shown, seen); });
        InPreferences([&](PreferencesDialog& dialog) {
            SetSound(dialog, true, 50, 5, 40);
            Press(dialog, QDialogButtonBox::Ok);
        });
    }
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_TRUE(seen.text.startsWith(U("Rivek did not save the preferences: “") + QString::fromStdString(File().string()) +
                                     U("” is not a regular file")))
        << seen.text.toStdString();
    EXPECT_TRUE(seen.text.endsWith("They apply until Rivek closes.")) << seen.text.toStdString();
    EXPECT_TRUE(device ? fs::is_character_file(node) : fs::is_fifo(node));
    EXPECT_TRUE(fs::is_symlink(File()));
    EXPECT_EQ(controller_->CurrentPreferences(), Soft());
    Reactivate();
    PressEnter(edit);
    EXPECT_EQ(controller_->Counters().TrialNo, 2);

    // Told once.
    SeenBox again;
    const OnModal<QMessageBox> box([&](QMessageBox& shown) { Note(shown, again); });
    Reactivate();
    InPreferences([&](PreferencesDialog& dialog) {
        SetSound(dialog, false, 0, 0, 100);
        Press(dialog, QDialogButtonBox::Ok);
    });
    QTest::qWait(50);
    EXPECT_FALSE(again.seen);
    EXPECT_TRUE(device ? fs::is_character_file(node) : fs::is_fifo(node));
}

// A rivek.conf of bytes that are no INI text is saved over like any other:
// the new values are written and read back, and no box claims the save
// failed (one used to, though the values were written).
TEST_F(PreferencesWindowTest, ABinaryFileIsSavedWithoutAFalseAlarm) {
    fs::create_directories(File().parent_path());
    const std::string binary("\x00\x01\xff\xfe[[[==\x7f\n\x00=\x00\n", 14);
    TempDir::WriteFile(File(), binary);
    Open();
    BoxCloser boxes;
    InPreferences([&](PreferencesDialog& dialog) {
        SetSound(dialog, true, 50, 5, 40);
        Press(dialog, QDialogButtonBox::Ok);
    });
    QTest::qWait(50);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(" / ").toStdString();
    EXPECT_EQ(PreferencesStore().Load(), Soft());
    EXPECT_TRUE(TempDir::ReadFile(File()).starts_with(binary));  // nothing of it is lost
}

// The built program with a FIFO as its preferences file: the window comes
// up (reading never waits for a writer), so SIGTERM closes it as File >
// Exit does, with status 0 and the settings saved. Before, Rivek waited in
// open() before any window, and SIGTERM killed it there.
TEST_F(PreferencesStoreTest, AFifoAsThePreferencesFileDoesNotHoldTheStart) {
    fs::create_directories(File().parent_path());
    ASSERT_EQ(::mkfifo(File().c_str(), 0644), 0);
    const std::string noSound = "unix:" + (home_.Path() / "no-sound-server").string();
    const pid_t rivek = ::fork();
    if (rivek == 0) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("XDG_RUNTIME_DIR", home_.Path().c_str(), 1);
        ::setenv("PULSE_SERVER", noSound.c_str(), 1);
        ::execl(RIVEK_PATH, RIVEK_PATH, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(rivek, 0);
    // Until the window is up: the session's end is watched from then on.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ::kill(rivek, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100 && ::waitpid(rivek, &status, WNOHANG) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (::waitpid(rivek, &status, WNOHANG) == 0) {
        ::kill(rivek, SIGKILL);
        ::waitpid(rivek, &status, 0);
        FAIL() << "Rivek did not end";
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(fs::exists("Rivek.ini"));
    EXPECT_TRUE(fs::is_fifo(File()));
}

// ---- The menu --------------------------------------------------------------

TEST_F(WindowTest, FileMenuHasTheNewCommandsWithShortcutsAboveExit) {
    Open();
    auto* file = Find<QMenu>("F1");
    QStringList items;
    for (QAction* action : file->actions()) {
        items << (action->isSeparator() ? QStringLiteral("-")
                                        : action->text() + " [" + action->shortcut().toString() + "]");
    }
    EXPECT_EQ(items, (QStringList{U("Export Practice Audio… (&E) [F8]"), U("Preferences… (&P) [Ctrl+,]"), "-",
                                  "Exit (&X) []"}));
    // The menus stay File and Help, in that order.
    QStringList menus;
    for (QAction* action : form_->menuBar()->actions()) menus << action->text();
    EXPECT_EQ(menus, (QStringList{"File (&F)", "Help (&H)"}));
}

}  // namespace
}  // namespace rivek
