// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/preferences/preferences_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "history/recognition_grades.h"
#include "tone/wave_builder.h"
#include "window/parts/dialog_parts.h"
#include "window/parts/translated_text.h"
#include "window/preferences/band_page.h"
#include "window/preferences/contest_page.h"
#include "window/preferences/key_page.h"

namespace rivek {

namespace {
// [px] What a window manager's title bar and a panel take from a screen's
// height, and the step the dialog widens by to fit it.
constexpr int kTitleBarRoom = 48;
constexpr int kWiderStep = 40;
}  // namespace

PreferencesDialog::PreferencesDialog(const Preferences& current, std::int32_t speedParis, QWidget* parent)
    : QDialog(parent), current_(current), speedParis_(speedParis) {
    setObjectName(QStringLiteral("PreferencesDialog"));
    setWindowTitle(tr("Preferences"));

    auto* layout = new QVBoxLayout(this);
    pages_ = Named(new QTabWidget(this), "Pages");
    auto* soundPage = Named(new QWidget(pages_), "SoundPage");
    auto* soundLayout = new QVBoxLayout(soundPage);
    CreateSoundGroup(soundPage, soundLayout);
    soundLayout->addStretch();
    pages_->addTab(soundPage, tr("Sound"));
    auto* windowPage = Named(new QWidget(pages_), "WindowPage");
    auto* windowLayout = new QVBoxLayout(windowPage);
    CreateWindowGroup(windowLayout);
    windowLayout->addStretch();
    pages_->addTab(windowPage, tr("Window"));
    band_ = new BandPage(pages_);
    pages_->addTab(band_, tr("Band"));
    key_ = new KeyPage(pages_);
    pages_->addTab(key_, tr("Key"));
    auto* statisticsPage = Named(new QWidget(pages_), "StatisticsPage");
    auto* statisticsLayout = new QVBoxLayout(statisticsPage);
    RowBoxes grades(statisticsPage, statisticsLayout);
    grades.Place<RecognitionGrades>(grades_, kRecognitionGradeRows);
    grades.Finish();
    statisticsLayout->addStretch();
    pages_->addTab(statisticsPage, tr("Statistics"));
    contest_ = new ContestPage(pages_);
    pages_->addTab(contest_, tr("Contest"));
    // Every page's tab in sight, never behind scroll arrows (as a wide
    // style such as Adwaita's would put them).
    pages_->tabBar()->setUsesScrollButtons(false);
    layout->addWidget(pages_);
    // TODO(#15): the Practice menu's options (pause after each answer,
    // record history, weak characters) go in a "Practice" group box here.

    auto* buttons = Named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                                   QDialogButtonBox::RestoreDefaults,
                                               this),
                          "Buttons");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    QPushButton* defaults = buttons->button(QDialogButtonBox::RestoreDefaults);
    defaults->setAccessibleDescription(
        tr("Puts every field of every page back to Rivek's defaults; nothing changes until OK."));
    connect(defaults, &QPushButton::clicked, this, [this] { ShowPreferences(Preferences{}); });
    layout->addWidget(buttons);

    ShowPreferences(current_);
    // The pages' notes wrap, and a layout's least height counts each as
    // one line: the dialog is made as tall as its tallest page needs at its
    // width, so that no note or check box is squeezed. Where that would not
    // fit the screen (with room for a title bar) it is made wider, up to
    // half as wide again, when the notes' fewer lines make it fit.
    adjustSize();
    if (layout->hasHeightForWidth()) {
        const QRect room = screen() != nullptr ? screen()->availableGeometry() : QRect(0, 0, width(), 1 << 16);
        const int most = room.height() - kTitleBarRoom;
        const int widest = std::min(room.width(), width() * 3 / 2);
        int wide = width();
        while (layout->totalHeightForWidth(wide) > most && wide + kWiderStep <= widest) wide += kWiderStep;
        if (layout->totalHeightForWidth(wide) > most) wide = width();
        resize(wide, height());
    }
    FitPages();
}

bool PreferencesDialog::event(QEvent* event) {
    const bool taken = QDialog::event(event);
    // A live note that grows (the Farnsworth spacing's, the Band page's
    // summary) asks for the layout again: the dialog grows with it.
    if (event->type() == QEvent::LayoutRequest) FitPages();
    return taken;
}

void PreferencesDialog::FitPages() {
    if (layout() == nullptr || !layout()->hasHeightForWidth()) return;
    const int needed = layout()->totalHeightForWidth(width());
    if (needed > height()) resize(width(), needed);
}

