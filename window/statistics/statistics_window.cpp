// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/statistics/statistics_window.h"

#include <QChartView>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "drill/trial_controller.h"
#include "history/material_id.h"
#include "window/parts/background_queries.h"
#include "window/parts/history_feed.h"
#include "window/parts/history_messages.h"
#include "window/parts/material_names.h"
#include "window/preferences/preferences_model.h"
#include "window/statistics/chart_parts.h"
#include "window/statistics/csv_export.h"
#include "window/statistics/clock_page.h"
#include "window/statistics/noise_statistics.h"
#include "window/statistics/sending_page.h"
#include "window/statistics/speed_page.h"

namespace rivek {

// Everything one background query gathers. It travels in one piece to Show, so every tab is filled
// from the same moment of the history.
struct StatisticsWindow::Answer {
    RecordingStatus status;
    FilterChoices choices;
    HistorySummary summary;
    SpeedSummary speed;
    SendingPage::Answer sending;
    ContestStatistics contest;
    std::string pool;
    KochStanding koch;
};

StatisticsWindow::StatisticsWindow(HistoryFeed& history, const TrialController& controller,
                                   const PreferencesModel& preferences, const std::vector<ExampleSet>& sets,
                                   QString historyFile, QWidget* parent, MaterialKinds kinds)
    : QWidget(parent, Qt::Window),
      history_(history),
      controller_(controller),
      preferences_(preferences),
      sets_(sets),
      historyFile_(std::move(historyFile)),
      kinds_(std::move(kinds)),
      queries_(new BackgroundQueries(this)),
      export_(new CsvExport(history, this)) {
    setObjectName(QStringLiteral("Statistics"));
    setWindowTitle(tr("Rivek - Statistics"));
    // Opened during a drill, it leaves the keyboard to the answer field.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The controls are built before the signals are connected, so the widgets exist before any
    // Refresh can run.
    CreateControls();
    // Room for the Speed tab's tables below its chart, within a screen of
    // 1024×768 with its frame and a panel.
    resize(840, 680);
    // A change in the history asks for the numbers again. A hidden window only notes the wish (see
    // Refresh).
    connect(&history_, &HistoryFeed::Changed, this, &StatisticsWindow::Refresh);
    // New grades or a new typing baseline change the Speed tab's times.
    connect(&preferences_, &PreferencesModel::Changed, this,
            [this, grades = preferences_.Current().Grades,
             baselineMs = preferences_.Current().TypingBaselineMs](const Preferences& now) mutable {
                // The lambda keeps its own copy of the grades and baseline, taken when it was
                // connected and updated on each change. A change of any other preference does not
                // ask the history again.
                if (now.Grades == grades && now.TypingBaselineMs == baselineMs) return;
                grades = now.Grades;
                baselineMs = now.TypingBaselineMs;
                Refresh();
            });
    connect(export_, &CsvExport::Finished, this, &StatisticsWindow::ExportEnded);
}

StatisticsWindow::~StatisticsWindow() = default;

void StatisticsWindow::CreateControls() {
    auto* layout = new QVBoxLayout(this);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("RecordingStatus"));
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(status_);
    // Polls the recording status while an upgrade or a clearing runs; ShowStatus starts and stops
    // it. A hidden window skips the poll.
    statusFollow_ = new QTimer(this);
    statusFollow_->setInterval(kFollowStatusEvery);
    connect(statusFollow_, &QTimer::timeout, this, [this] {
        if (isVisible()) ShowStatus(history_.Status());
    });

    koch_ = new QLabel(this);
    koch_->setObjectName(QStringLiteral("KochOffer"));
    koch_->setWordWrap(true);
    layout->addWidget(koch_);

