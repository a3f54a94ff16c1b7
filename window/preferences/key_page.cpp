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

#include "keying/key_names.h"
#include "window/parts/background_queries.h"
#include "window/parts/dialog_parts.h"
#include "window/parts/key_label.h"
#include "window/parts/sending_key.h"
#include "window/parts/translated_text.h"

namespace rivek {
namespace {

// The input test lists this many elements at most, the newest last.
constexpr int kListedElements = 50;

// The title of the row kept under `name` in rivek.conf.
QString RowTitle(std::string_view name) {
    for (const SettingRow<SendingSettings>& row : kSendingRows) {
        if (row.Key.Name == name) return Translated(row.Look.Title);
    }
    return {};
}

QComboBox* KeyChoice(QWidget* parent, const char* name) {
    auto* box = Named(new QComboBox(parent), name);
    for (const KeyName& key : ChoosableKeys()) box->addItem(KeyLabel(key), QString::fromLatin1(key.Name));
    return box;
}

void Choose(QComboBox* box, const std::string& name) {
    const int index = box->findData(QString::fromStdString(name));
    if (index >= 0) box->setCurrentIndex(index);
}

}  // namespace

KeyPage::KeyPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("KeyPage"));
    auto* layout = new QVBoxLayout(this);

    auto* group = Named(new QGroupBox(tr("Your key"), this), "KeyGroup");
    auto* form = new QFormLayout(group);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    const auto title = [](auto field) { return Translated(RowOf(field).Look.Title); };
    keyboard_ = Named(new QCheckBox(title(&SendingSettings::Keyboard), group), "KeyKeyboard");
    mouse_ = Named(new QCheckBox(title(&SendingSettings::Mouse), group), "KeyMouse");
    auto* inputs = new QVBoxLayout;
    inputs->addWidget(keyboard_);
    inputs->addWidget(mouse_);
    form->addRow(tr("Input:"), inputs);

    mode_ = Named(new QComboBox(group), "KeyMode");
    for (const KeyerMode mode : kKeyerModes) {
        mode_->addItem(Translated(KeyerModeTitle(mode)), static_cast<int>(mode));
    }
    form->addRow(RowTitle("Mode"), mode_);
    dit_ = KeyChoice(group, "KeyDit");
    dah_ = KeyChoice(group, "KeyDah");
    straight_ = KeyChoice(group, "KeyStraight");
    form->addRow(RowTitle("DitKey"), dit_);
    form->addRow(RowTitle("DahKey"), dah_);
    form->addRow(RowTitle("StraightKey"), straight_);
    mode_->setAccessibleDescription(
        tr("How your key's contacts become elements: a straight key, iambic A or B, a bug or ultimatic."));
    dit_->setAccessibleDescription(tr("The key of the keyboard that sends dits, as a paddle's dit side."));
    dah_->setAccessibleDescription(tr("The key of the keyboard that sends dahs, as a paddle's dah side."));
    straight_->setAccessibleDescription(tr("The key of the keyboard that keys the tone for as long as it is down."));
    swapped_ = Named(new QCheckBox(title(&SendingSettings::Swapped), group), "KeySwapped");
    form->addRow(swapped_);
    const SettingRow<SendingSettings>& weightRow = RowOf(&SendingSettings::WeightPercent);
    weight_ = Named(new QSpinBox(group), "KeyWeight");
    weight_->setRange(static_cast<int>(weightRow.Range.Low), static_cast<int>(weightRow.Range.High));
    weight_->setSuffix(Translated(weightRow.Look.Unit));
    form->addRow(Translated(weightRow.Look.Title), weight_);
    form->addRow(Hint(Translated(weightRow.Look.Hint), group, {weight_}));
    form->addRow(Hint(tr("The mouse's left and right buttons are the paddles and the middle one the straight key. "
                         "A paddle on a keyboard adapter sends Left and Right Ctrl: it works at once."),
                      group, {keyboard_, mouse_}));
    layout->addWidget(group);

    auto* soundGroup = Named(new QGroupBox(tr("Your key in sound"), this), "KeySoundGroup");
    auto* soundForm = new QFormLayout(soundGroup);
    soundForm->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    listen_ = Named(new QCheckBox(title(&SendingSettings::Listen), soundGroup), "KeyListen");
    listen_->setAccessibleDescription(Translated(RowOf(&SendingSettings::Listen).Look.Hint));
    soundForm->addRow(listen_);
    source_ = Named(new QComboBox(soundGroup), "KeySource");
    source_->addItem(tr("The default source"), QString());
    source_->setAccessibleDescription(tr("The source of sound Rivek hears your key in: a microphone, a receiver's "
                                         "output, or another program's sound through a monitor."));
    soundForm->addRow(RowTitle("SoundSource"), source_);
    soundForm->addRow(Hint(tr("The tone's pitch is found by itself between 300 and 1200 Hz. What Rivek hears goes to "
                              "the same drills as the keys."),
                           soundGroup, {listen_, source_}));
    layout->addWidget(soundGroup);

    auto* testGroup = Named(new QGroupBox(tr("Input test"), this), "KeyTestGroup");
    auto* testLayout = new QVBoxLayout(testGroup);
    auto* test = new QFrame(testGroup);
    test->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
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
    testText->installEventFilter(this);
    received_ = Named(new QListWidget(testGroup), "KeyReceived");
    received_->setAccessibleName(tr("Elements received"));
    received_->setFocusPolicy(Qt::NoFocus);
    received_->setFixedHeight(received_->fontMetrics().lineSpacing() * 5 + 8);
    testLayout->addWidget(test_);
    testLayout->addWidget(received_);
    layout->addWidget(testGroup);
    layout->addStretch(1);

    for (QCheckBox* box : {keyboard_, mouse_, swapped_}) connect(box, &QCheckBox::toggled, this, &KeyPage::FieldChanged);
    for (QComboBox* box : {mode_, dit_, dah_, straight_}) {
        connect(box, &QComboBox::currentIndexChanged, this, &KeyPage::FieldChanged);
    }
    connect(weight_, &QSpinBox::valueChanged, this, &KeyPage::FieldChanged);
    connect(listen_, &QCheckBox::toggled, source_, &QWidget::setEnabled);
    Show({});
}

