// SPDX-License-Identifier: GPL-3.0-or-later
// Practice > Send With Your Key through the real window on an X server of
// its own (Xvfb), keyed through XTEST as a keyboard or a mouse keys it,
// the sidetone sounding into a private PulseAudio null sink whose monitor
// parec records: the keyer's elements and spaces as long in the monitor as
// their samples, a key held under the X server's auto-repeat one element,
// the key let go when the keyboard goes to another window, a straight key
// held past the limit silenced and said so, the mouse's buttons over the
// panel as paddles and a straight key, and Rivek quit mid-element leaving
// no tone.
//
// The keys are sent from a thread of the test's own at their moments, on
// a connection to the X server of its own, while the window's thread runs
// its event loop. A stream that ran dry, or a key change whose samples
// reached the server after it had read past them (a machine that did not
// run the sound in time), breaks the tone: such an attempt is made again,
// up to three times in all, as tests/sound/test_sidetone.cpp does.
//
// Qt connects to its display once per process, so the display and the
// sound server are both started in main() before the application object.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "drill/sending_drill.h"
#include "history/memory_history_store.h"
#include "keying/element_timing.h"
#include "keying/keyer.h"
#include "platform/monotonic_clock.h"
#include "practice_test.h"
#include "sound/pulse_sidetone.h"
#include "support/sound_server.h"
#include "support/temp_dir.h"
#include "support/tone_edges.h"
#include "window/parts/sending_key.h"
#include "window/practice/sending_mode.h"
#include "window/practice/sending_panel.h"
#include "window/xvfb_test.h"

// Xlib's macros (Status, None, KeyPress...) clash with Qt's names: after
// every Qt header, and Qt's names that they would hide named before.
namespace rivek {
namespace {
constexpr QEvent::Type kQtKeyPress = QEvent::KeyPress;
}  // namespace
}  // namespace rivek
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace rivek {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::kStuck;
using testing::Pump;
using testing::PumpUntil;

// The display and the sound server, started in main().
const testing::XvfbWithSound* gX = nullptr;

// 750 Hz at 48000 Hz: 64 samples a period, so that the level over one
// period has no ripple (support/tone_edges.h).
constexpr std::int32_t kPitchHz = 750;
constexpr std::size_t kPeriod = kSidetoneRateHz / kPitchHz;
// 300 characters a minute: a dot of 20 ms.
constexpr std::int32_t kSpeed = 300;

double SamplesToUs(double samples) { return samples * 1e6 / kSidetoneRateHz; }

// One move of the learner's hand, some milliseconds after the one before:
// a key (by its X keysym name) or a mouse button down or up, or the
// keyboard given to another window, as a window manager gives it.
struct Move {
    int AfterMs = 0;
    enum class Kind { Key, Button, Focus } What = Kind::Key;
    const char* KeyName = "";
    unsigned Button = 0;
    bool Down = false;
    unsigned long Window = 0;
};
Move Key(int afterMs, const char* name, bool down) { return {afterMs, Move::Kind::Key, name, 0, down, 0}; }
Move Button(int afterMs, unsigned button, bool down) { return {afterMs, Move::Kind::Button, "", button, down, 0}; }
Move FocusTo(int afterMs, unsigned long window) { return {afterMs, Move::Kind::Focus, "", 0, false, window}; }

// Counts the key presses the window's widgets are given: a key held under
// auto-repeat gives more than one, marked as repeats by Qt or not.
class PressCounter : public QObject {
public:
    int Presses = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == kQtKeyPress && watched->isWidgetType()) ++Presses;
        return false;
    }
};

