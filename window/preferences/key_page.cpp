// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/preferences/key_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <string>
#include <vector>
#include <string_view>

#include "window/parts/background_queries.h"
#include "window/parts/dialog_parts.h"
#include "window/parts/sending_key.h"
#include "window/parts/translated_text.h"

namespace rivek {
namespace {

// The input test lists this many elements at most, the newest last.
constexpr int kListedElements = 50;

}  // namespace

// Builds the settings' boxes, then the input test: a focusable frame whose key and mouse events
// this page filters, with a list of what it receives. The SendingKey behind the test is made only
// at the first event.
KeyPage::KeyPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("KeyPage"));
    auto* layout = new QVBoxLayout(this);

    // The settings' boxes from their rows; the sound server's sources are
    // listed here.
    RowBoxes boxes(this, layout);
    // The source list starts with a single item, the default source, whose data is an empty
    // string. ShowSources adds the server's sources later.
    boxes.Place<SendingSettings>(fields_, kSendingRows, [this](const SettingRow<SendingSettings>& row, QFormLayout* form) {
        source_ = Named(new QComboBox(form->parentWidget()), "KeySource");
        source_->addItem(tr("The default source"), QString());
        source_->setAccessibleDescription(tr("The source of sound Rivek hears your key in: a microphone, a receiver's "
                                             "output, or another program's sound through a monitor."));
        form->addRow(Translated(row.Look.Title), source_);
        return source_;
    });
    boxes.Finish();

    auto* testGroup = Named(new QGroupBox(tr("Input test"), this), "KeyTestGroup");
    auto* testLayout = new QVBoxLayout(testGroup);
    auto* test = new QFrame(testGroup);
    test->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // StrongFocus lets the frame take the keyboard, both by click and by Tab, so that keyed
    // presses reach the filter.
    test->setFocusPolicy(Qt::StrongFocus);
    test->setObjectName(QStringLiteral("KeyTest"));
    test->setAccessibleName(tr("Input test"));
    test->setAccessibleDescription(tr("Key here: each element is listed below as Rivek receives it."));
    test->setMinimumHeight(48);
    auto* testText = new QLabel(tr("Click here, then key: each element appears below as Rivek receives it."), test);
    testText->setWordWrap(true);
    auto* testInside = new QVBoxLayout(test);
    testInside->addWidget(testText);
    test_ = test;
    test_->installEventFilter(this);
    // The label covers most of the frame, so it is filtered too. eventFilter accepts the frame and
    // its direct children.
    testText->installEventFilter(this);
    received_ = Named(new QListWidget(testGroup), "KeyReceived");
    received_->setAccessibleName(tr("Elements received"));
    received_->setFocusPolicy(Qt::NoFocus);
    // Five lines of the list's font, plus the frame's margin, so the height does not change as
    // items come in.
    received_->setFixedHeight(received_->fontMetrics().lineSpacing() * 5 + 8);
    testLayout->addWidget(test_);
    testLayout->addWidget(received_);
    layout->addWidget(testGroup);
    layout->addStretch(1);

    fields_.OnChange(this, &KeyPage::FieldChanged);
    // Sound sources matter only while the key is heard, so the Listen box enables the source list.
    connect(qobject_cast<QCheckBox*>(fields_.Control(&SendingSettings::Listen)), &QCheckBox::toggled, source_,
            &QWidget::setEnabled);
    Show({});
}

KeyPage::~KeyPage() = default;

// Stored only. They are read when the test's key is first made, so a call after that changes
// nothing for the key already made.
void KeyPage::UseKeySound(KeySoundMaker maker, const KeySetup& drill) {
    maker_ = std::move(maker);
    drill_ = drill;
}

void KeyPage::UseSoundSources(SoundSourceLister lister) {
    if (!lister) return;
    if (sources_ == nullptr) sources_ = new BackgroundQueries(this);
    // The lister runs inside the job handed to Ask. The list it returns is held through a shared
    // pointer, so the function returned for showing it keeps the list without copying the vector.
    sources_->Ask([this, lister = std::move(lister)]() -> std::function<void()> {
        auto sources = std::make_shared<std::vector<SoundSourceChoice>>(lister());
        return [this, sources] { ShowSources(*sources); };
    });
}

