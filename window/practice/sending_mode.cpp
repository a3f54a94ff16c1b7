// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/practice/sending_mode.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <span>
#include <string>

#include "drill/trial_controller.h"
#include "window/main_form/form1.h"
#include "window/parts/key_label.h"
#include "window/parts/readable_colours.h"
#include "window/parts/sending_key.h"

namespace rivek {
namespace {

// How many marks the panel shows at most: the newest, a line's worth.
constexpr int kShownMarks = 40;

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

}  // namespace

SendingMode::SendingMode(QMenu& practice, TForm1& window, TrialController& controller, QObject* parent)
    : QObject(parent), window_(window), controller_(controller) {
    Send1 = practice.addAction(tr("Send With Your Key (&K)"));
    Send1->setObjectName(QStringLiteral("Send1"));
    Send1->setCheckable(true);
    Send1->setShortcut(QKeySequence(Qt::Key_F5));
    Send1->setStatusTip(tr("The window becomes your key: paddles or a straight key on the keyboard or the mouse, "
                           "with a sidetone at the frequency and speed fields' values."));
    connect(Send1, &QAction::toggled, this, &SendingMode::SetActive);
    connect(&window_, &TForm1::PreferencesChanged, this, &SendingMode::FollowPreferences);
}

SendingMode::~SendingMode() {
    SetActive(false);
    delete panel_.data();
}

void SendingMode::SetActive(bool on) {
    if (on == Active()) return;
    if (on) {
        const Preferences& preferences = controller_.CurrentPreferences();
        key_ = std::make_unique<SendingKey>(maker_, preferences.Sending);
        connect(key_.get(), &SendingKey::ElementsReceived, this, &SendingMode::ShowElements);
        connect(key_.get(), &SendingKey::StateChanged, this, &SendingMode::ShowState);
        TakeDrillSound();
        key_->StartRecord();
        if (!panel_) CreatePanel();
        ShowKeys();
        ShowElements();
        ShowState();
        window_.ShowInResultArea(panel_);
        panel_->setFocus();
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
        key_.reset();  // the tone ends with its fall
        window_.ShowInResultArea(nullptr);
    }
    if (Send1->isChecked() != on) Send1->setChecked(on);
    emit ActiveChanged(on);
}

void SendingMode::CreatePanel() {
    panel_ = new QWidget;
    panel_->setObjectName(QStringLiteral("SendingPanel"));
    panel_->setFocusPolicy(Qt::StrongFocus);
    panel_->setAccessibleName(tr("Sending"));
    auto* layout = new QVBoxLayout(panel_);
    layout->setContentsMargins(12, 4, 12, 4);
    layout->setSpacing(2);
    keys_ = new QLabel(panel_);
    keys_->setObjectName(QStringLiteral("SendingKeys"));
    keys_->setWordWrap(true);
    marks_ = new QLabel(panel_);
    marks_->setObjectName(QStringLiteral("SendingMarks"));
    marks_->setAccessibleName(tr("What you keyed"));
    QFont large = marks_->font();
    large.setPointSizeF(large.pointSizeF() * 1.6);
    large.setBold(true);
    marks_->setFont(large);
    note_ = new QLabel(panel_);
    note_->setObjectName(QStringLiteral("SendingNote"));
    note_->setWordWrap(true);
    layout->addWidget(keys_);
    layout->addWidget(marks_, 1);
    layout->addWidget(note_);
}

void SendingMode::ShowKeys() {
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
    keys_->setText(line + QLatin1Char(' ') + tr("Enter starts again."));
}

void SendingMode::ShowElements() {
    if (!key_ || marks_ == nullptr) return;
    const std::int32_t speed = std::max<std::int32_t>(1, key_->Setup().SpeedParis);
    // A dot of PARIS: 1200 / (speed / 5) ms.
    const std::int64_t unitUs = 6'000'000 / speed;
    marks_->setText(Marks(key_->Record(), unitUs));
}

void SendingMode::ShowState() {
    if (!key_ || note_ == nullptr) return;
    const KeySoundState state = key_->State();
    QStringList notes;
    if (state.HeldKeySilenced) {
        notes << tr("The key was held down over 5 seconds, so its tone stopped. It sounds again at the next press.");
    }
    // Before the first key no sound is made yet: nothing to tell then.
    if (state.ToneAway && !key_->Record().empty()) {
        notes << tr("No sound server: the key still works and is recorded, and the tone comes back by itself when "
                    "the server does.");
    }
    note_->setText(notes.join(QLatin1Char(' ')));
    QPalette palette = note_->palette();
    palette.setColor(QPalette::WindowText, Readable(Qt::darkRed, palette.color(QPalette::Window)));
    note_->setPalette(palette);
}

void SendingMode::TakeDrillSound() {
    if (!key_) return;
    const Preferences& preferences = controller_.CurrentPreferences();
    key_->SetSound(window_.SpinValue(Setting::Speed), window_.SpinValue(Setting::Frequency),
                   preferences.VolumePercent, preferences.Wave.RiseTimeMs);
}

void SendingMode::FollowPreferences(const Preferences& preferences) {
    if (!key_) return;
    key_->SetSettings(preferences.Sending);
    TakeDrillSound();
    ShowKeys();
}

bool SendingMode::eventFilter(QObject* watched, QEvent* event) {
    if (!key_) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        if (widget == nullptr || widget->window() != &window_) return false;
        const auto& key = static_cast<const QKeyEvent&>(*event);
        // The fields' values may have changed since the last key.
        if (event->type() == QEvent::KeyPress && !key.isAutoRepeat()) TakeDrillSound();
        if (key_->TakeKey(key)) return true;
        if (event->type() == QEvent::KeyPress && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
            panel_ && widget == panel_) {
            key_->StartRecord();
            ShowElements();
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        // Over the panel only: the menus and the fields keep their clicks.
        if (widget == nullptr || !panel_ || (widget != panel_ && !panel_->isAncestorOf(widget))) return false;
        if (event->type() != QEvent::MouseButtonRelease) {
            TakeDrillSound();
            panel_->setFocus();
        }
        return key_->TakeButton(static_cast<const QMouseEvent&>(*event));
    }
    case QEvent::WindowDeactivate:
        if (watched == &window_) key_->ReleaseAll();
        return false;
    case QEvent::Close:
        if (watched == &window_) key_->Stop();
        return false;
    default:
        return false;
    }
}

}  // namespace rivek