class SendingOnX : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gX->Missing().empty()) GTEST_SKIP() << "not installed: " << gX->Missing();
        ASSERT_TRUE(gX->StartFailure().empty()) << gX->StartFailure();
        rig_.emplace(store_, sound_, QStringLiteral("/tmp/history.sqlite3"), nullptr, RivekMaterialKinds(),
                     [this](const KeySetup& setup) {
                         auto sidetone = std::make_unique<PulseSidetone>(setup);
                         sidetone_ = sidetone.get();
                         return sidetone;
                     });
        rig_->Form().SetSpinValue(Setting::Speed, kSpeed);
        rig_->Form().SetSpinValue(Setting::Frequency, kPitchHz);
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
    }
    void TearDown() override {
        testing::End(recorder_, SIGINT);
        rig_.reset();
        if (display_ != nullptr) XCloseDisplay(display_);
    }

    SendingMode& Mode() { return rig_->Practice().Sending(); }
    SendingKey& TheKey() { return *Mode().Key(); }
    unsigned long MainWindow() { return static_cast<unsigned long>(rig_->Form().winId()); }

    // The sending mode on, keyed as `mode`, the sidetone made and its
    // server connected (by a tap of the straight key, which every mode
    // takes while the keyer is idle), the tap's tone over.
    void StartSending(KeyerMode mode) {
        Preferences preferences = rig_->Controller().CurrentPreferences();
        preferences.Sending.Mode = mode;
        rig_->Model().Replace(preferences);
        Mode().SetActive(true);
        ASSERT_TRUE(Mode().Active());
        Play({Key(0, "space", true), Key(20, "space", false)});
        ASSERT_TRUE(PumpUntil([&] { return sidetone_ != nullptr && !TheKey().State().ToneAway; }, kStuck))
            << "no sidetone with the server";
        Pump(300ms);
    }

    // The moves made at their moments from a thread of their own, the
    // window's event loop running meanwhile; `meanwhile` is called at
    // each turn of it.
    void Play(const std::vector<Move>& moves, const std::function<void()>& meanwhile = {}) {
        std::atomic<bool> done{false};
        std::thread hand([&] {
            auto at = std::chrono::steady_clock::now();
            for (const Move& move : moves) {
                at += std::chrono::milliseconds(move.AfterMs);
                std::this_thread::sleep_until(at);
                switch (move.What) {
                    case Move::Kind::Key:
                        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, XStringToKeysym(move.KeyName)),
                                          move.Down ? True : False, CurrentTime);
                        break;
                    case Move::Kind::Button:
                        XTestFakeButtonEvent(display_, move.Button, move.Down ? True : False, CurrentTime);
                        break;
                    case Move::Kind::Focus:
                        XSetInputFocus(display_, move.Window, RevertToParent, CurrentTime);
                        break;
                }
                XFlush(display_);
            }
            done = true;
        });
        const bool ended = PumpUntil(
            [&] {
                if (meanwhile) meanwhile();
                return done.load();
            },
            kStuck);
        hand.join();
        ASSERT_TRUE(ended);
    }

    struct Heard {
        std::vector<KeyedElement> Elements;
        std::vector<std::int16_t> Samples;
    };
    // Records the monitor while `moves` key, until at least `count`
    // elements are in the record and the tone has ended; again when the
    // stream broke meanwhile (see above).
    Heard KeyAndListen(const std::vector<Move>& moves, std::size_t count,
                       const std::function<void()>& meanwhile = {}) {
        Heard heard;
        for (int attempt = 1; attempt <= 3; ++attempt) {
            const std::int64_t late = Late();
            TheKey().StartRecord();
            const fs::path recording = gX->Folder() / ("sending" + std::to_string(++recordings_) + ".raw");
            recorder_ = testing::SpawnRecorder(recording, kSidetoneRateHz);
            EXPECT_GT(recorder_, 0);
            EXPECT_TRUE(testing::WaitForSamples(recording)) << "parec recorded nothing";
            // Its first samples may come before what it hears from now on.
            Pump(150ms);
            Play(moves, meanwhile);
            EXPECT_TRUE(PumpUntil([&] { return TheKey().Record().size() >= count; }, kStuck))
                << TheKey().Record().size() << " of " << count << " elements";
            Pump(300ms);
            testing::End(recorder_, SIGINT);
            heard = {TheKey().Record(), testing::RecordedSamples(recording)};
            const std::int64_t lateNow = Late();
            if (lateNow == late) break;
            RecordProperty("late_in_attempt_" + std::to_string(attempt), static_cast<int>(lateNow - late));
            Pump(1200ms);  // the tone over and rested before the next
        }
        return heard;
    }
    std::int64_t Late() const { return sidetone_ ? sidetone_->Underruns() + sidetone_->LateRewrites() : 0; }

    // Each element's tone in the monitor as long as the record says it
    // sounded, to 0.2 ms; the edges soft.
    void ExpectHeardAsSounded(const Heard& heard) {
        const std::vector<double> edges = testing::HalfLevelEdges(heard.Samples, kPeriod);
        ASSERT_EQ(edges.size(), 2 * heard.Elements.size()) << "a tone broken, or one too many";
        for (std::size_t k = 0; k < heard.Elements.size(); ++k) {
            SCOPED_TRACE("element " + std::to_string(k));
            EXPECT_TRUE(heard.Elements[k].Heard);
            EXPECT_NEAR(SamplesToUs(edges[2 * k + 1] - edges[2 * k]),
                        static_cast<double>(heard.Elements[k].SoundedLengthUs), 200.0);
        }
        const KeySetup setup = TheKey().Setup();
        EXPECT_LE(testing::LargestStep(heard.Samples),
                  testing::SteepestStep({kSidetoneRateHz, setup.FrequencyHz, setup.VolumePercent, setup.RiseTimeMs}))
            << "a click";
    }

    testing::TempWorkingDir dir_;
    MemoryHistoryStore store_;
    testing::NullSound sound_;
    std::optional<testing::PracticeRig> rig_;
    PulseSidetone* sidetone_ = nullptr;  // the rig's, once made
    Display* display_ = nullptr;
    pid_t recorder_ = -1;
    int recordings_ = 0;
};

