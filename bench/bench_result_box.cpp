// SPDX-License-Identifier: GPL-3.0-or-later
// The correction of the longest answer the answer field takes (32,767
// characters) written into the real result box and laid out, as a trial
// shows it: the long run of extra characters first, then the group's pairs,
// each a segment of its own. Then one key press in the answer field of the
// whole main window, as its thread handles it: the field takes the
// character, the controller reads the field and notes the key's time (the
// recognition times' raw data). Runs on Qt's offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <fstream>

#include <string>
#include <string_view>

#include "checking/scoring.h"
#include "drill/trial_controller.h"
#include "scratch_folder.h"
#include "window/main_form/form1.h"
#include "window/main_form/answer_field.h"
#include "window/main_form/result_box.h"
#include "window/parts/window_fonts.h"

namespace {

const std::string kGroup = "ABCDEFGHIJKLMNO";

class NoLabels : public rivek::ScoreLabels {
public:
    void SetLabelText(rivek::ScoreLabel, std::string_view) override {}
};

// range(0): bytes per character of the answer, 1 (ASCII) or 2 (double-byte).
void BM_ScoreLongestAnswerIntoResultBox(benchmark::State& state) {
    const std::string filler = state.range(0) == 1 ? "Z" : "\x82\xA0";  // あ
    std::string answer;
    for (int i = 0; i < rivek::AnswerField::kMaxLength - static_cast<int>(kGroup.size()); ++i) answer += filler;
    answer += kGroup;
    rivek::ResultBox box;
    // As the window makes it: 185 x 44 pixels, 16-pixel text, on screen.
    box.resize(185, 44);
    box.setFont(rivek::WindowFont(16));
    box.show();
    NoLabels labels;
    for (auto _ : state) {
        rivek::DrillCounters counters{1, 0, 0};
        rivek::prn(counters, box, labels, kGroup, answer);
        box.FitContent();  // the layout, as the repaint after scoring does it
    }
}
BENCHMARK(BM_ScoreLongestAnswerIntoResultBox)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

class QuietSound final : public rivek::SoundService {
public:
    void Play(const rivek::WaveStream& image) override { benchmark::DoNotOptimize(image.data()); }
    void Stop() override {}
};

// A letter typed into the main window's answer field while a group awaits
// its answer: the key's press and release, each handled at once. Answers of
// up to 32 characters; the field emptied, unmeasured, before it grows
// longer.
void BM_KeyPressInTheWindow(benchmark::State& state) {
    const rivek::bench::ScratchFolder dir;
    if (!dir.Made()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const rivek::bench::WorkingFolder inDir(dir.Path());
    std::ofstream(rivek::kCharSetFileName) << "KMURES";
    QuietSound sound;
    rivek::TForm1 form;
    rivek::TrialController controller(form, sound, [] { return 1u; });
    form.Attach(controller);
    form.show();
    auto* field = form.findChild<QLineEdit*>(QStringLiteral("Edit1"));
    const auto press = [field](Qt::Key key, const QString& text) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(field, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(field, &up);
    };
    press(Qt::Key_Return, QStringLiteral("\r"));  // the first group
    QCoreApplication::processEvents();
    for (auto _ : state) {
        if (field->text().size() >= 32) {
            state.PauseTiming();
            field->clear();
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
        press(Qt::Key_K, QStringLiteral("k"));
    }
    if (field->text().isEmpty()) state.SkipWithError("the field took no key");
    controller.FormClose();
}
BENCHMARK(BM_KeyPressInTheWindow)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // No display needed: the box is laid out and drawn off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
