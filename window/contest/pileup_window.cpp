// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/contest/pileup_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "contest/call_lists.h"
#include "contest/typed_text.h"
#include "platform/monotonic_clock.h"
#include "platform/random_source.h"
#include "platform/shift_jis.h"
#include "tone/wave_builder.h"
#include "tone/wave_options.h"
#include "window/contest/contest_records.h"
#include "window/contest/pileup_log.h"
#include "window/parts/dialog_parts.h"

namespace rivek {
namespace {

// Each field's text reaches the run through UserTextToCp932, so the run is given CP932 bytes and
// not the field's UTF-8.
std::string Cp932(const QLineEdit* field) { return UserTextToCp932(field->text().toStdString()); }

// Builds one of the two entry fields. It holds at most 24 characters, uses a font 1.4 times the
// default size, gets the object name `name` through Named, and turns what the user types into
// capitals.
QLineEdit* Field(QWidget* parent, const char* name, const QString& description) {
    auto* field = Named(new QLineEdit(parent), name);
    field->setMaxLength(24);
    field->setAccessibleDescription(description);
    QFont big = field->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    field->setFont(big);
    // Typed in any case, shown in capitals as a log shows them.
    QObject::connect(field, &QLineEdit::textEdited, field, [field](const QString& text) {
        // textEdited fires only for the user's edits and not for setText, so the setText below
        // does not call this lambda again. A text that is already in capitals is left alone.
        const QString upper = text.toUpper();
        if (upper == text) return;
        // setText moves the cursor to the end. Saving and restoring its position lets the user go
        // on typing in the middle of a call.
        const int at = field->cursorPosition();
        field->setText(upper);
        field->setCursorPosition(at);
    });
    return field;
}

}  // namespace

// The clock defaults to the platform's monotonic microseconds and the seed to the milliseconds
// since UTC midnight; SetClock and SetSeedClock replace them. No run exists until a key starts one
// through EnsureRun.
PileupWindow::PileupWindow(SoundService& sound, HistoryStore& history, SetupSource setup, CallSource calls,
                           ZoneSource zones, CallPrompt prompt, QWidget* parent)
    : QMainWindow(parent, Qt::Window),
      sound_(sound),
      history_(history),
      setup_(std::move(setup)),
      calls_(std::move(calls)),
      zones_(std::move(zones)),
      prompt_(std::move(prompt)),
      clock_(MonotonicMicroseconds),
      seed_(MillisecondsSinceMidnightUtc) {
    setObjectName(QStringLiteral("PileupWindow"));
    setWindowTitle(tr("Pile-up Run"));
    QMenu* file = menuBar()->addMenu(tr("File (&F)"));
    file->setObjectName(QStringLiteral("PileupFile1"));
    ExportLog1 = file->addAction(tr("Export Log… (&E)"));
    ExportLog1->setObjectName(QStringLiteral("ExportLog1"));
    ExportLog1->setStatusTip(tr("Writes the run's log as a Cabrillo 3.0 file, the form contest logs are sent in."));
    // Export stays off until a run has ended and been checked. EndRun turns it on, and EnsureRun
    // turns it off again for the next run.
    ExportLog1->setEnabled(false);
    QAction* close = file->addAction(tr("Close (&C)"));
    close->setObjectName(QStringLiteral("PileupClose1"));
    connect(ExportLog1, &QAction::triggered, this, &PileupWindow::ExportLogClick);
    connect(close, &QAction::triggered, this, &QWidget::close);

    auto* inside = new QWidget(this);
    auto* layout = new QVBoxLayout(inside);
    status_ = Named(new QLabel(inside), "PileupStatus");
    status_->setWordWrap(true);
    layout->addWidget(status_);
    auto* fields = new QFormLayout;
    call_ = Field(inside, "PileupCall", tr("The call you copied; a ? stands for characters you missed."));
    exchange_ = Field(inside, "PileupExchange", tr("The exchange you copied from the station in the contact."));
    fields->addRow(tr("&Call:"), call_);
    fields->addRow(tr("E&xchange:"), exchange_);
    layout->addLayout(fields);
    auto* keys = Named(new QLabel(tr("F1 CQ · Enter answer and exchange, then TU · F2 exchange · F3 TU · F4 your call "
                                     "· F5 the call · F8 AGN? · ? in a call: a partial call · F10 ends the run"),
                                  inside),
                       "PileupKeys");
    keys->setWordWrap(true);
    layout->addWidget(keys);
    sent_ = Named(new QLabel(inside), "PileupSent");
    sent_->setWordWrap(true);
    layout->addWidget(sent_);
    rate_ = Named(new QLabel(inside), "PileupRate");
    layout->addWidget(rate_);
    log_ = MakeLogTable(inside);
    layout->addWidget(log_, 1);
    summary_ = Named(new QLabel(inside), "PileupSummary");
    summary_->setWordWrap(true);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    summary_->hide();
    layout->addWidget(summary_);
    setCentralWidget(inside);

    // Each function key is bound to its member slot. The shortcuts belong to the window, so they
    // work whichever field has the focus.
    const std::pair<Qt::Key, void (PileupWindow::*)()> shortcuts[] = {
        {Qt::Key_F1, &PileupWindow::Cq},         {Qt::Key_F2, &PileupWindow::SendExchange},
        {Qt::Key_F3, &PileupWindow::SendTu},     {Qt::Key_F4, &PileupWindow::SendMyCall},
        {Qt::Key_F5, &PileupWindow::SendHisCall}, {Qt::Key_F8, &PileupWindow::Again},
        {Qt::Key_F10, &PileupWindow::EndRun}};
    for (const auto& [key, slot] : shortcuts) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, this, slot);
    }
    // Escape drops what was typed for the contact and puts the focus back in the call field. It
    // sends nothing to the run.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] {
        call_->clear();
        exchange_->clear();
        call_->setFocus();
    });
    // Return in either field goes to Enter, which lets the run decide what to send.
    connect(call_, &QLineEdit::returnPressed, this, &PileupWindow::Enter);
    connect(exchange_, &QLineEdit::returnPressed, this, &PileupWindow::Enter);
    // The half-second tick is started only by EnsureRun and stopped by EndRun. While it runs it
    // moves the run on and ends it when its minutes are up.
    tick_ = new QTimer(this);
    tick_->setInterval(500);
    connect(tick_, &QTimer::timeout, this, &PileupWindow::Tick);
    // Wide enough for the log's columns when a contact is marked busted.
    const QFontMetrics metrics(log_->font());
    // A busted exchange's mark names the true exchange, so its text is measured as the widest the
    // Check column must hold.
    CheckedQso busted;
    busted.Mark = QsoMark::BustedExchange;
    busted.TrueExchange = "599 10M";
    int columns = 0;
    // There is one sample text per column, in the table's order: Time, Call, Sent, Received,
    // Check. Each adds three average characters of padding.
    for (const QString& widest : {QStringLiteral("00:00:00"), QStringLiteral("JA1ABC/P"), QStringLiteral("599 10M"),
                                  QStringLiteral("599 10M"), MarkText(busted)}) {
        columns += metrics.horizontalAdvance(widest) + 3 * metrics.averageCharWidth();
    }
    // Placed beside the main window, the window is made no narrower than that.
    log_->setMinimumWidth(columns + 2 * log_->frameWidth() + metrics.averageCharWidth());
    // The window opens at least 620 pixels wide, or wider if the columns need it, and 560 tall.
    resize(std::max(620, columns + 8 * metrics.averageCharWidth()), 560);
    // With no run yet, this shows the prompt to press F1 or Enter.
    ShowStatus();
}

