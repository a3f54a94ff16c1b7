// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/contest/ladder_window.h"

#include <QCloseEvent>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStringList>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

#include "platform/random_source.h"
#include "platform/shift_jis.h"
#include "window/contest/contest_records.h"
#include "window/parts/background_queries.h"
#include "window/parts/dialog_parts.h"
#include "window/statistics/readable_table.h"

namespace rivek {
namespace {

// Drill strings are CP932; they are converted to UTF-8 and then to a QString for display.
QString Text(const std::string& cp932) { return QString::fromStdString(Cp932ToUtf8(cp932)); }

// Builds an empty table with one column per header, named through Named. Its columns stretch to
// share the width evenly.
QTableWidget* Table(QWidget* parent, const char* name, const QStringList& headers, const QString& accessibleName) {
    auto* table = Named(new QTableWidget(0, static_cast<int>(headers.size()), parent), name);
    table->setHorizontalHeaderLabels(headers);
    // Readable on a dark desktop without the focus, and reached by Tab.
    MakeReadableTable(*table);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->setAccessibleName(accessibleName);
    return table;
}

// Appends one row at the bottom. The first column keeps the default alignment and the others are
// centred. If there are fewer cells than columns, the rest of the row stays empty.
void AddRow(QTableWidget* table, const QStringList& cells) {
    const int row = table->rowCount();
    table->insertRow(row);
    for (int column = 0; column < cells.size(); ++column) {
        auto* item = new QTableWidgetItem(cells[column]);
        if (column > 0) item->setTextAlignment(Qt::AlignCenter);
        table->setItem(row, column, item);
    }
}

// Day counts days from the Unix epoch, and QDate::addDays turns it into an ISO date string
// (YYYY-MM-DD).
QString DayOf(std::int32_t day) { return QDate(1970, 1, 1).addDays(day).toString(Qt::ISODate); }

}  // namespace

// The summary always has five lines in fixed order. A top speed of 0 stands for no call copied
// right, and the missed and broken lists read "none" when they are empty.
QString LadderSummaryText(const LadderSummary& summary) {
    QStringList lines;
    lines << LadderWindow::tr("Points: %1").arg(summary.Points);
    lines << (summary.TopSpeedCpm > 0 ? LadderWindow::tr("Top speed: %1 chars/min").arg(summary.TopSpeedCpm)
                                      : LadderWindow::tr("Top speed: no call copied right"));
    lines << LadderWindow::tr("Copied right: %1 of %2 calls").arg(summary.Right).arg(summary.Answered);
    QStringList missed;
    for (const std::string& call : summary.Missed) missed << Text(call);
    lines << (missed.isEmpty() ? LadderWindow::tr("Calls missed: none")
                               : LadderWindow::tr("Calls missed: %1").arg(missed.join(QStringLiteral(", "))));
    QStringList broken;
    for (const BrokenCharacter& character : summary.Broken) {
        // Each broken character shows with its count, in a form such as "Q (3×)".
        broken << LadderWindow::tr("%1 (%2×)", "a character that broke, and how often").arg(Text(character.Character))
                      .arg(character.Times);
    }
    lines << (broken.isEmpty() ? LadderWindow::tr("Characters that broke: none")
                               : LadderWindow::tr("Characters that broke: %1").arg(broken.join(QStringLiteral(", "))));
    return lines.join(u'\n');
}

// The seed defaults to milliseconds since midnight UTC. The constructor ends by showing the idle
// prompt and asking the history for the best runs at the current setup's start speed, so the table
// is filled before any run.
LadderWindow::LadderWindow(SoundService& sound, HistoryStore& history, SetupSource setup, CallSource calls,
                           QWidget* parent)
    : QWidget(parent, Qt::Window),
      sound_(sound),
      history_(history),
      setup_(std::move(setup)),
      calls_(std::move(calls)),
      seed_(MillisecondsSinceMidnightUtc) {
    setObjectName(QStringLiteral("LadderWindow"));
    setWindowTitle(tr("Callsign Ladder"));
    // Parented to the window, so Qt deletes the query helper with it.
    queries_ = new BackgroundQueries(this);
    auto* layout = new QVBoxLayout(this);

    status_ = Named(new QLabel(this), "LadderStatus");
    status_->setWordWrap(true);
    layout->addWidget(status_);

    auto* row = new QHBoxLayout;
    auto* callLabel = new QLabel(tr("&Call:"), this);
    answer_ = Named(new QLineEdit(this), "LadderAnswer");
    answer_->setMaxLength(32);
    answer_->setAccessibleDescription(tr("Type the call you heard and press Enter; Enter also starts a run."));
    callLabel->setBuddy(answer_);
    // The answer field's font is 1.5 times the default, so 10 pt becomes 15 pt.
    QFont big = answer_->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    answer_->setFont(big);
    start_ = Named(new QPushButton(tr("Start (Enter)"), this), "LadderStart");
    start_->setAccessibleDescription(tr("Starts a run of calls at the speed field's speed."));
    again_ = Named(new QPushButton(tr("Hear Again (F6)"), this), "LadderAgain");
    again_->setAccessibleDescription(tr("Sends the call once more; it then earns half its points."));
    // The buttons never take focus, so typing stays in the answer field and Enter reaches
    // returnPressed there.
    for (QPushButton* button : {start_, again_}) button->setFocusPolicy(Qt::NoFocus);
    row->addWidget(callLabel);
    row->addWidget(answer_, 1);
    row->addWidget(start_);
    row->addWidget(again_);
    layout->addLayout(row);

    callsTable_ = Table(this, "LadderCalls", {tr("Call"), tr("Copied"), tr("Speed"), tr("Points")},
                        tr("Calls answered"));
    callsTable_->setAccessibleDescription(tr("Each call of the run: as sent, as you copied it, its speed and points."));
    layout->addWidget(callsTable_, 1);

    summary_ = Named(new QLabel(this), "LadderSummary");
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    summary_->setWordWrap(true);
    // Hidden until a run finishes; Enter hides it again when a new run starts.
    summary_->hide();
    layout->addWidget(summary_);

    bestGroup_ = Named(new QGroupBox(this), "LadderBestGroup");
    auto* bestLayout = new QVBoxLayout(bestGroup_);
    bestTable_ = Table(bestGroup_, "LadderBest", {tr("Date"), tr("Points"), tr("Top speed"), tr("Right")},
                       tr("Best runs"));
    bestTable_->setAccessibleDescription(tr("Your ten best runs from this starting speed, kept in the history."));
    bestLayout->addWidget(bestTable_);
    layout->addWidget(bestGroup_, 1);

    connect(answer_, &QLineEdit::returnPressed, this, &LadderWindow::Enter);
    // Uppercases what the learner types and puts the cursor back where it was. setText does not
    // emit textEdited, so this cannot loop; the early return skips text that is already upper
    // case.
    connect(answer_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text) return;
        const int at = answer_->cursorPosition();
        answer_->setText(upper);
        answer_->setCursorPosition(at);
    });
    connect(start_, &QPushButton::clicked, this, &LadderWindow::Enter);
    connect(again_, &QPushButton::clicked, this, &LadderWindow::HearAgain);
    auto* f6 = new QShortcut(QKeySequence(Qt::Key_F6), this);
    connect(f6, &QShortcut::activated, this, &LadderWindow::HearAgain);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape closes the window through closeEvent, which abandons any run under way.
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    resize(560, 640);
    ShowStatus();
    AskBestRuns(setup_().StartSpeedCpm);
}