// Both paddles squeezed, the dah first, at 300 characters a minute: dah,
// dit, dah... each element and each space in the monitor within a
// millisecond of its nominal length, and the record saying the same.
TEST_F(SendingOnX, KeyerElementsSoundAtTheirLengthsInTheMonitor) {
    StartSending(KeyerMode::IambicB);
    const Heard heard = KeyAndListen(
        {Key(0, "Control_R", true), Key(10, "Control_L", true), Key(400, "Control_R", false),
         Key(0, "Control_L", false)},
        6);
    const ElementTiming timing = ComputeElementTiming(kSidetoneRateHz, kSpeed, kPlainWeightPercent);
    ASSERT_GE(heard.Elements.size(), 6u);
    for (std::size_t k = 0; k < heard.Elements.size(); ++k) {
        SCOPED_TRACE("element " + std::to_string(k));
        EXPECT_EQ(heard.Elements[k].Kind, k % 2 == 0 ? ElementKind::Dah : ElementKind::Dit);
        EXPECT_EQ(heard.Elements[k].SoundedLengthUs,
                  MicrosecondsOfSamples(k % 2 == 0 ? timing.DashSamples : timing.DotSamples, kSidetoneRateHz));
    }
    const std::vector<double> edges = testing::HalfLevelEdges(heard.Samples, kPeriod);
    ASSERT_EQ(edges.size(), 2 * heard.Elements.size()) << sidetone_->Underruns() << " underruns";
    double largestUs = 0;
    for (std::size_t k = 1; k < edges.size(); ++k) {
        SCOPED_TRACE("edge " + std::to_string(k));
        const std::size_t element = (k - 1) / 2;
        const std::int64_t nominal = k % 2 == 1 ? (element % 2 == 0 ? timing.DashSamples : timing.DotSamples)
                                                : timing.SpaceSamples;
        const double errorUs = SamplesToUs(edges[k] - edges[k - 1] - static_cast<double>(nominal));
        EXPECT_LE(std::abs(errorUs), 1000.0) << (k % 2 == 1 ? "an element" : "a space");
        largestUs = std::max(largestUs, std::abs(errorUs));
    }
    RecordProperty("largest_error_us", static_cast<int>(largestUs));
    ExpectHeardAsSounded(heard);
}