PileupWindow::~PileupWindow() = default;

void PileupWindow::closeEvent(QCloseEvent* event) {
    // A run under way is checked and kept, as at its end.
    if (Running()) EndRun();
    // The sound is stopped in every case, so nothing keeps sounding once the window has closed.
    sound_.Stop();
    QMainWindow::closeEvent(event);
}

// Builds a new run from the setup as it stands at this moment, so each run takes up the current
// preferences. A running run is kept, and a finished one is replaced here.
bool PileupWindow::EnsureRun() {
    if (Running()) return true;
    PileupSetup setup = setup_();
    // Without a call the learner is asked for one. An empty answer, or no prompt at all, leaves no
    // run started.
    if (setup.Contest.MyCall.empty()) {
        const std::string call = prompt_ ? prompt_(this) : std::string();
        if (call.empty()) return false;
        // The setup is read again because the prompt may have kept the call. If the setup still
        // has none, the typed call serves this run only.
        setup = setup_();
        if (setup.Contest.MyCall.empty()) setup.Contest.MyCall = call;
    }
    PileupSettings settings =
        PileupSettingsOf(setup.Contest, setup.SpeedCpm, setup.PitchHz, setup.RiseTimeMs, setup.Band, setup.Fist);
    settings.StartUtcMs = UnixMillisecondsNow();
    settings.Seed = seed_();
    std::shared_ptr<const ItemList> calls = calls_();
    // For the All JA style the callers are drawn only from JapaneseCalls of the list.
    if (settings.Style == ContestStyle::AllJa) calls = JapaneseCalls(*calls);
    // Zones are fetched only for the CQ WW style; the other styles pass nullptr.
    auto run = std::make_unique<PileupRun>(settings, std::move(calls),
                                           settings.Style == ContestStyle::CqWw ? zones_() : nullptr);
    // A run that reports a problem is dropped here after a box says why. run_ keeps the previous
    // run, if there is one, and nothing else changes.
    if (run->Problem() != PileupProblem::None) {
        QString why;
        switch (run->Problem()) {
            case PileupProblem::NoZone:
                why = tr("Rivek does not know the CQ zone of %1. Give your zone in File > Preferences > Contest.")
                          .arg(QString::fromStdString(settings.MyCall));
                break;
            case PileupProblem::NoCallers:
                why = tr("The call list has no call for the stations to call with.");
                break;
            default:
                why = tr("Your call or your part of the exchange cannot be sent. Check them in File > Preferences > "
                         "Contest.");
                break;
        }
        QMessageBox::warning(this, tr("Pile-up Run"), why);
        return false;
    }
    // From here the run is accepted and the per-run state is reset: the sound builder, the clock's
    // zero, the end sample, the end flag, the check, the summary and the table.
    run_ = std::move(run);
    pileupSound_ = std::make_unique<PileupSound>(run_->Settings());
    startUs_ = clock_();
    // The end is held as a sample count on the run's clock; a 10-minute run ends after 600
    // seconds' worth of samples.
    endSample_ = static_cast<std::int64_t>(setup.Contest.RunMinutes) * 60 * kSampleRateHz;
    ended_ = false;
    check_.reset();
    summary_->hide();
    ExportLog1->setEnabled(false);
    ShowLog(log_, *run_, nullptr);
    tick_->start();
    return true;
}

