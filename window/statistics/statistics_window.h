// SPDX-License-Identifier: GPL-3.0-or-later
// Practice > Statistics: a window of its own beside the main window, not
// modal, that shows what the history holds and follows the drill trial by
// trial: the totals of this drill and of all time, each character's record
// (table and bar chart, worst first), the most frequent confusions, the
// progress over days (line chart with its numbers beside it, by week or
// month over a long history), the recognition speed (window/statistics/speed_page.h),
// the trials of sending (window/statistics/sending_page.h), the runs
// against the clock (window/statistics/clock_page.h),
// under a filter by pool (a Koch lesson is a pool) and speed; whether the history is being recorded and why not;
// the Koch lesson's standing and the offer of the next lesson. The trials
// the filter lets through can be exported as CSV.
//
// Every question to the history runs off the window's thread
// (BackgroundQueries), after the Enter that recorded the trial has
// returned; the charts are drawn by Qt Charts. The tabs of characters,
// confusions and progress are defined in statistics_tabs.cpp, the rest in
// statistics_window.cpp.
#pragma once

#include <QString>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drill/example_sets.h"
#include "history/history_store.h"
#include "material/material_kinds.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QVBoxLayout;
class QTimer;

class QChartView;

namespace rivek {

class BackgroundQueries;
class ClockPage;
class CsvExport;
class HistoryFeed;
class SendingPage;
class SpeedPage;
class NoiseStatistics;
class PreferencesModel;
class TrialController;

class StatisticsWindow : public QWidget {
    Q_OBJECT

public:
    // `history`, `controller`, `preferences` and `sets` must outlive the
    // window. The window follows `preferences` (the grades and the typing
    // baseline the Speed tab takes). `historyFile` names the history's
    // file for the user.
    StatisticsWindow(HistoryFeed& history, const TrialController& controller, const PreferencesModel& preferences,
                     const std::vector<ExampleSet>& sets, QString historyFile, QWidget* parent = nullptr,
                     MaterialKinds kinds = RivekMaterialKinds());
    ~StatisticsWindow() override;

    // Asks the history again and shows the answer; while the window is
    // hidden it asks once it is shown.
    void Refresh();
    // Export CSV...: the file dialog, then ExportCsv.
    void ExportCsvClick();
    // Writes the trials that the filter lets through, oldest first, as CSV
    // to `path` (CsvExport); returns at once. ExportFinished tells how it
    // ended.
    void ExportCsv(const QString& path);

    // For tests and benchmarks: waits (running the event loop) until no
    // question to the history is open.
    void WaitUntilShown();

signals:
    void ExportFinished(bool ok, const QString& message);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Answer;

    void CreateControls();
    // Names and descriptions of the tables and charts, for a screen reader.
    void NameForScreenReaders();
    // The totals' table and the line of whole items below it.
    void CreateTotals(QVBoxLayout& layout);
    void FitTotals();
    StatisticsFilter Filter() const;
    void Show(const Answer& answer);
    void ShowStatus(const RecordingStatus& status);
    void ShowChoices(const FilterChoices& choices);
    void ShowTotals(const HistorySummary& summary);
    void ShowCharacters(const HistorySummary& summary);
    // The bar chart of charted_, as many of them as its width can name
    // whole: fewer when narrow, none when not even the first fits.
    void ChartCharacters();
    std::size_t CharactersThatFit() const;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void ShowConfusions(const HistorySummary& summary);
    void ShowProgress(const HistorySummary& summary);
    void ShowKoch(const std::string& pool, const KochStanding& standing);
    void ExportEnded(bool ok, const QString& message);

    HistoryFeed& history_;
    const TrialController& controller_;
    const PreferencesModel& preferences_;
    const std::vector<ExampleSet>& sets_;
    const QString historyFile_;
    // The kinds materials are named by.
    const MaterialKinds kinds_;
    BackgroundQueries* queries_ = nullptr;
    bool refreshWanted_ = false;
    bool updatingChoices_ = false;

    QLabel* status_ = nullptr;
    // While the history is brought up to date or cleared, the status line
    // follows it, looking again this often.
    static constexpr std::chrono::milliseconds kFollowStatusEvery{500};
    QTimer* statusFollow_ = nullptr;
    QLabel* koch_ = nullptr;
    QLabel* items_ = nullptr;
    // The kinds of material, to name the ones the history holds.
    QComboBox* poolFilter_ = nullptr;
    QComboBox* speedFilter_ = nullptr;
    QPushButton* exportButton_ = nullptr;
    QTableWidget* totals_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QTableWidget* characters_ = nullptr;
    QChartView* charactersChart_ = nullptr;
    std::vector<CharacterStats> charted_;  // worst first, as the history answered
    std::size_t chartedCount_ = 0;         // how many the chart shows
    QTableWidget* confusions_ = nullptr;
    QTableWidget* progress_ = nullptr;  // the progress chart's numbers
    QChartView* progressChart_ = nullptr;
    SpeedPage* speedPage_ = nullptr;
    SendingPage* sendingPage_ = nullptr;
    NoiseStatistics* noise_ = nullptr;
    ClockPage* clockPage_ = nullptr;
    CsvExport* export_ = nullptr;
};

}  // namespace rivek