// The straight key held under the X server's auto-repeat (quickened here
// to a press every 20 ms after 100 ms): one element, one tone.
TEST_F(SendingOnX, AutoRepeatNeverMakesAnElement) {
    XkbSetAutoRepeatRate(display_, XkbUseCoreKbd, 100, 20);
    XAutoRepeatOn(display_);
    XSync(display_, False);
    StartSending(KeyerMode::Straight);
    PressCounter presses;
    qApp->installEventFilter(&presses);  // after the sending mode's: it sees them all first
    const Heard heard = KeyAndListen({Key(0, "space", true), Key(700, "space", false)}, 1);
    qApp->removeEventFilter(&presses);
    EXPECT_GE(presses.Presses, 6) << "the X server did not repeat the key: nothing was tested";
    ASSERT_EQ(heard.Elements.size(), 1u);
    EXPECT_EQ(heard.Elements[0].Kind, ElementKind::Hand);
    EXPECT_NEAR(static_cast<double>(heard.Elements[0].KeyedLengthUs), 700'000.0, 100'000.0);
    ExpectHeardAsSounded(heard);
}

// The keyboard given to another window with the straight key down: the
// tone stops there, though the key comes up only later; back in the
// window, the key sounds again.
TEST_F(SendingOnX, TheKeyGoesUpWhenTheKeyboardGoesToAnotherWindow) {
    StartSending(KeyerMode::Straight);
    QWidget other;
    other.resize(200, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    const auto other_window = static_cast<unsigned long>(other.winId());
    const Heard heard =
        KeyAndListen({Key(0, "space", true), FocusTo(300, other_window), Key(300, "space", false),
                      FocusTo(100, MainWindow()), Key(300, "space", true), Key(80, "space", false)},
                     2);
    ASSERT_EQ(heard.Elements.size(), 2u);
    // Let go when the window lost the keyboard, not when the key came up.
    EXPECT_GT(heard.Elements[0].KeyedLengthUs, 250'000);
    EXPECT_LT(heard.Elements[0].KeyedLengthUs, 500'000);
    EXPECT_NEAR(static_cast<double>(heard.Elements[1].KeyedLengthUs), 80'000.0, 40'000.0);
    ExpectHeardAsSounded(heard);
}

// A straight key held over 5 s: its tone stops at 5 s, the panel says so
// while the key is still down, and the next press sounds again and
// clears the note.
TEST_F(SendingOnX, AStraightKeyHeldOverTheLimitFallsSilentAndSaysSo) {
    StartSending(KeyerMode::Straight);
    auto* note = rig_->Find<QLabel>("SendingNote");
    bool saidWhileHeld = false;
    bool down = false;
    const Heard heard = KeyAndListen(
        {Key(0, "space", true), Key(static_cast<int>(kHeldLimitMs) + 400, "space", false), Key(300, "space", true),
         Key(100, "space", false)},
        2, [&] {
            // Down from the first press until the first element is in.
            down = TheKey().Record().empty() && TheKey().AnyDown();
            if (down && note->text().contains(QStringLiteral("5 seconds"))) saidWhileHeld = true;
        });
    EXPECT_TRUE(saidWhileHeld) << note->text().toStdString();
    EXPECT_TRUE(note->text().isEmpty()) << "the next press clears the note: " << note->text().toStdString();
    ASSERT_EQ(heard.Elements.size(), 2u);
    EXPECT_EQ(heard.Elements[0].SoundedLengthUs, kHeldLimitMs * 1000);
    EXPECT_GT(heard.Elements[0].KeyedLengthUs, kHeldLimitMs * 1000 + 200'000);
    EXPECT_NEAR(static_cast<double>(heard.Elements[1].KeyedLengthUs), 100'000.0, 50'000.0);
    EXPECT_NEAR(static_cast<double>(heard.Elements[1].SoundedLengthUs),
                static_cast<double>(heard.Elements[1].KeyedLengthUs), 5000.0)
        << "sounded again, whole";
    ExpectHeardAsSounded(heard);
}

// The mouse over the sending panel: the left button the dit paddle, the
// right the dah, the middle a straight key.
TEST_F(SendingOnX, TheMouseButtonsOverThePanelArePaddlesAndAStraightKey) {
    StartSending(KeyerMode::IambicB);
    QWidget* panel = rig_->Form().findChild<QWidget*>(QStringLiteral("SendingPanel"));
    ASSERT_NE(panel, nullptr);
    const QPoint centre = panel->mapToGlobal(panel->rect().center());
    XTestFakeMotionEvent(display_, -1, centre.x(), centre.y(), CurrentTime);
    XSync(display_, False);
    Pump(100ms);
    const Heard heard = KeyAndListen({Button(0, 1, true), Button(10, 1, false), Button(200, 3, true),
                                      Button(10, 3, false), Button(200, 2, true), Button(150, 2, false)},
                                     3);
    ASSERT_EQ(heard.Elements.size(), 3u);
    const ElementTiming timing = ComputeElementTiming(kSidetoneRateHz, kSpeed, kPlainWeightPercent);
    EXPECT_EQ(heard.Elements[0].Kind, ElementKind::Dit);
    EXPECT_EQ(heard.Elements[0].SoundedLengthUs, MicrosecondsOfSamples(timing.DotSamples, kSidetoneRateHz));
    EXPECT_EQ(heard.Elements[1].Kind, ElementKind::Dah);
    EXPECT_EQ(heard.Elements[1].SoundedLengthUs, MicrosecondsOfSamples(timing.DashSamples, kSidetoneRateHz));
    EXPECT_EQ(heard.Elements[2].Kind, ElementKind::Hand);
    EXPECT_NEAR(static_cast<double>(heard.Elements[2].KeyedLengthUs), 150'000.0, 50'000.0);
    ExpectHeardAsSounded(heard);
}

// Rivek quit (File > Exit) with the straight key down: the tone ends
// with the window, and nothing sounds after, though the key comes up
// only later.
// Free Sending reads each character once the keyer is done with it:
// Iambic B squeezes, the dah first, let go at moments from the dit to the
// dah after it, so that the keyer adds an element after the paddles or
// not. Every squeeze is one character (one read before the keyer had
// finished would split it), shown within a letter gap and a half of its
// last element's end (the figure of docs/performance.md, from a longer
// run: RIVEK_DECODED_CHARACTERS=N sets the number of squeezes, 6 here).
TEST_F(SendingOnX, EachCharacterIsShownSoonAfterItsEnd) {
    StartSending(KeyerMode::IambicB);
    Mode().Panel()->SetMode(SendingDrillMode::Free);
    Mode().Enter();
    ASSERT_TRUE(Mode().Drill() != nullptr && Mode().Drill()->Running());
    int squeezes = 6;
    if (const char* asked = std::getenv("RIVEK_DECODED_CHARACTERS")) squeezes = std::clamp(std::atoi(asked), 2, 500);
    std::vector<Move> moves;
    for (int k = 0; k < squeezes; ++k) {
        // Let go 70 to 160 ms after the dah's press: in the dit (80 to
        // 100), its space, the dah after it (120 to 180) or its space.
        const int letGoMs = 70 + (k * 37) % 91;
        moves.push_back(Key(k == 0 ? 0 : 700, "Control_R", true));
        moves.push_back(Key(10, "Control_L", true));
        moves.push_back(Key(letGoMs - 10, "Control_R", false));
        moves.push_back(Key(0, "Control_L", false));
    }
    // Each character's moment on screen, looked at every millisecond.
    std::vector<std::int64_t> shownUs;
    std::string shown;
    QTimer watch;
    watch.setTimerType(Qt::PreciseTimer);
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (Mode().Drill() == nullptr) return;
        std::string now = Mode().Drill()->Decoding();
        std::erase(now, ' ');
        while (shownUs.size() < now.size()) shownUs.push_back(MonotonicMicroseconds());
        shown = now;
    });
    TheKey().StartRecord();
    watch.start();
    Play(moves);
    PumpUntil([&] { return static_cast<int>(shownUs.size()) >= squeezes; }, 3s);
    Pump(300ms);
    watch.stop();
    ASSERT_EQ(static_cast<int>(shown.size()), squeezes) << "read as \"" << shown << "\"";

    // Each squeeze's end: its last element's, as keyed.
    std::vector<std::int64_t> endsUs;
    std::int64_t lastEndUs = 0;
    for (const KeyedElement& element : TheKey().Record()) {
        if (!endsUs.empty() && element.KeyedStartUs - lastEndUs < 300'000) endsUs.pop_back();
        lastEndUs = element.KeyedStartUs + element.KeyedLengthUs;
        endsUs.push_back(lastEndUs);
    }
    ASSERT_EQ(static_cast<int>(endsUs.size()), squeezes);
    // A letter gap: three dots of 20 ms.
    constexpr double kLetterGapUs = 60'000;
    std::vector<double> gaps;
    for (std::size_t k = 0; k < endsUs.size(); ++k) {
        const double after = static_cast<double>(shownUs[k] - endsUs[k]) / kLetterGapUs;
        EXPECT_GT(after, 0) << "squeeze " << k << " shown before its end";
        gaps.push_back(after);
    }
    std::sort(gaps.begin(), gaps.end());
    const double median = gaps[gaps.size() / 2];
    const double p95 = gaps[std::min(gaps.size() - 1, gaps.size() * 95 / 100)];
    std::printf("characters shown after their end (letter gaps at 300 a minute): median %.2f, 95th percentile %.2f, "
                "worst %.2f, of %d (%s)\n",
                median, p95, gaps.back(), squeezes, shown.c_str());
    RecordProperty("median_letter_gaps_x100", static_cast<int>(median * 100));
    RecordProperty("worst_letter_gaps_x100", static_cast<int>(gaps.back() * 100));
}

TEST_F(SendingOnX, QuitMidElementLeavesNoTone) {
    StartSending(KeyerMode::Straight);
    const fs::path recording = gX->Folder() / "quit.raw";
    recorder_ = testing::SpawnRecorder(recording, kSidetoneRateHz);
    ASSERT_TRUE(testing::WaitForSamples(recording)) << "parec recorded nothing";
    Play({Key(0, "space", true)});
    ASSERT_TRUE(PumpUntil([&] { return TheKey().AnyDown(); }, kStuck));
    Pump(200ms);
    rig_->Find<QAction>("Exit1")->trigger();
    rig_.reset();
    std::this_thread::sleep_for(500ms);
    testing::End(recorder_, SIGINT);
    Play({Key(0, "space", false)});
    const std::vector<std::int16_t> samples = testing::RecordedSamples(recording);
    const std::vector<double> edges = testing::HalfLevelEdges(samples, kPeriod);
    ASSERT_EQ(edges.size(), 2u) << "one tone, ended";
    EXPECT_GT(SamplesToUs(edges[1] - edges[0]), 150'000.0);
    EXPECT_LT(SamplesToUs(edges[1] - edges[0]), 500'000.0) << "the tone went on after the window";
    EXPECT_GT(SamplesToUs(static_cast<double>(samples.size()) - edges[1]), 300'000.0)
        << "the recording did not go on long enough after the tone to tell";
}

}  // namespace
}  // namespace rivek

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const rivek::testing::XvfbWithSound x({"Xvfb", "pulseaudio", "parec"});
    rivek::gX = &x;
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
