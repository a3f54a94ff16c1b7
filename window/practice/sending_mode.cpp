// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/practice/sending_mode.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <span>
#include <string>

#include "drill/sending_drill.h"
#include "drill/trial_controller.h"
#include "platform/monotonic_clock.h"
#include "window/main_form/form1.h"
#include "window/main_form/result_box.h"
#include "window/parts/background_queries.h"
#include "window/parts/key_label.h"
#include "window/parts/sending_key.h"
#include "window/practice/sending_panel.h"
#include "window/practice/sending_summary.h"
#include "window/preferences/preferences_model.h"

namespace rivek {
namespace {

// How many marks the panel shows at most: the newest, a line's worth.
constexpr int kShownMarks = 40;
// How often the drill hears of the silence [ms].
constexpr int kIdleTickMs = 20;
// The room the panel needs below the settings [pixels].
constexpr int kPanelWidth = 560;
constexpr int kPanelHeight = 360;

// A sound service that sounds nothing, for a mode given none.
class Silence final : public SoundService {
public:
    void Play(const WaveStream&) override {}
    void Stop() override {}
};

// The elements as marks: a dot for a dit, a dash for a dah, and a hand's
// element by its length (a dash from two units on); a space where the gap
// before an element is a character's (two units and more), a slash where
// it is a word's (five and more). [us] for the unit, as keyed.
QString Marks(std::span<const KeyedElement> elements, std::int64_t unitUs) {
    QString marks;
    std::int64_t lastEndUs = 0;
    bool first = true;
    for (const KeyedElement& element : elements) {
        if (!first) {
            const std::int64_t gapUs = element.KeyedStartUs - lastEndUs;
            if (gapUs >= 5 * unitUs) {
                marks += QStringLiteral(" / ");
            } else if (gapUs >= 2 * unitUs) {
                marks += QLatin1Char(' ');
            }
        }
        first = false;
        const bool dah = element.Kind == ElementKind::Dah ||
                         (element.Kind == ElementKind::Hand && element.KeyedLengthUs >= 2 * unitUs);
        marks += dah ? QChar(0x2013) : QChar(0x00B7);
        lastEndUs = element.KeyedStartUs + element.KeyedLengthUs;
    }
    if (marks.size() > kShownMarks) marks = QChar(0x2026) + marks.right(kShownMarks);
    return marks;
}

// The elements from `fromUs` on, as keyed, that the marks can show: the
// newest kShownMarks + 1 at most (each makes a mark, so the marks of more
// are cut to the same), found from the end. The record of a mode that is
// keyed for long is never gone through whole at each element.
std::span<const KeyedElement> Newest(const std::vector<KeyedElement>& elements, std::int64_t fromUs) {
    std::size_t count = 0;
    while (count < elements.size() && count <= static_cast<std::size_t>(kShownMarks) &&
           elements[elements.size() - count - 1].KeyedStartUs >= fromUs) {
        ++count;
    }
    return std::span<const KeyedElement>(elements).last(count);
}

}  // namespace

SendingMode::SendingMode(QMenu& practice, TForm1& window, TrialController& controller, PreferencesModel& preferences,
                         QObject* parent)
    : QObject(parent),
      window_(window),
      controller_(controller),
      preferences_(preferences),
      silence_(std::make_unique<Silence>()) {
    Send1 = practice.addAction(tr("Send With Your Key (&K)"));
    Send1->setObjectName(QStringLiteral("Send1"));
    Send1->setCheckable(true);
    Send1->setShortcut(QKeySequence(Qt::Key_F5));
    Send1->setStatusTip(tr("The window becomes your key: paddles or a straight key on the keyboard or the mouse, "
                           "with a sidetone at the frequency and speed fields' values."));
    connect(Send1, &QAction::toggled, this, &SendingMode::SetActive);
    connect(&preferences_, &PreferencesModel::Changed, this, &SendingMode::FollowPreferences);
    summaryQueries_ = new BackgroundQueries(this);
    idle_ = new QTimer(this);
    idle_->setInterval(kIdleTickMs);
    connect(idle_, &QTimer::timeout, this, &SendingMode::Tick);
}

SendingMode::~SendingMode() {
    // A question to the history ends before the history may go.
    delete summaryQueries_;
    SetActive(false);
    delete summary_.data();
    delete panel_.data();
}

SendingPanel* SendingMode::Panel() const { return panel_.data(); }

SendingSummaryDialog* SendingMode::Summary() const { return summary_.data(); }

void SendingMode::SetActive(bool on) {
    if (on == Active()) return;
    if (on) {
        const Preferences& preferences = preferences_.Current();
        key_ = std::make_unique<SendingKey>(maker_, preferences.Sending);
        connect(key_.get(), &SendingKey::ElementsReceived, this,
                [this](const std::vector<KeyedElement>& elements) { TakeElements(elements); });
        connect(key_.get(), &SendingKey::StateChanged, this, &SendingMode::ShowState);
        TakeDrillSound();
        // The sidetone connects now, not at the first key: a server that
        // takes a moment to answer would leave the first element unheard.
        key_->MakeSound();
        key_->StartRecord();
        Listen(preferences.Sending);
        down_.clear();
        squeezed_ = false;
        if (!panel_) {
            panel_ = new SendingPanel;
            connect(panel_.data(), &SendingPanel::ModeChosen, this, [this] {
                StopSession();
                if (panel_) panel_->setFocus();
            });
        }
        drill_ = std::make_unique<SendingDrill>(sound_ != nullptr ? *sound_ : *silence_, panel_->Result(), *panel_);
        drill_->OnTrial([this](const SendingTrial& trial) { Scored(trial); });
        drill_->OnSessionOver([this] { QTimer::singleShot(0, this, &SendingMode::SessionOver); });
        // The panel's room, taken back when the mode ends.
        sizeBefore_ = window_.size();
        const int frameHeight = window_.height() - window_.centralWidget()->height();
        window_.resize(std::max(window_.width(), kPanelWidth),
                       std::max(window_.height(), frameHeight + window_.ResultAreaTop() + kPanelHeight));
        ShowKeys();
        ShowElements();
        ShowState();
        ShowDrill();
        window_.ShowInResultArea(panel_);
        panel_->setFocus();
        qApp->installEventFilter(this);
        WakeTicks();
    } else {
        idle_->stop();
        qApp->removeEventFilter(this);
        drill_.reset();  // Rivek's item stops
        key_.reset();    // the tone ends with its fall
        listener_.reset();
        heardElements_.clear();
        window_.ShowInResultArea(nullptr);
        if (sizeBefore_) window_.resize(*sizeBefore_);
        sizeBefore_.reset();
    }
    if (Send1->isChecked() != on) Send1->setChecked(on);
    emit ActiveChanged(on);
}

void SendingMode::ShowKeys() {
    if (!key_ || !panel_) return;
    const SendingSettings& settings = key_->Settings();
    const QString mode = QCoreApplication::translate(KeyerModeTitle(settings.Mode).Context,
                                                     KeyerModeTitle(settings.Mode).Source);
    QStringList parts;
    if (settings.Keyboard) {
        if (settings.Mode == KeyerMode::Straight) {
            parts << tr("Keys %1, %2 and %3").arg(KeyLabel(settings.StraightKey), KeyLabel(settings.DitKey),
                                                  KeyLabel(settings.DahKey));
        } else {
            const QString dit = KeyLabel(settings.Swapped ? settings.DahKey : settings.DitKey);
            const QString dah = KeyLabel(settings.Swapped ? settings.DitKey : settings.DahKey);
            parts << tr("Dit %1, dah %2, straight key %3").arg(dit, dah, KeyLabel(settings.StraightKey));
        }
    }
    if (settings.Mouse) parts << tr("or the mouse's buttons here");
    QString line = tr("%1: %2.", "the keyer's mode: the keys").arg(mode, parts.join(QStringLiteral(" ")));
    if (!settings.Keyboard && !settings.Mouse) line = tr("%1: no input chosen (Preferences > Key).").arg(mode);
    panel_->ShowKeys(line);
}

void SendingMode::ShowElements() {
    if (!key_ || !panel_) return;
    const std::int32_t speed = std::max<std::int32_t>(1, key_->Setup().SpeedParis);
    // A dot of PARIS: 1200 / (speed / 5) ms.
    const std::int64_t unitUs = 6'000'000 / speed;
    const std::vector<KeyedElement>& record = key_->Record();
    std::span<const KeyedElement> shown = Newest(record, trialFromUs_);
    if (shown.empty() && !heardElements_.empty()) shown = Newest(heardElements_, trialFromUs_);
    panel_->ShowMarks(Marks(shown, unitUs));
}

void SendingMode::ShowState() {
    if (!key_ || !panel_) return;
    const KeySoundState state = key_->State();
    // One note at a time, as the panel has room for two lines of it: with
    // no server there is no tone that a held key could have stopped. Before
    // the first key the sidetone may still be connecting: nothing to tell
    // then.
    QString note;
    if (state.ToneAway && !key_->Record().empty()) {
        note = tr("No sound server: the key still works and is recorded, and the tone comes back by itself when "
                  "the server does.");
    } else if (state.HeldKeySilenced) {
        note = tr("The key was held down over 5 seconds, so its tone stopped. It sounds again at the next press.");
    } else if (listener_ && !heard_) {
        note = tr("Listening for your key in sound: the source chosen in Preferences > Key is not heard yet.");
    }
    panel_->ShowNote(note);
}

void SendingMode::ShowDrill() {
    if (!drill_ || !panel_) return;
    const SendingDrillMode mode = panel_->Mode();
    if (!drill_->Running()) {
        panel_->ShowPrompt(drill_->SessionOver() ? tr("The session is over. Enter starts the next one.")
                                                 : tr("Enter starts the drill."));
    } else if (mode == SendingDrillMode::Echo) {
        panel_->ShowPrompt(tr("Listen, then send it back. Enter or a pause ends the trial."));
    } else if (mode == SendingDrillMode::SendWhatYouSee) {
        panel_->ShowPrompt(tr("Send:"), drill_->Item());
    } else {
        panel_->ShowPrompt(tr("Send anything. Enter or a pause of 3 seconds ends the line."));
    }
    std::string reading = drill_->Decoding();
    if (mode == SendingDrillMode::Free) {
        reading = drill_->FreeText() + (drill_->FreeText().empty() || reading.empty() ? "" : " ") + reading;
        // The newest text, a line's worth.
        constexpr std::size_t kShown = 48;
        if (reading.size() > kShown) reading.erase(0, reading.size() - kShown);
    }
    // The speed read so far; in free sending the last line's until the
    // next is read.
    double speed = drill_->SpeedRead();
    if (speed <= 0 && mode == SendingDrillMode::Free && drill_->LastTrial()) {
        speed = drill_->LastTrial()->Fist.SpeedParis;
    }
    panel_->ShowReading(reading, speed);
}

void SendingMode::TakeDrillSound() {
    if (!key_) return;
    const Preferences& preferences = preferences_.Current();
    key_->SetSound(window_.SpinValue(Setting::Speed), window_.SpinValue(Setting::Frequency),
                   preferences.VolumePercent, preferences.Wave.RiseTimeMs);
}

void SendingMode::FollowPreferences(const Preferences& preferences) {
    if (!key_) return;
    key_->SetSettings(preferences.Sending);
    Listen(preferences.Sending);
    ShowState();
    TakeDrillSound();
    ShowKeys();
}

bool SendingMode::eventFilter(QObject* watched, QEvent* event) {
    if (!key_) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // The learner's inputs down, as the keyer's tail is judged by them.
    const auto note = [this](bool button, std::uint32_t code, bool down, std::uint64_t stampMs) {
        const std::int64_t atUs = EventMomentUs(stampMs, MonotonicMicroseconds());
        const auto held = std::find(down_.begin(), down_.end(), std::make_pair(button, code));
        if (down) {
            if (held != down_.end()) return;
            down_.emplace_back(button, code);
            if (down_.size() > 1) squeezed_ = true;
            lastPressUs_ = atUs;
        } else if (held != down_.end()) {
            down_.erase(held);
            if (down_.empty()) {
                lastUpUs_ = atUs;
                // The silence after it is to be judged.
                WakeTicks();
            }
        }
    };
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        if (widget == nullptr || widget->window() != &window_) return false;
        const auto& key = static_cast<const QKeyEvent&>(*event);
        const bool press = event->type() == QEvent::KeyPress;
        // The fields' values may have changed since the last key.
        if (press && !key.isAutoRepeat()) TakeDrillSound();
        if (down_.empty() && press && !key.isAutoRepeat()) squeezed_ = false;
        if (key_->TakeKey(key)) {
            if (!key.isAutoRepeat()) note(false, key.nativeVirtualKey(), press, key.timestamp());
            return true;
        }
        if (press && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && panel_ &&
            (widget == panel_ || panel_->isAncestorOf(widget))) {
            Enter();
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        // Over the panel only: the menus and the fields keep their clicks,
        // and so does the panel's choice of drill.
        if (widget == nullptr || !panel_ || (widget != panel_ && !panel_->isAncestorOf(widget))) return false;
        for (QWidget* over = widget; over != nullptr && over != panel_; over = over->parentWidget()) {
            if (qobject_cast<QComboBox*>(over) != nullptr) return false;
        }
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        const bool press = event->type() != QEvent::MouseButtonRelease;
        if (press) {
            TakeDrillSound();
            panel_->setFocus();
            if (down_.empty()) squeezed_ = false;
        }
        if (!key_->TakeButton(mouse)) return false;
        note(true, static_cast<std::uint32_t>(mouse.button()), press, mouse.timestamp());
        return true;
    }
    case QEvent::Resize:
        if (watched == window_.centralWidget() && panel_) window_.ShowInResultArea(panel_);
        return false;
    case QEvent::WindowDeactivate:
        if (watched == &window_) {
            key_->ReleaseAll();
            if (!down_.empty()) {
                lastUpUs_ = MonotonicMicroseconds();
                WakeTicks();
            }
            down_.clear();
        }
        return false;
    case QEvent::Close:
        if (watched == &window_) {
            key_->Stop();
            down_.clear();
        }
        return false;
    default:
        return false;
    }
}

}  // namespace rivek