std::int64_t PileupWindow::NowSample() const {
    // Microseconds since the run's start are scaled to samples. Multiplying before dividing keeps
    // the fraction: 1,500,000 µs elapsed gives 1.5 seconds' worth of samples.
    return (clock_() - startUs_) * kSampleRateHz / 1'000'000;
}

void PileupWindow::Sound(const Over& over, std::int64_t nowSample) {
    // What is still to sound of the last message, from now to where this
    // one begins, taken before the image is made again.
    std::vector<std::int16_t> rest;
    // The message starts later than now only when the run holds it back behind one still sounding.
    // Example: with now at sample 1,000, the message due at 1,600 and the old image begun at 400,
    // rest is 600 samples, copied from the old image's samples 600 to 1,199. Any samples beyond
    // the old image's end stay silent.
    if (over.Sent.StartSample > nowSample) {
        const std::span<const std::int16_t> playing = sending_.Samples();
        rest.assign(static_cast<std::size_t>(over.Sent.StartSample - nowSample), 0);
        for (std::size_t k = 0; k < rest.size(); ++k) {
            const std::int64_t at = nowSample - sendingFrom_ + static_cast<std::int64_t>(k);
            if (at >= 0 && at < static_cast<std::int64_t>(playing.size())) rest[k] = playing[static_cast<std::size_t>(at)];
        }
    }
    // Nothing may read the images while they are made again.
    sound_.Stop();
    // message_ receives the new message alone.
    pileupSound_->BuildSending(message_, over.Sent);
    if (rest.empty()) {
        // With nothing left of the last message, the swap puts the new image in sending_. message_
        // is left holding the old image until the next build overwrites it.
        std::swap(sending_, message_);
        sendingFrom_ = over.Sent.StartSample;
    } else {
        // Otherwise sending_ is rebuilt as the rest followed by the message, starting at now. This
        // is why rest was copied out before sending_ is overwritten here.
        const std::span<const std::int16_t> message = message_.Samples();
        BuildWave(sending_, static_cast<std::int64_t>(rest.size() + message.size()),
                  [&rest, message](std::span<std::int16_t> samples) {
                      std::copy(rest.begin(), rest.end(), samples.begin());
                      std::copy(message.begin(), message.end(), samples.begin() + static_cast<std::ptrdiff_t>(rest.size()));
                  });
        sendingFrom_ = nowSample;
    }
    // The reply is queued with PlayNext so that it follows the message without a gap.
    pileupSound_->BuildReply(reply_, over.Heard);
    sound_.Play(sending_);
    sound_.PlayNext(reply_);
    lastOver_ = over;
    sent_->setText(tr("You sent: %1").arg(QString::fromStdString(Cp932ToUtf8(over.Sent.Text))));
    ShowStatus();
}