    auto* filters = new QHBoxLayout();
    auto* poolLabel = new QLabel(tr("&Material:"), this);
    poolFilter_ = new QComboBox(this);
    poolFilter_->setObjectName(QStringLiteral("PoolFilter"));
    poolFilter_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    poolLabel->setBuddy(poolFilter_);
    auto* speedLabel = new QLabel(tr("&Speed:"), this);
    speedFilter_ = new QComboBox(this);
    speedFilter_->setObjectName(QStringLiteral("SpeedFilter"));
    speedLabel->setBuddy(speedFilter_);
    exportButton_ = new QPushButton(tr("&Export CSV…"), this);
    exportButton_->setObjectName(QStringLiteral("ExportCsv"));
    filters->addWidget(poolLabel);
    filters->addWidget(poolFilter_);
    filters->addSpacing(12);
    filters->addWidget(speedLabel);
    filters->addWidget(speedFilter_);
    filters->addStretch(1);
    filters->addWidget(exportButton_);
    layout->addLayout(filters);
    // The "all" items carry no data. An invalid currentData therefore means no filter in Filter
    // and in ShowChoices.
    poolFilter_->addItem(tr("All material"));
    speedFilter_->addItem(tr("All speeds"));
    for (QComboBox* filter : {poolFilter_, speedFilter_}) {
        // While ShowChoices rebuilds the lists, their index changes must not start a query of
        // their own.
        connect(filter, &QComboBox::currentIndexChanged, this, [this] {
            if (!updatingChoices_) Refresh();
        });
    }
    connect(exportButton_, &QPushButton::clicked, this, &StatisticsWindow::ExportCsvClick);

    CreateTotals(*layout);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("Views"));

    auto* characterPage = new QSplitter(Qt::Horizontal, tabs_);
    characters_ = StatisticsTable(characterPage, "Characters",
                        {tr("Character"), tr("Sent"), tr("Right"), tr("Missing"), tr("Taken for")});
    charactersChart_ = ChartView(characterPage, "CharactersChart", {320, 220});
    // Without this filter, the chart's resizes never reach eventFilter and the number of
    // characters charted would not follow the width.
    charactersChart_->installEventFilter(this);
    characterPage->addWidget(characters_);
    characterPage->addWidget(charactersChart_);
    characterPage->setSizes({390, 350});
    tabs_->addTab(characterPage, tr("&Characters"));

    confusions_ = StatisticsTable(tabs_, "Confusions", {tr("Sent"), tr("Taken for"), tr("Times")});
    tabs_->addTab(confusions_, tr("C&onfusions"));

    // The chart's numbers as a table beside it.
    auto* progressPage = new QSplitter(Qt::Horizontal, tabs_);
    progress_ = StatisticsTable(progressPage, "ProgressTable",
                      {tr("Day"), tr("Groups"), tr("Characters sent"), tr("Right"), tr("Mean speed [PARIS]")});
    progressChart_ = ChartView(progressPage, "ProgressChart", {320, 220});
    progressPage->addWidget(progress_);
    progressPage->addWidget(progressChart_);
    progressPage->setSizes({390, 350});
    tabs_->addTab(progressPage, tr("P&rogress"));

    speedPage_ = new SpeedPage(tabs_);
    tabs_->addTab(speedPage_, tr("Spee&d"));

    sendingPage_ = new SendingPage(tabs_);
    tabs_->addTab(sendingPage_, tr("Se&nding"));

    noise_ = new NoiseStatistics(tabs_);
    tabs_->addTab(noise_, tr("On the &air"));
    clockPage_ = new ClockPage(tabs_);
    tabs_->addTab(clockPage_, tr("Against the c&lock"));
    // Called last, once every widget it names exists.
    NameForScreenReaders();
    layout->addWidget(tabs_, 1);
}

StatisticsFilter StatisticsWindow::Filter() const {
    StatisticsFilter filter;
    const QVariant pool = poolFilter_->currentData();
    // The material's id comes from the item's data. A speed sets both bounds to the same value, so
    // only that one speed is counted.
    if (pool.isValid()) filter.Material = pool.toByteArray().toStdString();
    const QVariant speed = speedFilter_->currentData();
    if (speed.isValid()) filter.MinSpeedCpm = filter.MaxSpeedCpm = speed.toInt();
    // Copying behind stays out of the recognition times' medians.
    filter.LeaveOutOverMs = LimitGrades(preferences_.Current().Grades).LeaveOutOverMs;
    return filter;
}

