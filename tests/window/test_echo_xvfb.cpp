// SPDX-License-Identifier: GPL-3.0-or-later
// The echo drill through the real window on an X server of its own
// (Xvfb): the key is the space bar as a straight key, pressed and released
// by XTEST requests (xdotool's "key" is two of them) at the lengths a
// keying plan gives, and heard through the program's own sidetone on a
// private PulseAudio server with a null sink, where Rivek's items sound
// too. Rivek sends an item, the learner's hand sends it back with a
// character wrong and one left out, and the panel's correction (its text
// and colours) and totals must be those rivek-tool check gives the same
// two texts. And the key heard in sound: a keyed tone played into the
// null sink, read from its monitor by the real listener, in Free Sending.
//
// Qt connects to its display once per process, so the display and the
// sound server are both started in main() before the application object,
// and ended by their pid after it has gone.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "drill/sending_drill.h"
#include "history/memory_history_store.h"
#include "morse/timing.h"
#include "platform/monotonic_clock.h"
#include "platform/shift_jis.h"
#include "practice_test.h"
#include "sound/pulse_key_listener.h"
#include "sound/pulse_sidetone.h"
#include "sound/pulse_sound_service.h"
#include "support/sound_server.h"
#include "tone/keying_plan.h"
#include "tone/wave_builder.h"
#include "tone/wave_options.h"
#include "window/practice/sending_mode.h"
#include "window/practice/sending_panel.h"
#include "window/xvfb_test.h"

// Xlib's macros (Status, None, KeyPress...) clash with Qt's names: after
// every Qt header.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace rivek {
namespace {

const testing::XvfbWithSound* gX = nullptr;

// rivek-tool check --json of `sent` and `typed`.
nlohmann::json Check(const std::string& sent, const std::string& typed) {
    const std::string command = std::string(RIVEK_TOOL_PATH) + " check --json '" + sent + "' '" + typed + "'";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
        pclose(pipe);
    }
    return nlohmann::json::parse(output, nullptr, false);
}

const char* ColourName(const QColor& colour) {
    if (colour == QColor(255, 0, 0)) return "red";
    if (colour == QColor(0, 0, 255)) return "blue";
    if (colour == QColor(0, 0, 0)) return "black";
    return "other";
}

TEST(SendingOnX, AnEchoSentBackByTheKeyIsCorrectedAsRivekToolChecksIt) {
    if (!gX->Missing().empty()) GTEST_SKIP() << "not installed: " << gX->Missing();
    ASSERT_TRUE(gX->StartFailure().empty()) << gX->StartFailure();
    testing::TempWorkingDir dir;
    testing::TempWorkingDir::WriteFile(kCharSetFileName, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // 100 characters a minute: a unit of 60 ms.
    testing::TempWorkingDir::WriteFile(kSettingsFileName, "700\r\n100\r\n5\r\n");
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);

    MemoryHistoryStore store;
    PulseSoundService sound;
    testing::PracticeRig rig(store, sound, QStringLiteral("/tmp/history.sqlite3"), nullptr, RivekMaterialKinds(),
                             [](const KeySetup& setup) -> std::unique_ptr<KeySound> {
                                 return std::make_unique<PulseSidetone>(setup);
                             });
    Preferences preferences = rig.Controller().CurrentPreferences();
    preferences.Sending.Mode = KeyerMode::Straight;
    rig.Model().Replace(preferences);
    SendingMode& mode = rig.Practice().Sending();
    rig.Find<QAction>("Send1")->trigger();
    ASSERT_TRUE(mode.Active());
    ASSERT_EQ(testing::RunToolPumping({"xdotool", "windowfocus", "--sync", std::to_string(rig.Form().winId())},
                                      gX->Folder()),
              0);
    testing::Pump(std::chrono::milliseconds(200));

    const auto key = [display](KeySym keysym, bool down) {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, keysym), down ? True : False, CurrentTime);
        XFlush(display);
    };
    key(XK_Return, true);
    key(XK_Return, false);
    ASSERT_TRUE(testing::PumpUntil([&] { return mode.Drill() != nullptr && mode.Drill()->Running(); },
                                   std::chrono::seconds(5)));
    const std::string item = mode.Drill()->Item();
    ASSERT_EQ(item.size(), 5u);
    // Sent back with the second character wrong and the last left out.
    std::string sent = item.substr(0, 4);
    sent[1] = sent[1] == 'E' ? 'I' : 'E';

    // The hand: the keying plan's lengths, pressed from 2.5 s on (the
    // item has sounded by then).
    TimingList list;
    BuildTiming(list, rig.Controller().Codes(), sent, TimingOptions{true});
    const std::vector<double> durations = PlanDurationsMs(PlanKeying(list, 700, 100, WaveOptions{}));
    QSignalSpy shown(&mode, &SendingMode::TrialShown);
    std::thread hand([&] {
        Display* own = XOpenDisplay(nullptr);
        if (own == nullptr) return;
        auto at = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
        for (std::size_t i = 0; i < durations.size(); ++i) {
            if (i > 0) {
                XTestFakeKeyEvent(own, XKeysymToKeycode(own, XK_space), i % 2 == 1 ? True : False, CurrentTime);
                XFlush(own);
            }
            at += std::chrono::microseconds(static_cast<std::int64_t>(durations[i] * 1000));
            std::this_thread::sleep_until(at);
        }
        XTestFakeKeyEvent(own, XKeysymToKeycode(own, XK_space), False, CurrentTime);
        XFlush(own);
        XCloseDisplay(own);
    });
    const bool scored = testing::PumpUntil([&] { return shown.count() > 0; }, std::chrono::seconds(15));
    hand.join();
    ASSERT_TRUE(scored) << "the trial did not end";
    ASSERT_TRUE(mode.Drill()->LastTrial().has_value());
    EXPECT_EQ(mode.Drill()->LastTrial()->Decoded, sent) << "what Rivek read of the hand";

    const std::string decoded = mode.Drill()->LastTrial()->Decoded;
    const nlohmann::json check = Check(item, decoded);
    ASSERT_TRUE(check.is_object());
    // Line 2 of the panel's result box, character by character with its
    // colour, against the check's segments.
    auto* box = rig.Find<QTextEdit>("SendingResult");
    const QTextBlock line1 = box->document()->firstBlock();
    EXPECT_EQ(line1.text().toStdString(), " " + item);
    std::vector<std::pair<std::string, std::string>> shownLine;
    for (auto fragment = line1.next().begin(); !fragment.atEnd(); ++fragment) {
        const QString text = fragment.fragment().text();
        const char* colour = ColourName(fragment.fragment().charFormat().foreground().color());
        for (const QChar c : text) shownLine.emplace_back(QString(c).toStdString(), colour);
    }
    std::vector<std::pair<std::string, std::string>> checked;
    for (const auto& segment : check["segments"]) {
        std::string bytes;
        const std::string hex = segment["hex"];
        for (std::size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        checked.emplace_back(Cp932ToUtf8(bytes), segment["colour"]);
    }
    EXPECT_EQ(shownLine, checked);
    const auto label = [&](const char* name) { return rig.Find<QLabel>(name)->text().toStdString(); };
    EXPECT_NE(label("SendingWrong").find(std::to_string(check["wrong"].get<int>())), std::string::npos);
    EXPECT_NE(label("SendingMissing").find(std::to_string(check["missing"].get<int>())), std::string::npos);
    EXPECT_NE(label("SendingPenalty").find(std::to_string(check["penalty"].get<int>())), std::string::npos);
    EXPECT_EQ(check["wrong"].get<int>() + check["missing"].get<int>() > 0, true);
    XCloseDisplay(display);
}