void PileupWindow::Cq() {
    if (!EnsureRun()) return;
    const std::int64_t now = NowSample();
    // The same current sample goes to the run and to Sound, so the image is laid out on the clock
    // the run keyed against.
    Sound(run_->Send({MessageKind::Cq, {}}, now), now);
}

void PileupWindow::Enter() {
    if (!EnsureRun()) return;
    const std::int64_t now = NowSample();
    // The run decides from the typed call and exchange what to answer and whether the contact is
    // now logged.
    const EnterOutcome outcome = run_->Enter(Cp932(call_), Cp932(exchange_), now);
    Sound(outcome.Sent, now);
    // A logged contact clears both fields for the next caller. When the call and exchange were
    // sent, the focus moves to the exchange field so theirs can be copied.
    if (outcome.Logged) {
        ShowLog(log_, *run_, nullptr);
        call_->clear();
        exchange_->clear();
        call_->setFocus();
    } else if (outcome.Sent.Sent.Message.Kind == MessageKind::CallAndExchange) {
        exchange_->setFocus();
    }
    ShowStatus();
}

void PileupWindow::SendExchange() {
    if (!EnsureRun()) return;
    const std::int64_t now = NowSample();
    Sound(run_->Send({MessageKind::ExchangeOnly, {}}, now), now);
}

void PileupWindow::SendTu() {
    if (!EnsureRun()) return;
    const std::int64_t now = NowSample();
    Sound(run_->Send({MessageKind::Tu, {}}, now), now);
    // TU also logs what is typed. LogTyped relies on EnsureRun above having made run_.
    LogTyped();
}

void PileupWindow::LogTyped() {
    // If either field is empty, or the run refuses the contact, the fields stay as they are so
    // they can be corrected.
    if (call_->text().isEmpty() || exchange_->text().isEmpty()) return;
    if (!run_->Log(Cp932(call_), Cp932(exchange_), NowSample())) return;
    ShowLog(log_, *run_, nullptr);
    call_->clear();
    exchange_->clear();
    call_->setFocus();
    ShowStatus();
}

void PileupWindow::SendMyCall() {
    if (!EnsureRun()) return;
    const std::int64_t now = NowSample();
    Sound(run_->Send({MessageKind::MyCall, {}}, now), now);
}

void PileupWindow::SendHisCall() {
    // The typed call is read before EnsureRun, so F5 with an empty call field neither sends
    // anything nor starts a run.
    const std::string call = TypedText(Cp932(call_));
    if (call.empty() || !EnsureRun()) return;
    const std::int64_t now = NowSample();
    Sound(run_->Send({MessageKind::CallOnly, call}, now), now);
}

void PileupWindow::Again() {
    if (!EnsureRun()) return;
    const std::int64_t now = NowSample();
    Sound(run_->Send({MessageKind::Agn, {}}, now), now);
}

void PileupWindow::Tick() {
    if (!Running()) return;
    const std::int64_t now = NowSample();
    // The run is advanced to the current sample first, and the end check follows at that same
    // moment.
    run_->Advance(now);
    if (now >= endSample_) {
        EndRun();
        return;
    }
    ShowStatus();
}