LadderWindow::~LadderWindow() = default;

// Closing abandons a run under way: the sound stops and the unfinished run never reaches the
// history.
void LadderWindow::closeEvent(QCloseEvent* event) {
    Abandon();
    QWidget::closeEvent(event);
}

void LadderWindow::Enter() {
    if (!Running()) {
        // The setup is read once per run into running_. Every call of the run uses this pitch and
        // wave, even if the fields change during the run.
        running_ = setup_();
        LadderSettings settings;
        settings.Calls = running_.Calls;
        settings.StartSpeedCpm = running_.StartSpeedCpm;
        settings.StepCpm = running_.StepCpm;
        settings.Seed = seed_();
        // The call source is asked at each start, and the seed clock gives each run its own seed.
        run_ = std::make_unique<LadderRun>(settings, calls_());
        callsTable_->setRowCount(0);
        summary_->hide();
        answer_->clear();
        // An empty call list gives a run with no calls. Dropping it leaves the window idle with
        // the start prompt, instead of a run that has nothing to send.
        if (run_->Calls().empty()) {
            run_.reset();
            ShowStatus();
            return;
        }
        SendCurrent();
        ShowStatus();
        return;
    }
    // The typed text is converted from the user's encoding to CP932 before it is scored. The
    // returned answer is read right away to build the row.
    const LadderAnswer& answer = run_->Answer(UserTextToCp932(answer_->text().toStdString()));
    QString copied = Text(answer.Answer);
    // A wrong copy is marked "(wrong)", and an empty one shows as "nothing".
    if (!answer.Right) copied = tr("%1 (wrong)").arg(copied.isEmpty() ? tr("nothing") : copied);
    AddRow(callsTable_, {Text(answer.Call), copied, QString::number(answer.SpeedCpm),
                         answer.Replays > 0 ? tr("%1 (heard again)").arg(answer.Points) : QString::number(answer.Points)});
    callsTable_->scrollToBottom();
    answer_->clear();
    // After the last call the run is finished and recorded; otherwise the next call goes out at
    // the speed the ladder has moved to.
    if (run_->Finished()) {
        Finish();
    } else {
        SendCurrent();
    }
    ShowStatus();
}

// Does nothing when no run is under way. The run is told first, so the halved points apply. The
// same wave_ then restarts from its beginning.
void LadderWindow::HearAgain() {
    if (!Running()) return;
    run_->HeardAgain();
    sound_.Stop();
    sound_.Play(wave_);
    answer_->setFocus();
}

void LadderWindow::Abandon() {
    if (!Running()) return;
    sound_.Stop();
    run_.reset();
    ShowStatus();
}