void KeyPage::ShowSources(const std::vector<SoundSourceChoice>& sources) {
    // Remembers the chosen source's name before items are renamed or added, so the choice survives
    // the refresh.
    const std::string chosen = source_->currentData().toString().toStdString();
    for (const SoundSourceChoice& source : sources) {
        if (source.Name.empty()) continue;
        // A source with no description is shown by its name. A monitor, such as "Speakers",
        // appears as "Speakers (monitor)".
        const QString description = QString::fromStdString(source.Description.empty() ? source.Name : source.Description);
        const QString text = source.Monitor ? tr("%1 (monitor)").arg(description) : description;
        const int index = source_->findData(QString::fromStdString(source.Name));
        // A source already on the list, such as one saved earlier, is renamed rather than listed
        // twice.
        if (index >= 0) {
            source_->setItemText(index, text);
        } else {
            source_->addItem(text, QString::fromStdString(source.Name));
        }
    }
    ChooseSource(chosen);
}

void KeyPage::ChooseSource(const std::string& name) {
    const QString source = QString::fromStdString(name);
    int index = source_->findData(source);
    // A name the list lacks is added, with the name as both its text and its data, so a saved
    // source survives while the server is not listing it.
    if (index < 0) {
        source_->addItem(source, source);
        index = source_->count() - 1;
    }
    source_->setCurrentIndex(index);
}

void KeyPage::Show(const SendingSettings& shown) {
    const SendingSettings settings = LimitSending(shown);
    fields_.Show(settings);
    // Set directly, because the toggled signal does not fire when fields_.Show leaves the Listen
    // box unchanged.
    source_->setEnabled(settings.Listen);
    ChooseSource(settings.SoundSource);
}

SendingSettings KeyPage::Settings() const {
    SendingSettings settings;
    fields_.Read(settings);
    // The source comes from the chosen item's data, not its visible text.
    settings.SoundSource = source_->currentData().toString().toStdString();
    return LimitSending(settings);
}

void KeyPage::FieldChanged() {
    // Before the first test event there is no key, and nothing to update.
    if (key_) key_->SetSettings(Settings());
}

bool KeyPage::eventFilter(QObject* watched, QEvent* event) {
    // Events on any object other than the test frame or its direct children pass through
    // unfiltered.
    if (watched != test_ && watched->parent() != test_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        if (!key_) {
            // Made with the page's settings as they stand, and with the drill's speed, pitch,
            // volume and rise time held by UseKeySound.
            key_ = std::make_unique<SendingKey>(maker_, Settings());
            key_->SetSound(drill_.SpeedParis, drill_.FrequencyHz, drill_.VolumePercent, drill_.RiseTimeMs);
            connect(key_.get(), &SendingKey::ElementsReceived, this, [this](const std::vector<KeyedElement>& elements) {
                for (const KeyedElement& element : elements) {
                    // The keyed length is in microseconds, rounded to whole milliseconds: 123456
                    // µs shows as 123 ms.
                    const QString ms = QString::number(std::lround(static_cast<double>(element.KeyedLengthUs) / 1000.0));
                    QString text = element.Kind == ElementKind::Dit   ? tr("Dit, %1 ms").arg(ms)
                                   : element.Kind == ElementKind::Dah ? tr("Dah, %1 ms").arg(ms)
                                                                      : tr("Straight key, %1 ms").arg(ms);
                    received_->addItem(text);
                }
                while (received_->count() > kListedElements) delete received_->takeItem(0);
                received_->scrollToBottom();
            });
        }
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            // The key decides whether the event is consumed, so keys it does not use still reach
            // the frame.
            return key_->TakeKey(static_cast<const QKeyEvent&>(*event));
        }
        // A press focuses the test frame so that keys typed after a click reach the filter. A
        // release does not.
        if (event->type() != QEvent::MouseButtonRelease) test_->setFocus();
        return key_->TakeButton(static_cast<const QMouseEvent&>(*event));
    }
    case QEvent::FocusOut:
        // Losing focus lets go of every key or button held, so no element stays keyed with nothing
        // to release it. Returning false lets the focus change go on.
        if (key_) key_->ReleaseAll();
        return false;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

}  // namespace rivek
