// SPDX-License-Identifier: GPL-3.0-or-later
// The correction of the longest answer the answer field takes (32,767
// characters) written into the real result box and laid out, as a trial
// shows it: the long run of extra characters first, then the group's pairs,
// each a segment of its own. Runs on Qt's offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <string>
#include <string_view>

#include "checking/scoring.h"
#include "window/answer_field.h"
#include "window/result_box.h"
#include "window/window_fonts.h"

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