// Builds and plays the call in play into wave_, which HearAgain replays unchanged.
void LadderWindow::SendCurrent() {
    // The image must not change while it plays.
    sound_.Stop();
    // The run's seed goes in the high bits and the call's index in the low 16, so each call of a
    // run gets its own seed. For example, seed 5 and index 3 give 5 × 65536 + 3 = 327683.
    const std::uint64_t seed = (static_cast<std::uint64_t>(run_->Settings().Seed) << 16) |
                               static_cast<std::uint64_t>(run_->Index());
    BuildLadderWave(wave_, run_->Current(), run_->SpeedCpm(), running_.PitchHz, running_.Wave, seed);
    sound_.Play(wave_);
    answer_->setFocus();
}

// Order matters here. lastRunMs_ is taken from the record before the record is moved into the
// history, so the best-runs table can bold this run. The best runs are then asked for at the
// summary's start speed, and RunEnded is emitted last.
void LadderWindow::Finish() {
    const LadderSummary summary = run_->Summary();
    ShowSummary(summary);
    TrialRecord record = LadderRecord(*run_, summary, UnixMillisecondsNow());
    lastRunMs_ = record.WhenMs;
    history_.Record(std::move(record));
    AskBestRuns(summary.StartSpeedCpm);
    emit RunEnded();
}

// Points are summed over the answers so far, and the call number is shown one-based.
void LadderWindow::ShowStatus() {
    if (Running()) {
        std::int64_t points = 0;
        for (const LadderAnswer& answer : run_->Answers()) points += answer.Points;
        status_->setText(tr("Call %1 of %2 at %3 chars/min · %4 points so far")
                             .arg(run_->Index() + 1)
                             .arg(run_->Calls().size())
                             .arg(run_->SpeedCpm())
                             .arg(points));
    } else if (run_ && run_->Finished()) {
        // This branch is reached only after a run finished and before the next Enter.
        status_->setText(tr("The run is over. Press Enter for a new run at the speed field's speed."));
    } else {
        // The setup is read fresh here, so the prompt follows the fields as they stand now.
        const LadderSetup setup = setup_();
        status_->setText(tr("Press Enter to start a run of %1 calls at %2 chars/min. Each call is sent once: type "
                            "it and press Enter. Right, the next comes %3 chars/min faster; wrong, as much slower. "
                            "F6 hears a call again for half its points.")
                             .arg(setup.Calls)
                             .arg(setup.StartSpeedCpm)
                             .arg(setup.StepCpm));
    }
    // Hear Again is usable only during a run, and Start only outside one.
    again_->setEnabled(Running());
    start_->setEnabled(!Running());
}

void LadderWindow::ShowSummary(const LadderSummary& summary) {
    summary_->setText(LadderSummaryText(summary));
    summary_->setAccessibleName(tr("Summary of the run"));
    summary_->show();
}

// The title changes at once. The job gathers every contest run from the history into the
// statistics builder and returns a second lambda that fills the table with the result. The history
// is captured as a pointer for the job.
void LadderWindow::AskBestRuns(std::int32_t startSpeedCpm) {
    bestGroup_->setTitle(tr("Your 10 best runs from %1 chars/min").arg(startSpeedCpm));
    HistoryStore* history = &history_;
    queries_->Ask([this, history, startSpeedCpm]() -> std::function<void()> {
        ContestStatisticsBuilder builder;
        history->ForEachContestRun([&builder](const TrialRecord& run) {
            builder.Add(run);
            return true;
        });
        // BestLadderRuns keeps the entries for this starting speed from the finished statistics.
        std::vector<ContestRunEntry> best = BestLadderRuns(std::move(builder).Finish(), startSpeedCpm);
        return [this, startSpeedCpm, best = std::move(best)]() mutable { ShowBestRuns(startSpeedCpm, std::move(best)); };
    });
}

// The start speed goes unused here because AskBestRuns already set the title.
void LadderWindow::ShowBestRuns(std::int32_t startSpeedCpm, std::vector<ContestRunEntry> best) {
    (void)startSpeedCpm;
    // The list is kept for BestRuns(), and the table is rebuilt from it.
    best_ = std::move(best);
    bestTable_->setRowCount(0);
    for (const ContestRunEntry& entry : best_) {
        const ContestRunFacts& run = entry.Facts;
        AddRow(bestTable_, {DayOf(entry.Day), QString::number(run.Points),
                            run.TopSpeedCpm > 0 ? QString::number(run.TopSpeedCpm) : QStringLiteral("–"),
                            tr("%1 of %2").arg(run.Right).arg(run.Calls)});
        // The run just ended stands out in bold.
        if (entry.WhenMs == lastRunMs_) {
            // Every cell of the row just added is made bold. lastRunMs_ is 0 until a run finishes
            // in this window.
            for (int column = 0; column < bestTable_->columnCount(); ++column) {
                QTableWidgetItem* item = bestTable_->item(bestTable_->rowCount() - 1, column);
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
        }
    }
}

// Blocks in the event loop until every query asked so far has answered.
void LadderWindow::WaitForHistory() { queries_->WaitUntilIdle(); }

}  // namespace rivek