// Does nothing unless a run is going, so F10, the tick and closing the window can each call it.
void PileupWindow::EndRun() {
    if (!Running()) return;
    tick_->stop();
    const std::int64_t now = NowSample();
    run_->End(now);
    // ended_ makes Running false. endSample_ freezes the run's clock at its end for ShowStatus.
    ended_ = true;
    endSample_ = now;
    sound_.Stop();
    // The log is checked against run_->Key(), and the result is kept for the table, the summary,
    // the history and the export.
    check_ = CheckLog(run_->Log(), run_->Key());
    // Elapsed hours are never counted as less than one minute. For example, 30 contacts in 30
    // minutes give 60 an hour, while 2 contacts in 10 seconds count as one minute and give 120,
    // not 720. Adding 0.5 before truncating rounds to the nearest whole number.
    const double hours = std::max(static_cast<double>(now) / kSampleRateHz / 3600.0, 1.0 / 60.0);
    const auto rate = static_cast<std::int32_t>(static_cast<double>(run_->QsoCount()) / hours + 0.5);
    ShowLog(log_, *run_, &*check_);
    summary_->setText(CheckSummaryText(*check_, rate));
    summary_->setAccessibleName(tr("The check of the log"));
    summary_->show();
    ExportLog1->setEnabled(true);

    // The history gets the run, its check, the rate, the end sample and the wall-clock time.
    history_.Record(PileupRecord(*run_, *check_, rate, now, UnixMillisecondsNow()));
    ShowStatus();
    // RunEnded is emitted last, once the table, summary and history are all up to date.
    emit RunEnded();
}

void PileupWindow::ShowStatus() {
    // The setup is read on each call, so the text shown before a run follows changes to the
    // preferences.
    const PileupSetup setup = setup_();
    const QString call = setup.Contest.MyCall.empty() ? tr("not given yet") : QString::fromStdString(setup.Contest.MyCall);
    if (!run_) {
        status_->setText(tr("Press F1 or Enter to call CQ and start a run of %1 minutes as %2, at %3 chars/min.")
                             .arg(setup.Contest.RunMinutes)
                             .arg(call)
                             .arg(setup.SpeedCpm));
        rate_->setText(tr("Contacts: 0 · Rate: 0 an hour"));
        return;
    }
    // After the end, the frozen end sample keeps the rate steady; during the run the live clock is
    // used.
    const std::int64_t now = ended_ ? endSample_ : NowSample();
    if (ended_) {
        status_->setText(tr("The run is over and its log checked. Press F1 or Enter for a new run; File > Export "
                            "Log writes the log."));
    } else {
        // Seconds left are never below zero. For example, 754 seconds show as 12:34, with the
        // seconds padded to two digits.
        const std::int64_t left = std::max<std::int64_t>(endSample_ - now, 0) / kSampleRateHz;
        status_->setText(tr("Running as %1 at %2 chars/min · %3:%4 left")
                             .arg(QString::fromStdString(run_->Settings().MyCall))
                             .arg(run_->Settings().SpeedCpm)
                             .arg(left / 60)
                             .arg(left % 60, 2, 10, QLatin1Char('0')));
    }
    rate_->setText(tr("Contacts: %1 · Rate: %2 an hour (last 10 minutes)")
                       .arg(run_->QsoCount())
                       .arg(run_->RatePerHour(now)));
}

// The dialog suggests rivek-pileup.cbr. A cancelled dialog writes nothing.
void PileupWindow::ExportLogClick() {
    const QString path = QFileDialog::getSaveFileName(this, tr("Export Log"), QStringLiteral("rivek-pileup.cbr"),
                                                      tr("Cabrillo logs (*.cbr *.log);;All files (*)"));
    if (!path.isEmpty()) ExportLog(path);
}

bool PileupWindow::ExportLog(const QString& path) {
    // With no run yet there is nothing to write, so this returns false without a box.
    if (!run_) return false;
    // An export during a run has no check yet, so it gets no claimed score.
    const std::optional<QString> failed = WriteLogFile(path, *run_, check_ ? &*check_ : nullptr);
    if (!failed) return true;
    QMessageBox::warning(this, tr("Export Log"), *failed);
    return false;
}

}  // namespace rivek
