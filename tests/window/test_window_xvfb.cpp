// SPDX-License-Identifier: GPL-3.0-or-later
// The whole program as a user meets it: the real window on an X server of
// its own (Xvfb), keys that come through that server (xdotool, by the XTEST
// extension, to the window that has the input focus), the groups sounding
// through the program's sound service into a PulseAudio null sink of our
// own. The groups are copied by ear (morse2ascii reads a recording of the
// sink's monitor) and typed back; the window must score every one as
// copied without fault. Kana groups are answered in hiragana, as an input
// method types them.
//
// Qt connects to its display once per process, so the display and the
// sound server are both started in main() before the application object,
// and ended by their pid after it has gone.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "drill/drill_files.h"
#include "drill/trial_controller.h"
#include "fakes/null_sound.h"
#include "platform/shift_jis.h"
#include "support/temp_dir.h"
#include "sound/pulse_sound_service.h"
#include "support/sound_server.h"
#include "window/main_form/answer_field.h"
#include "window/main_form/form1.h"
#include "window/xvfb_test.h"

namespace rivek {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The display and the sound server, started in main().
const testing::XvfbWithSound* gX = nullptr;

// A process of ours that is ended, by its pid, when it goes out of scope.
struct OwnedProcess {
    pid_t pid = -1;
    int signal = SIGTERM;
    OwnedProcess() = default;
    OwnedProcess(pid_t p, int s) : pid(p), signal(s) {}
    OwnedProcess(const OwnedProcess&) = delete;
    OwnedProcess& operator=(const OwnedProcess&) = delete;
    ~OwnedProcess() { testing::End(pid, signal); }
};

using testing::kStuck;
using testing::Pump;
using testing::PumpUntil;

// An X tool run to its end, its output kept in the runtime folder.
int RunTool(const std::vector<std::string>& args) { return testing::RunToolPumping(args, gX->Folder()); }

std::chrono::milliseconds Duration(const WaveStream& image) {
    return std::chrono::milliseconds((image.size() - 44) / 2 * 1000 / testing::kRecordingRate);
}

class WindowOnXTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gX->Missing().empty()) {
            GTEST_SKIP() << "not installed: " << gX->Missing()
                         << "; the drill through the window on X is not tested (scripts/deps test "
                            "installs them)";
        }
        ASSERT_TRUE(gX->StartFailure().empty()) << gX->StartFailure();
    }

    template <typename Widget>
    Widget* Find(const TForm1& form, const char* name) const {
        auto* widget = form.findChild<Widget*>(QString::fromLatin1(name));
        if (widget == nullptr) ADD_FAILURE() << "no control " << name;
        return widget;
    }
    std::string LabelText(const TForm1& form, const char* name) const {
        const QLabel* label = Find<QLabel>(form, name);
        return label ? label->text().toStdString() : std::string();
    }
    // The score labels after a trial whose answer was the group as sent.
    void ExpectFaultless(const TForm1& form, int trialNo) const {
        EXPECT_EQ(LabelText(form, "StaticText4"), "誤字：0");
        EXPECT_EQ(LabelText(form, "StaticText5"), "脱字：0");
        EXPECT_EQ(LabelText(form, "StaticText6"), "減点：0");
        EXPECT_EQ(LabelText(form, "StaticText7"), "No." + std::to_string(trialNo));
    }
};