void StatisticsWindow::Refresh() {
    // A hidden window asks nothing and only marks the wish. showEvent asks again whenever the
    // window is shown.
    if (!isVisible()) {
        refreshWanted_ = true;
        return;
    }
    refreshWanted_ = false;
    // Whether the history is recorded never waits for it, and tells at once
    // what the numbers wait for (an upgrade, a clearing, a locked file).
    ShowStatus(history_.Status());
    // What the question needs of the drill is read here, on the window's
    // thread; only the history is asked on the other.
    HistoryStore& history = history_;
    const StatisticsFilter filter = Filter();
    const std::int64_t drill = controller_.DrillId();
    const std::string pool = controller_.PoolText();
    const CodeTable codes = controller_.Codes();
    // The query lambda captures copies of the filter, drill id, pool and codes, and only the
    // history by reference. It hands back a closure that shows the answer.
    queries_->Ask([this, &history, filter, drill, pool, codes]() -> std::function<void()> {
        // The answer is held by shared pointer so that the closure returned stays copyable, as
        // std::function needs, without copying the summaries.
        auto answer = std::make_shared<Answer>();
        answer->choices = history.Choices();
        answer->summary = history.Summary(filter, drill);
        answer->speed = history.Speed(filter);
        answer->sending = SendingPage::Ask(history, filter, codes);
        answer->contest = ClockPage::Ask(history);
        answer->pool = pool;
        answer->koch = history.Koch(RandomGroupsId(pool).Text());
        // After the queries, which wait for the trials recorded before them
        // to be written: the status is that of the numbers shown.
        answer->status = history.Status();
        return [this, answer] { Show(*answer); };
    });
}

// Each showing fits the totals to the laid-out header and asks for fresh numbers, which covers any
// change made while hidden.
void StatisticsWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FitTotals();
    Refresh();
}

void StatisticsWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // A new font or style changes both the header's wrapped height and the label widths.
        FitTotals();
        // Larger labels name fewer characters.
        if (charactersChart_ != nullptr) ChartCharacters();
    }
}

// Blocks until the background queries are idle, so that their answers have been asked for and
// handed back.
void StatisticsWindow::WaitUntilShown() { queries_->WaitUntilIdle(); }

// Fills every part of the window from the one answer. The Speed tab alone also reads the current
// preferences for its grades and baseline.
void StatisticsWindow::Show(const Answer& answer) {
    ShowStatus(answer.status);
    ShowChoices(answer.choices);
    ShowTotals(answer.summary);
    ShowCharacters(answer.summary);
    ShowConfusions(answer.summary);
    ShowProgress(answer.summary);
    // The typing baseline (Practice › Measure My Typing), once measured.
    const Preferences& preferences = preferences_.Current();
    const std::int32_t baselineMs = preferences.TypingBaselineMs;
    // A baseline of 0 or less counts as not measured. The Speed tab then gets none and offers no
    // subtraction.
    speedPage_->Show(answer.speed, preferences.Grades,
                     baselineMs > 0 ? std::optional<std::int32_t>(baselineMs) : std::nullopt);
    sendingPage_->Show(answer.sending);
    noise_->Show(answer.summary);
    clockPage_->Show(answer.contest);
    ShowKoch(answer.pool, answer.koch);
}

void StatisticsWindow::ShowStatus(const RecordingStatus& status) {
    QString text;
    const QString told = HistoryStatusText(status);
    // With recording off, only the history's own message is shown. With it on, the file is named
    // first, followed by that message if there is one.
    if (!status.On) {
        text = told;
    } else {
        text = tr("Every scored trial is recorded in %1.").arg(historyFile_);
        if (!told.isEmpty()) text += QLatin1Char(' ') + told;
    }
    if (status.Waiting > 0) {
        text += QLatin1Char(' ') + tr("%1 trials wait to be written.").arg(status.Waiting);
    }
    status_->setText(text);
    // The poll runs only during an upgrade or a clearing and stops as soon as neither is under
    // way.
    if (status.Upgrading || status.Clearing) {
        if (!statusFollow_->isActive()) statusFollow_->start();
    } else {
        statusFollow_->stop();
    }
}