// The key heard in sound, as Preferences > Key's source chooses it: the
// real listener on the null sink's monitor, a keyed tone played into the
// sink by a sound service of the test's own, read in Free Sending.
TEST(SendingOnX, AToneInTheSourceChosenIsReadInFreeSending) {
    if (!gX->Missing().empty()) GTEST_SKIP() << "not installed: " << gX->Missing();
    ASSERT_TRUE(gX->StartFailure().empty()) << gX->StartFailure();
    testing::TempWorkingDir dir;
    testing::TempWorkingDir::WriteFile(kCharSetFileName, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // 100 characters a minute.
    testing::TempWorkingDir::WriteFile(kSettingsFileName, "700\r\n100\r\n5\r\n");
    MemoryHistoryStore store;
    PulseSoundService sound;
    const std::string monitor = std::string(testing::kNullSink) + ".monitor";
    std::string listened;
    testing::PracticeRig rig(store, sound, QStringLiteral("/tmp/history.sqlite3"), nullptr, RivekMaterialKinds(), {},
                             [&listened](const std::string& source) -> std::unique_ptr<KeyListener> {
                                 listened = source;
                                 return std::make_unique<PulseKeyListener>(KeyListenerSetup{source});
                             });
    Preferences preferences = rig.Controller().CurrentPreferences();
    preferences.Sending.Listen = true;
    preferences.Sending.SoundSource = monitor;
    rig.Model().Replace(preferences);
    SendingMode& mode = rig.Practice().Sending();
    rig.Find<QAction>("Send1")->trigger();
    ASSERT_TRUE(mode.Active());
    EXPECT_EQ(listened, monitor);
    mode.Panel()->SetMode(SendingDrillMode::Free);
    mode.Enter();
    ASSERT_TRUE(mode.Drill()->Running());
    // Heard: the panel's note that it is not yet goes.
    ASSERT_TRUE(testing::PumpUntil([&] { return rig.Find<QLabel>("SendingNote")->text().isEmpty(); },
                                   std::chrono::seconds(10)))
        << rig.Find<QLabel>("SendingNote")->text().toStdString();
    // The detector learns the quiet level from the first sound it reads.
    testing::Pump(std::chrono::milliseconds(400));

    const std::string text = "CQ DE JA1ABC";
    TimingList list;
    BuildTiming(list, rig.Controller().Codes(), text, TimingOptions{true});
    WaveStream image;
    BuildWave(image, PlanKeying(list, 700, 100, WaveOptions{}), 700, WaveOptions{}, 0);
    PulseSoundService oscillator;
    ASSERT_TRUE(testing::PumpUntil([&] { return oscillator.Ready(); }, std::chrono::seconds(10)));
    QSignalSpy shown(&mode, &SendingMode::TrialShown);
    oscillator.Play(image);
    // Its line ends three seconds after the tone.
    const bool scored = testing::PumpUntil([&] { return shown.count() > 0; }, std::chrono::seconds(20));
    oscillator.Stop();
    ASSERT_TRUE(scored) << "nothing was read; reading: " << mode.Drill()->Decoding();
    EXPECT_EQ(mode.Drill()->LastTrial()->Decoded, text);
    EXPECT_EQ(mode.Drill()->FreeText(), text);
}

}  // namespace
}  // namespace rivek

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const rivek::testing::XvfbWithSound x({"Xvfb", "xdotool", "pulseaudio"});
    rivek::gX = &x;
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