TEST_F(WindowOnXTest, GroupsCopiedByEarAndTypedBackScoreWithoutFault) {
    testing::TempWorkingDir dir;
    // morse2ascii reads characters of four or five elements well; groups of
    // five at the usual pitch and speed.
    testing::TempWorkingDir::WriteFile(kCharSetFileName, "BCFHJLPQVXYZ0123456789\r\n");
    testing::TempWorkingDir::WriteFile(kSettingsFileName, "800\r\n100\r\n5\r\n");

    // The window and the controller on the program's sound service; no
    // history, which this test does not read.
    PulseSoundService sound;
    TForm1 form1;
    TrialController controller(form1, sound);
    form1.Attach(controller);
    form1.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form1));

    // No window manager runs on this display: give the window the input
    // focus directly, as a click into it would.
    const std::string window = std::to_string(form1.winId());
    ASSERT_EQ(RunTool({"xdotool", "windowfocus", "--sync", window}), 0);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form1));
    auto* edit = Find<QLineEdit>(form1, "Edit1");
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == edit; }, kStuck))
        << "the answer field does not have the focus";

    constexpr int kGroups = 3;
    for (int trial = 1; trial <= kGroups + 1; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const fs::path recording = gX->Folder() / ("group" + std::to_string(trial) + ".raw");
        OwnedProcess recorder;
        if (trial <= kGroups) {
            recorder.pid = testing::SpawnRecorder(recording);
            recorder.signal = SIGINT;
            ASSERT_GT(recorder.pid, 0);
            ASSERT_TRUE(testing::WaitForSamples(recording)) << "parec recorded nothing";
        }

        // Enter scores the answer typed for the group before and sends the
        // next one.
        ASSERT_EQ(RunTool({"xdotool", "key", "Return"}), 0);
        ASSERT_TRUE(PumpUntil([&] { return controller.Counters().TrialNo == trial; }, kStuck))
            << "Enter did not reach the answer field";
        EXPECT_EQ(edit->text().toStdString(), "");
        if (trial > 1) ExpectFaultless(form1, trial);
        if (trial > kGroups) break;

        // Listen to the group to its end (the recording holds it whole and
        // the silence after it, however late a busy machine starts it),
        // then write down what was heard.
        const auto length = Duration(controller.Wave());
        EXPECT_TRUE(PumpUntil([&] { return testing::SoundEnded(recording, 0ms, length); }, length + kStuck))
            << "the group did not sound to its end";
        testing::End(recorder.pid, SIGINT);
        const std::string heard = testing::DecodeMorseFromFirstTone(recording, 100ms);
        EXPECT_EQ(heard, controller.SentText()) << "what the sink sounded";
        ASSERT_FALSE(heard.empty()) << "nothing was heard";

        ASSERT_EQ(RunTool({"xdotool", "type", "--delay", "40", heard}), 0);
        EXPECT_TRUE(PumpUntil([&] { return edit->text().toStdString() == heard; }, kStuck))
            << "typed " << heard << ", the field shows " << edit->text().toStdString();
    }
    EXPECT_EQ(controller.Counters().TrialNo, kGroups + 1);
}

// An input method in its usual mode types hiragana; xdotool types them as
// the keyboard would, through key codes it maps to their keysyms. The window
// must score them exactly as the half-width katakana that were sent. The
// character set is UTF-8, as a text editor saves it.
TEST_F(WindowOnXTest, HiraganaTypedOnTheKeyboardScoreAsTheKanaSent) {
    testing::TempWorkingDir dir;
    testing::TempWorkingDir::WriteFile(kCharSetFileName, "ｱｶｻﾀﾅﾊﾏﾔﾗ\r\n");
    testing::TempWorkingDir::WriteFile(kSettingsFileName, "800\r\n100\r\n5\r\n");
    const std::pair<std::string, std::string> hiragana[] = {
        {"\xB1", "あ"}, {"\xB6", "か"}, {"\xBB", "さ"}, {"\xC0", "た"}, {"\xC5", "な"},
        {"\xCA", "は"}, {"\xCF", "ま"}, {"\xD4", "や"}, {"\xD7", "ら"},
    };
    auto asHiragana = [&](const std::string& sent) {
        std::string typed;
        for (const char byte : sent) {
            for (const auto& [kana, twin] : hiragana) {
                if (kana.front() == byte) typed += twin;
            }
        }
        return typed;
    };

    testing::NullSound sound;
    TForm1 form1;
    TrialController controller(form1, sound);
    form1.Attach(controller);
    form1.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form1));
    ASSERT_EQ(RunTool({"xdotool", "windowfocus", "--sync", std::to_string(form1.winId())}), 0);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form1));
    auto* edit = Find<QLineEdit>(form1, "Edit1");
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == edit; }, kStuck));

    ASSERT_EQ(RunTool({"xdotool", "key", "Return"}), 0);
    ASSERT_TRUE(PumpUntil([&] { return controller.Counters().TrialNo == 1; }, kStuck));
    for (int trial = 2; trial <= 3; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const std::string sent = controller.SentText();
        ASSERT_EQ(sent.size(), 5u);
        const std::string typed = asHiragana(sent);
        // One key at a time, each held mapped for a while: xdotool maps a
        // kana to a spare key code, sends the key and takes the mapping back
        // after the delay; the window reads the keyboard map anew when it
        // sees the mapping change, and must still find the kana there.
        const QString keys = QString::fromStdString(typed);
        for (qsizetype k = 0; k < keys.size(); ++k) {
            ASSERT_EQ(RunTool({"xdotool", "type", "--delay", "300", keys.mid(k, 1).toStdString()}), 0);
            ASSERT_TRUE(PumpUntil([&] { return edit->text() == keys.left(k + 1); }, kStuck))
                << "typed " << keys.left(k + 1).toStdString() << ", the field shows " << edit->text().toStdString();
        }
        ASSERT_EQ(RunTool({"xdotool", "key", "Return"}), 0);
        ASSERT_TRUE(PumpUntil([&] { return controller.Counters().TrialNo == trial; }, kStuck));
        ExpectFaultless(form1, trial);
        // The correction shows the kana as sent, all of them right.
        const auto* box = Find<QTextEdit>(form1, "RichEdit1");
        const QString shown = QString::fromUtf8(Cp932ToUtf8(" " + sent));
        EXPECT_EQ(box->toPlainText(), shown + "\n" + shown);
    }
}