void StatisticsWindow::ShowChoices(const FilterChoices& choices) {
    // The lists follow the history; the choice made stays while it is there.
    updatingChoices_ = true;
    const QVariant pool = poolFilter_->currentData();
    const QVariant speed = speedFilter_->currentData();
    poolFilter_->clear();
    poolFilter_->addItem(tr("All material"));
    for (const MaterialChoice& choice : choices.Materials) {
        poolFilter_->addItem(tr("%1 (%2 groups)").arg(MaterialName(choice.Material, sets_, kinds_)).arg(choice.Groups),
                             QByteArray::fromStdString(choice.Material));
    }
    speedFilter_->clear();
    speedFilter_->addItem(tr("All speeds"));
    for (const std::int32_t cpm : choices.Speeds) speedFilter_->addItem(QString::number(cpm), cpm);
    // An invalid value means "all" was chosen, which is index 0. findData gives -1 for a choice no
    // longer in the list.
    const int poolAt = pool.isValid() ? poolFilter_->findData(pool) : 0;
    const int speedAt = speed.isValid() ? speedFilter_->findData(speed) : 0;
    poolFilter_->setCurrentIndex(std::max(poolAt, 0));
    speedFilter_->setCurrentIndex(std::max(speedAt, 0));
    updatingChoices_ = false;
    // A choice that has gone (the history cleared) falls back to all, and
    // the numbers are asked for again under it.
    if (poolAt < 0 || speedAt < 0) Refresh();
}

void StatisticsWindow::ShowKoch(const std::string& pool, const KochStanding& standing) {
    const KochLessonFound lesson = FindKochLesson(sets_, pool);
    // A lesson number of 0 means the pool is not a Koch lesson, so only the general hint is shown.
    if (lesson.Lesson == 0) {
        koch_->setText(tr("The Koch lessons are under Practice › Character Set; in a lesson, Rivek offers the next "
                          "one once you copy 90 of the last 100 characters right."));
        return;
    }
    const std::int32_t number = lesson.Lesson;
    const QString standingText =
        standing.RecentSent == 0
            ? tr("Koch lesson %1: nothing sent in it yet.").arg(number)
            : tr("Koch lesson %1: %2 of the last %3 characters right (%4 sent in this lesson).")
                  .arg(number)
                  .arg(standing.RecentRight)
                  .arg(standing.RecentSent)
                  .arg(standing.SentInLesson);
    QString next;
    // When the next lesson is not yet offered, the threshold is named. When it is, the message
    // either names the next lesson or, if no later one ships, says this is the last lesson.
    if (!OfferNextLesson(standing)) {
        next = tr("The next lesson is offered at 90 right of the last 100.");
    } else if (!lesson.NextShipped) {
        next = tr("This is the last lesson: every character is yours.");
    } else {
        next = tr("You are ready for lesson %1: Practice › Character Set › Koch Lessons.")
                   .arg(number + 1);
    }
    koch_->setText(standingText + QLatin1Char(' ') + next);
}

// The export uses the filters as they stand at the click.
void StatisticsWindow::ExportCsvClick() { export_->Ask(Filter()); }

void StatisticsWindow::ExportCsv(const QString& path) {
    // One at a time; the button is off meanwhile.
    if (export_->Start(path, Filter())) exportButton_->setEnabled(false);
}

// The button comes back on whatever the outcome. A success message is appended to the status line,
// until the next ShowStatus replaces it.
void StatisticsWindow::ExportEnded(bool ok, const QString& message) {
    exportButton_->setEnabled(true);
    emit ExportFinished(ok, message);
    if (ok) status_->setText(status_->text() + QLatin1Char(' ') + message);
}

}  // namespace rivek
