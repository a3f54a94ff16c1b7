// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/preferences/preferences_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

#include "history/recognition_grades.h"
#include "tone/wave_builder.h"
#include "window/parts/dialog_parts.h"
#include "window/parts/translated_text.h"
#include "window/preferences/band_page.h"
#include "window/preferences/contest_page.h"
#include "window/preferences/key_page.h"

namespace rivek {

PreferencesDialog::PreferencesDialog(const Preferences& current, std::int32_t speedParis, QWidget* parent)
    : QDialog(parent), current_(current), speedParis_(speedParis) {
    setObjectName(QStringLiteral("PreferencesDialog"));
    setWindowTitle(tr("Preferences"));

    auto* layout = new QVBoxLayout(this);
    pages_ = Named(new QTabWidget(this), "Pages");
    auto* soundPage = Named(new QWidget(pages_), "SoundPage");
    auto* soundLayout = new QVBoxLayout(soundPage);
    CreateSoundGroup(soundLayout);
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
    CreateGradesGroup(statisticsLayout);
    statisticsLayout->addStretch();
    pages_->addTab(statisticsPage, tr("Statistics"));
    contest_ = new ContestPage(pages_);
    pages_->addTab(contest_, tr("Contest"));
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
}

// Farnsworth spacing, tone shaping and the volume.
void PreferencesDialog::CreateSoundGroup(QVBoxLayout* layout) {
    auto* group = Named(new QGroupBox(tr("Sound"), this), "SoundGroup");
    auto* form = new QFormLayout(group);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);

    farnsworth_ = Named(new QCheckBox(tr("&Farnsworth spacing"), group), "Farnsworth");
    const SettingRow<WaveOptions>& effectiveRow = RowOf(&WaveOptions::EffectiveSpeedParis);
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

    const SettingRow<WaveOptions>& riseRow = RowOf(&WaveOptions::RiseTimeMs);
    riseTime_ = Named(new QSpinBox(group), "RiseTime");
    riseTime_->setRange(static_cast<int>(riseRow.Range.Low), static_cast<int>(riseRow.Range.High));
    riseTime_->setSuffix(Translated(riseRow.Look.Unit));
    form->addRow(Translated(riseRow.Look.Title), riseTime_);
    form->addRow(Hint(Translated(riseRow.Look.Hint), group, {riseTime_}));

    const SettingRow<Preferences>& volumeSetting = RowOf(&Preferences::VolumePercent);
    const int loudest = static_cast<int>(volumeSetting.Range.High);
    volumeSlider_ = Named(new QSlider(Qt::Horizontal, group), "VolumeSlider");
    volumeSlider_->setRange(static_cast<int>(volumeSetting.Range.Low), loudest);
    volumeSlider_->setPageStep(10);
    volume_ = Named(new QSpinBox(group), "Volume");
    volume_->setRange(static_cast<int>(volumeSetting.Range.Low), loudest);
    volume_->setSuffix(Translated(volumeSetting.Look.Unit));
    // The slider and the field beside it are one setting: one name, one
    // description (the label is the field's buddy, so the slider needs its own).
    volumeSlider_->setAccessibleName(Translated(volumeSetting.Look.Name));
    for (QWidget* control : std::initializer_list<QWidget*>{volumeSlider_, volume_}) {
        control->setAccessibleDescription(Translated(volumeSetting.Look.Hint));
    }
    connect(volumeSlider_, &QSlider::valueChanged, volume_, &QSpinBox::setValue);
    connect(volume_, &QSpinBox::valueChanged, volumeSlider_, &QSlider::setValue);
    auto* volumeRow = new QHBoxLayout;
    volumeRow->addWidget(volumeSlider_, 1);
    volumeRow->addWidget(volume_);
    auto* volumeLabel = new QLabel(Translated(volumeSetting.Look.Title), group);
    volumeLabel->setBuddy(volume_);
    form->addRow(volumeLabel, volumeRow);

    layout->addWidget(group);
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

// The grades the Speed tab of the statistics gives recognition times.
void PreferencesDialog::CreateGradesGroup(QVBoxLayout* layout) {
    auto* group = Named(new QGroupBox(tr("Recognition grades"), this), "GradesGroup");
    auto* form = new QFormLayout(group);
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    const auto field = [&](std::int32_t RecognitionGrades::*member, const char* name) {
        const SettingRow<RecognitionGrades>& row = RowOf(member);
        auto* spin = Named(new QSpinBox(group), name);
        const bool off = row.Range.Rule == RangeRule::OffOrRange;
        // An off-or-range field steps from off straight to its lowest.
        spin->setRange(off ? static_cast<int>(row.Range.Low - row.Look.Step) : static_cast<int>(row.Range.Low),
                       static_cast<int>(row.Range.High));
        spin->setSingleStep(static_cast<int>(row.Look.Step));
        spin->setSuffix(Translated(row.Look.Unit));
        if (off) spin->setSpecialValueText(Translated(row.Look.Off));
        form->addRow(Translated(row.Look.Title), spin);
        form->addRow(Hint(Translated(row.Look.Hint), group, {spin}));
        return spin;
    };
    instant_ = field(&RecognitionGrades::InstantMs, "GradeInstant");
    good_ = field(&RecognitionGrades::GoodMs, "GradeGood");
    leaveOut_ = field(&RecognitionGrades::LeaveOutOverMs, "GradeLeaveOut");
    form->addRow(Hint(tr("Times run from the end of a character's sound to its key, less your typing baseline once "
                         "Practice › Measure My Typing has measured it."),
                      group));
    layout->addWidget(group);
}

void PreferencesDialog::ShowPreferences(const Preferences& preferences) {
    const std::int32_t effective = preferences.Wave.EffectiveSpeedParis;
    farnsworth_->setChecked(effective > 0);
    // Off, the field offers half the speed as a start.
    effectiveSpeed_->setValue(effective > 0 ? effective : std::max(kMinSpeedParis, speedParis_ / 2));
    effectiveSpeed_->setEnabled(effective > 0);
    riseTime_->setValue(preferences.Wave.RiseTimeMs);
    volume_->setValue(preferences.VolumePercent);
    englishLabels_->setChecked(preferences.EnglishLabels);
    band_->Show(preferences.Wave.Band, preferences.Wave.Fist);
    key_->Show(preferences.Sending);
    const RecognitionGrades grades = LimitGrades(preferences.Grades);
    instant_->setValue(grades.InstantMs);
    good_->setValue(grades.GoodMs);
    leaveOut_->setValue(grades.LeaveOutOverMs > 0 ? grades.LeaveOutOverMs : leaveOut_->minimum());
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
    result.Wave.EffectiveSpeedParis = farnsworth_->isChecked() ? effectiveSpeed_->value() : 0;
    result.Wave.RiseTimeMs = riseTime_->value();
    result.VolumePercent = volume_->value();
    result.EnglishLabels = englishLabels_->isChecked();
    result.Wave.Band = band_->Conditions();
    result.Wave.Fist = band_->Fist();
    result.Sending = key_->Settings();
    // The special value below the range is off.
    const bool leaveOut = leaveOut_->value() > leaveOut_->minimum();
    result.Grades = LimitGrades({instant_->value(), good_->value(), leaveOut ? leaveOut_->value() : 0});
    result.Contest = contest_->Settings();
    return result;
}

}  // namespace rivek