// A paste of 1 MiB through the X clipboard (xclip owns it, as another
// program would) is cut at the answer field's limit, and the answer is
// scored at the next Enter: no error box, and the window answers promptly.
TEST_F(WindowOnXTest, HugePasteFromTheClipboardIsCutAndScored) {
    if (!testing::OnPath("xclip")) GTEST_SKIP() << "xclip is not installed (scripts/deps test installs it)";
    testing::TempWorkingDir dir;
    testing::TempWorkingDir::WriteFile(kSettingsFileName, "800\r\n100\r\n15\r\n");
    const fs::path pasted = gX->Folder() / "paste.txt";
    testing::TempWorkingDir::WriteFile(pasted, std::string(1024 * 1024, 'E'));

    testing::NullSound sound;
    TForm1 form1;
    TrialController controller(form1, sound);
    form1.Attach(controller);
    form1.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form1));
    ASSERT_EQ(RunTool({"xdotool", "windowfocus", "--sync", std::to_string(form1.winId())}), 0);
    auto* edit = Find<QLineEdit>(form1, "Edit1");
    ASSERT_NE(edit, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == edit; }, kStuck));

    // Any message box is noted and closed, so that one nobody expected
    // neither blocks the test nor goes unseen.
    QStringList boxes;
    QTimer boxCloser;
    boxCloser.callOnTimeout([&boxes] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes.push_back(box->text());
            box->buttons().front()->click();
        }
    });
    boxCloser.start(10);

    ASSERT_EQ(RunTool({"xdotool", "key", "Return"}), 0);  // the first group
    ASSERT_TRUE(PumpUntil([&] { return controller.Counters().TrialNo == 1; }, kStuck));

    OwnedProcess clipboard(testing::Spawn({"xclip", "-selection", "clipboard", "-quiet", "-i", pasted.string()},
                                          gX->Folder() / "xclip.out"),
                           SIGTERM);
    ASSERT_TRUE(PumpUntil([] { return RunTool({"xclip", "-selection", "clipboard", "-o", "-t", "TARGETS"}) == 0; },
                          kStuck))
        << "xclip does not own the clipboard";

    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(RunTool({"xdotool", "key", "ctrl+v"}), 0);
    EXPECT_TRUE(PumpUntil([&] { return edit->text().size() == AnswerField::kMaxLength; }, kStuck))
        << "the field holds " << edit->text().size() << " characters";
    const qint64 pasteMs = clock.restart();

    ASSERT_EQ(RunTool({"xdotool", "key", "Return"}), 0);
    EXPECT_TRUE(PumpUntil([&] { return controller.Counters().TrialNo == 2; }, kStuck)) << "the answer was not scored";
    const qint64 scoreMs = clock.elapsed();
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_GE(controller.Counters().WrongTotal, AnswerField::kMaxLength - 15);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
    // Liveness, not a performance figure: a stalled window misses these by far.
    EXPECT_LT(pasteMs, 3000);
    EXPECT_LT(scoreMs, 2000);
}

}  // namespace
}  // namespace rivek

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const rivek::testing::XvfbWithSound x({"Xvfb", "xdotool", "pulseaudio", "parec", "morse2ascii"});
    rivek::gX = &x;
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
