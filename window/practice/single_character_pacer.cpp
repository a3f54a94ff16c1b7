// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/practice/single_character_pacer.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <string>

#include "drill/trial_controller.h"
#include "window/parts/access_keys.h"
#include "window/parts/window_fonts.h"
#include "window/preferences/preferences_model.h"

namespace rivek {
namespace {

// [pixels] Inside the score panel, below the trial's number and left of
// the counts.
constexpr int kMedianLeft = 12;
constexpr int kMedianTop = 174;
constexpr int kMedianWidth = 64;
constexpr int kMedianHeight = 46;
constexpr int kMedianFontHeight = 11;
// [pixels] Room beside a heading of the pace menu: the styles set a
// heading in by a few pixels each side.
constexpr int kHeadingRoom = 24;

QString Seconds(std::int32_t ms) { return QString::number(ms / 1000.0, 'f', 1); }

}  // namespace

SingleCharacterPacer::SingleCharacterPacer(TrialController& controller, QWidget& client, QMenu& material,
                                           PreferencesModel& preferences, QObject* parent)
    : QObject(parent), controller_(controller), preferences_(preferences) {
    median_ = new QLabel(&client);
    median_->setObjectName(QStringLiteral("RecognitionMedian"));
    median_->setGeometry(kMedianLeft, kMedianTop, kMedianWidth, kMedianHeight);
    median_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    median_->setFont(WindowFont(kMedianFontHeight));
    median_->setToolTip(tr("The median time from the end of a character's sound to its key, in this drill"));
    median_->hide();
    answer_ = client.findChild<QWidget*>(QStringLiteral("Edit1"));

    // Among the options of the kinds, after theirs.
    QAction* before = nullptr;
    for (QAction* item : material.actions()) {
        if (item->objectName() == QLatin1String("LessonItemsOnly1")) before = item;
    }
    menu_ = new QMenu(tr("Single Characters Pace (&A)"), &material);
    material.insertMenu(before, menu_);
    menu_->setObjectName(QStringLiteral("SingleCharactersPace1"));
    menu_->menuAction()->setStatusTip(tr("For Single Characters: the pause before the next character, and how long "
                                         "a character waits for its key."));
    const auto addChoices = [this](const QString& heading, const std::int32_t* values, std::size_t count,
                                   std::vector<std::pair<QAction*, std::int32_t>>& items, bool limit) {
        menu_->addSection(heading);
        auto* group = new QActionGroup(this);
        for (std::size_t k = 0; k < count; ++k) {
            const std::int32_t ms = values[k];
            const QString text = ms > 0 ? tr("%1 s").arg(Seconds(ms)) : limit ? tr("No Limit") : tr("No Pause");
            QAction* item = menu_->addAction(text);
            item->setObjectName(QStringLiteral("%1%2").arg(limit ? QStringLiteral("Limit") : QStringLiteral("Pause")).arg(ms));
            item->setCheckable(true);
            item->setStatusTip(limit ? (ms > 0 ? tr("A character not answered %1 s after its sound counts as missed.")
                                                     .arg(Seconds(ms))
                                               : tr("A character waits for its key as long as it takes."))
                                     : (ms > 0 ? tr("The next character sounds %1 s after your key.").arg(Seconds(ms))
                                               : tr("The next character sounds at once after your key.")));
            // The choices of both sections are numbered in order, 1 to 9
            // and 0.
            SetAccessKeySource(*item, QString::number((pauseItems_.size() + limitItems_.size() + 1) % 10));
            group->addAction(item);
            items.emplace_back(item, ms);
            connect(item, &QAction::triggered, this, [this, ms, limit] {
                preferences_.Change(limit ? &Preferences::SingleCharacterLimitMs : &Preferences::SingleCharacterPauseMs, ms);
                ShowChoices();
            });
        }
    };
    addChoices(tr("Pause before the next character"), kPauses, std::size(kPauses), pauseItems_, false);
    addChoices(tr("Time limit after the sound"), kLimits, std::size(kLimits), limitItems_, true);
    // A menu is as wide as its items, not its headings: without room made
    // for them, the headings were cut off after a few words.
    menu_->ensurePolished();
    int heading = 0;
    for (const QAction* item : menu_->actions()) {
        if (item->isSeparator()) heading = std::max(heading, menu_->fontMetrics().horizontalAdvance(item->text()));
    }
    const int frame = menu_->style()->pixelMetric(QStyle::PM_MenuPanelWidth, nullptr, menu_) +
                      menu_->style()->pixelMetric(QStyle::PM_MenuHMargin, nullptr, menu_);
    menu_->setMinimumWidth(heading + 2 * frame + kHeadingRoom);
    connect(menu_, &QMenu::aboutToShow, this, &SingleCharacterPacer::ShowChoices);
    ShowChoices();

    pause_.setSingleShot(true);
    limit_.setSingleShot(true);
    connect(&pause_, &QTimer::timeout, this, &SingleCharacterPacer::Next);
    connect(&limit_, &QTimer::timeout, this, &SingleCharacterPacer::TimeUp);
    controller_.OnStep([this] { Follow(); });
    Follow();
}

SingleCharacterPacer::~SingleCharacterPacer() { controller_.OnStep({}); }

void SingleCharacterPacer::ShowChoices() {
    const Preferences& preferences = preferences_.Current();
    // A value no item offers (written into the file by hand) ticks none.
    for (auto& [item, ms] : pauseItems_) item->setChecked(ms == preferences.SingleCharacterPauseMs);
    for (auto& [item, ms] : limitItems_) item->setChecked(ms == preferences.SingleCharacterLimitMs);
}

void SingleCharacterPacer::PressEnter() {
    // Through the answer field, as the learner's Enter goes: the window
    // follows each step (the result said to a screen reader).
    if (answer_ == nullptr) return;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(answer_, &press);
}

void SingleCharacterPacer::Next() {
    // Not after a Reset, nor once other material was chosen: then the
    // learner's Enter sends, as after a paused answer.
    if (armed_ != sent_ || !controller_.Paused() || !controller_.CurrentMaterial().AnsweredByKey()) return;
    PressEnter();
}

void SingleCharacterPacer::TimeUp() {
    if (armed_ != sent_ || !controller_.AwaitingAnswer() || controller_.Paused()) return;
    // Scored as the field stands: empty, the character is missed.
    PressEnter();
}

void SingleCharacterPacer::Follow() {
    const bool active = controller_.CurrentMaterial().AnsweredByKey();
    const std::int32_t trial = controller_.Counters().TrialNo;
    // A Reset, a new session, another drill or other material starts the
    // median again: a median left from earlier practice never stands over
    // a new run of characters.
    const std::string material = controller_.CurrentMaterial().Id().Text();
    const std::int64_t drill = controller_.DrillId();
    if (trial < lastTrial_ || material != lastMaterial_ || drill != lastDrill_) {
        times_ = ValueCounts{};
        // The trial scored last, of the earlier material, counts nothing.
        countedTrial_ = trial;
    }
    lastTrial_ = trial;
    lastMaterial_ = material;
    lastDrill_ = drill;
    const bool awaiting = controller_.AwaitingAnswer();
    const bool newText = awaiting && !awaiting_;
    awaiting_ = awaiting;
    if (newText) ++sent_;
    if (median_ == nullptr) return;
    if (!active) {
        pause_.stop();
        limit_.stop();
        median_->hide();
        return;
    }
    const Preferences& preferences = preferences_.Current();
    if (controller_.Paused() || controller_.SessionOver()) {
        // Just scored: its times join the median once.
        limit_.stop();
        if (countedTrial_ != trial) {
            for (const CharacterRecognition& time : controller_.LastRecognition()) {
                times_.Add(LimitRecognitionMs(time.RecognitionMs), 1);
            }
            countedTrial_ = trial;
        }
        if (controller_.Paused()) {
            armed_ = sent_;
            pause_.start(preferences.SingleCharacterPauseMs);
        }
    } else if (newText) {
        pause_.stop();
        limit_.stop();
        // The limit runs from the end of the character's sound.
        if (preferences.SingleCharacterLimitMs > 0) {
            const auto soundMs = static_cast<std::int64_t>(controller_.Wave().Samples().size()) * 1000 / kSampleRateHz;
            armed_ = sent_;
            limit_.start(static_cast<int>(soundMs) + preferences.SingleCharacterLimitMs);
        }
    } else if (!awaiting) {
        pause_.stop();
        limit_.stop();
    }
    ShowMedian();
    median_->show();
}

void SingleCharacterPacer::ShowMedian() {
    const std::optional<std::int32_t> median = times_.Median();
    median_->setText(median ? tr("median\n%1 ms").arg(*median) : tr("median\n–"));
}

}  // namespace rivek
