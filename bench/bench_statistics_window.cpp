// SPDX-License-Identifier: GPL-3.0-or-later
// Practice > Statistics over a history of 1,000,000 trials: from the
// command to the window showing the history's numbers, charts included,
// painted (Qt's offscreen platform). The history is opened first, as the
// program opens it at its start; the window, the controller and the
// queries are the program's own.
//
// --history_trials=N generates N trials instead (the test run uses a small
// number); --history_file=PATH uses that file, generated first when it
// does not exist yet (scripts/bench shares one with bench_history).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "drill/example_sets.h"
#include "drill/trial_controller.h"
#include "history_learner.h"
#include "scratch_folder.h"
#include "window/main_form/form1.h"
#include "window/parts/history_feed.h"
#include "window/preferences/preferences_model.h"
#include "window/statistics/statistics_window.h"

namespace rivek {
namespace {

namespace fs = std::filesystem;

std::int64_t historyTrials = 1'000'000;
std::string historyFile;

class QuietSound final : public SoundService {
public:
    void Play(const rivek::WaveStream&) override {}
    void Stop() override {}
};

void BM_StatisticsWindowOpens(benchmark::State& state) {
    const bench::ScratchFolder scratch;
    if (!scratch.Made()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    // Absolute: the drill below runs in the scratch folder.
    const fs::path file = historyFile.empty() ? scratch.Path() / "history.sqlite3" : fs::absolute(historyFile);
    Learner learner;
    FillHistory(file, historyTrials, learner);

    // The drill in the learner's latest lesson, so that the window asks for
    // that lesson's Koch standing as it would.
    std::optional<bench::WorkingFolder> inScratch(std::in_place, scratch.Path());
    std::ofstream(kCharSetFileName) << learner.Lesson() << "\r\n";
    SqliteHistoryStore store(file);
    HistoryFeed feed(store);
    QuietSound sound;
    TForm1 form;
    TrialController controller(form, sound, feed);
    form.Attach(controller);
    inScratch.reset();
    const std::vector<ExampleSet> sets = ReadExampleSets(ExampleSetsFolder());
    const PreferencesModel preferences;  // the defaults, as the controller's
    // At the program's start the store opens its file on its own thread.
    if (store.CountTrials({}) != historyTrials) {
        state.SkipWithError("the history lacks trials");
        return;
    }

    for (auto _ : state) {
        StatisticsWindow window(feed, controller, preferences, sets, QString::fromStdString(file.string()));
        window.show();
        window.WaitUntilShown();  // the history answered and the answer shown
        window.repaint();         // painted, charts included
        QCoreApplication::processEvents();
    }
    state.counters["trials"] = static_cast<double>(historyTrials);
}
BENCHMARK(BM_StatisticsWindowOpens)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace rivek

int main(int argc, char** argv) {
    // Our own flags first, then Google Benchmark's.
    constexpr std::string_view kTrialsFlag = "--history_trials=";
    constexpr std::string_view kFileFlag = "--history_file=";
    int kept = 1;
    for (int k = 1; k < argc; ++k) {
        const std::string_view arg = argv[k];
        if (arg.starts_with(kTrialsFlag)) {
            rivek::historyTrials = std::max(1LL, std::atoll(argv[k] + kTrialsFlag.size()));
        } else if (arg.starts_with(kFileFlag)) {
            rivek::historyFile = std::string(arg.substr(kFileFlag.size()));
        } else {
            argv[kept++] = argv[k];
        }
    }
    argc = kept;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