KeyPage::~KeyPage() = default;

void KeyPage::UseKeySound(KeySoundMaker maker, const KeySetup& drill) {
    maker_ = std::move(maker);
    drill_ = drill;
}

void KeyPage::UseSoundSources(SoundSourceLister lister) {
    if (!lister) return;
    if (sources_ == nullptr) sources_ = new BackgroundQueries(this);
    sources_->Ask([this, lister = std::move(lister)]() -> std::function<void()> {
        auto sources = std::make_shared<std::vector<SoundSourceChoice>>(lister());
        return [this, sources] { ShowSources(*sources); };
    });
}

void KeyPage::ShowSources(const std::vector<SoundSourceChoice>& sources) {
    const std::string chosen = source_->currentData().toString().toStdString();
    for (const SoundSourceChoice& source : sources) {
        if (source.Name.empty()) continue;
        const QString description = QString::fromStdString(source.Description.empty() ? source.Name : source.Description);
        const QString text = source.Monitor ? tr("%1 (monitor)").arg(description) : description;
        const int index = source_->findData(QString::fromStdString(source.Name));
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
    if (index < 0) {
        source_->addItem(source, source);
        index = source_->count() - 1;
    }
    source_->setCurrentIndex(index);
}

void KeyPage::Show(const SendingSettings& shown) {
    const SendingSettings settings = LimitSending(shown);
    keyboard_->setChecked(settings.Keyboard);
    mouse_->setChecked(settings.Mouse);
    mode_->setCurrentIndex(mode_->findData(static_cast<int>(settings.Mode)));
    Choose(dit_, settings.DitKey);
    Choose(dah_, settings.DahKey);
    Choose(straight_, settings.StraightKey);
    swapped_->setChecked(settings.Swapped);
    weight_->setValue(settings.WeightPercent);
    listen_->setChecked(settings.Listen);
    source_->setEnabled(settings.Listen);
    ChooseSource(settings.SoundSource);
}

SendingSettings KeyPage::Settings() const {
    SendingSettings settings;
    settings.Keyboard = keyboard_->isChecked();
    settings.Mouse = mouse_->isChecked();
    settings.Mode = static_cast<KeyerMode>(mode_->currentData().toInt());
    settings.DitKey = dit_->currentData().toString().toStdString();
    settings.DahKey = dah_->currentData().toString().toStdString();
    settings.StraightKey = straight_->currentData().toString().toStdString();
    settings.Swapped = swapped_->isChecked();
    settings.WeightPercent = weight_->value();
    settings.Listen = listen_->isChecked();
    settings.SoundSource = source_->currentData().toString().toStdString();
    return LimitSending(settings);
}

void KeyPage::FieldChanged() {
    if (key_) key_->SetSettings(Settings());
}

bool KeyPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched != test_ && watched->parent() != test_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        if (!key_) {
            key_ = std::make_unique<SendingKey>(maker_, Settings());
            key_->SetSound(drill_.SpeedParis, drill_.FrequencyHz, drill_.VolumePercent, drill_.RiseTimeMs);
            connect(key_.get(), &SendingKey::ElementsReceived, this, [this](const std::vector<KeyedElement>& elements) {
                for (const KeyedElement& element : elements) {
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
            return key_->TakeKey(static_cast<const QKeyEvent&>(*event));
        }
        if (event->type() != QEvent::MouseButtonRelease) test_->setFocus();
        return key_->TakeButton(static_cast<const QMouseEvent&>(*event));
    }
    case QEvent::FocusOut:
        if (key_) key_->ReleaseAll();
        return false;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

}  // namespace rivek