// Farnsworth spacing, tone shaping and the volume, from their rows; the
// Farnsworth spacing's switch, speed and hint are made here.
void PreferencesDialog::CreateSoundGroup(QWidget* page, QVBoxLayout* layout) {
    RowBoxes boxes(page, layout);
    boxes.Place<WaveOptions>(wave_, kWaveRows, [this](const SettingRow<WaveOptions>& effectiveRow, QFormLayout* form) {
        QWidget* group = form->parentWidget();
        farnsworth_ = Named(new QCheckBox(tr("&Farnsworth spacing"), group), "Farnsworth");
        effectiveSpeed_ = Named(new QSpinBox(group), "EffectiveSpeed");
        effectiveSpeed_->setRange(static_cast<int>(effectiveRow.Range.Low), static_cast<int>(effectiveRow.Range.High));
        effectiveSpeed_->setSuffix(Translated(effectiveRow.Look.Unit));
        auto* farnsworthRow = new QHBoxLayout;
        farnsworthRow->addWidget(farnsworth_);
        farnsworthRow->addStretch();
        auto* effectiveLabel = new QLabel(Translated(effectiveRow.Look.Title), group);
        effectiveLabel->setBuddy(effectiveSpeed_);
        farnsworthRow->addWidget(effectiveLabel);
        farnsworthRow->addWidget(effectiveSpeed_);
        form->addRow(farnsworthRow);
        farnsworthHint_ = Named(Hint({}, group, {farnsworth_, effectiveSpeed_}), "FarnsworthHint");
        form->addRow(farnsworthHint_);
        connect(farnsworth_, &QCheckBox::toggled, this, [this, effectiveLabel](bool on) {
            effectiveSpeed_->setEnabled(on);
            effectiveLabel->setEnabled(on);
            UpdateFarnsworthHint();
        });
        connect(effectiveSpeed_, &QSpinBox::valueChanged, this, [this] { UpdateFarnsworthHint(); });
        return effectiveSpeed_;
    });
    boxes.Place<Preferences>(sound_, kPreferencesRows);
    boxes.Finish();
}

// The main window's own texts in English, for a learner who wants them.
void PreferencesDialog::CreateWindowGroup(QVBoxLayout* layout) {
    auto* group = Named(new QGroupBox(tr("Window"), this), "WindowGroup");
    auto* column = new QVBoxLayout(group);
    englishLabels_ = Named(new QCheckBox(tr("Show the main window's &labels in English"), group), "EnglishLabels");
    column->addWidget(englishLabels_);
    column->addWidget(Hint(tr("“Wrong:”, “Missing:”, “Penalty:”, “Sent”, “Corrected”, “Answer”, “Short digits” and "
                              "“Press Enter to start” in place of 誤字, 脱字, 減点, 正解, 添削, 入力, 数字略体 and "
                              "the start prompt."),
                           group, {englishLabels_}));
    layout->addWidget(group);
}

void PreferencesDialog::ShowPreferences(const Preferences& preferences) {
    const std::int32_t effective = preferences.Wave.EffectiveSpeedParis;
    farnsworth_->setChecked(effective > 0);
    // Off, the field offers half the speed as a start.
    effectiveSpeed_->setValue(effective > 0 ? effective : std::max(kMinSpeedParis, speedParis_ / 2));
    effectiveSpeed_->setEnabled(effective > 0);
    wave_.Show(LimitedToRanges(preferences.Wave));
    sound_.Show(preferences);
    englishLabels_->setChecked(preferences.EnglishLabels);
    band_->Show(preferences.Wave.Band, preferences.Wave.Fist);
    key_->Show(preferences.Sending);
    grades_.Show(LimitGrades(preferences.Grades));
    contest_->Show(preferences.Contest);
    UpdateFarnsworthHint();
}

void PreferencesDialog::UpdateFarnsworthHint() {
    const QString speed = QString::number(speedParis_);
    QString text;
    if (!farnsworth_->isChecked()) {
        text = tr("Off: the gaps between characters belong to the speed, %1.").arg(speed);
    } else if (effectiveSpeed_->value() >= speedParis_) {
        text = tr("At or above the speed, %1, the spacing stays as it is.").arg(speed);
    } else {
        text = tr("Characters keep the speed, %1; the gaps between them stretch so that the text comes at "
                   "%2.")
                   .arg(speed, QString::number(effectiveSpeed_->value()));
    }
    SetHintText(farnsworthHint_, text);
}

void PreferencesDialog::UseKeySound(KeySoundMaker maker, std::int32_t frequencyHz) {
    KeySetup drill;
    drill.SpeedParis = speedParis_;
    drill.FrequencyHz = frequencyHz;
    drill.VolumePercent = current_.VolumePercent;
    drill.RiseTimeMs = current_.Wave.RiseTimeMs;
    key_->UseKeySound(std::move(maker), drill);
}

void PreferencesDialog::UseSoundSources(SoundSourceLister lister) { key_->UseSoundSources(std::move(lister)); }

void PreferencesDialog::ShowKeyPage() { pages_->setCurrentWidget(key_); }

void PreferencesDialog::ShowContestPage() {
    pages_->setCurrentWidget(contest_);
    contest_->CallField()->setFocus();
}

Preferences PreferencesDialog::Result() const {
    Preferences result = current_;
    wave_.Read(result.Wave);
    sound_.Read(result);
    result.Wave.EffectiveSpeedParis = farnsworth_->isChecked() ? effectiveSpeed_->value() : 0;
    result.EnglishLabels = englishLabels_->isChecked();
    result.Wave.Band = band_->Conditions();
    result.Wave.Fist = band_->Fist();
    result.Sending = key_->Settings();
    grades_.Read(result.Grades);
    result.Grades = LimitGrades(result.Grades);
    result.Contest = contest_->Settings();
    return result;
}

}  // namespace rivek
