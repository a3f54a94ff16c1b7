// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/main_form/form1.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>

#include <new>

#include "checking/alignment.h"
#include "drill/trial_controller.h"
#include "platform/monotonic_clock.h"
#include "platform/shift_jis.h"
#include "window/export/practice_export.h"
#include "window/main_form/answer_field.h"
#include "window/main_form/designed_labels.h"
#include "window/main_form/result_box.h"
#include "window/main_form/screen_reader.h"
#include "window/main_form/spin_field.h"
#include "window/main_form/static_text.h"
#include "window/main_form/trial_result_text.h"
#include "window/preferences/preferences_dialog.h"
#include "window/preferences/preferences_model.h"
#include "window/preferences/preferences_store.h"

namespace rivek {
namespace {

// The smallest size a wide trial number takes, and the gap it leaves before
// the label beside it [pixels].
constexpr int kSmallestScoreFontHeight = 9;
constexpr int kTrialNumberGap = 2;

// Shown when the sound image can't grow for lack of memory: the drill's
// own message, the same in every language.
const char kOutOfMemoryMessage[] = "メモリストリームの拡大中にメモリが足りなくなりました";

// Every answer the field can hold is scored: a group of the longest length
// against the longest answer, each character two bytes in code page 932,
// fits the alignment's grid.
static_assert(AlignmentFits(static_cast<std::size_t>(RangeOf(Setting::GroupLength).Maximum),
                            2 * static_cast<std::size_t>(AnswerField::kMaxLength)));

QString FromCp932(std::string_view text) { return QString::fromUtf8(Cp932ToUtf8(text)); }

// The answer as the core reads it: full-width kana, hiragana and letters
// (an input method's default) as their half-width twins, and a character
// that code page 932 lacks as "?".
std::string ToCp932(const QString& text) { return UserTextToCp932(text.toUtf8().toStdString()); }

}  // namespace

void TForm1::Attach(TrialController& controller) {
    controller_ = &controller;
    Edit1->SetKeyPressHandler([this](char& key) {
        const bool enter = key == kEnterKey;
        Guarded([&] { controller_->Edit1Keypress(key); });
        if (enter) AfterStep();
    });
    Edit1->SetTextKeyedHandler([this](std::uint64_t stampMs) {
        const std::int64_t whenUs = EventMomentUs(stampMs, MonotonicMicroseconds());
        // A key that answers by itself (Single Characters) steps as Enter does.
        const bool awaiting = controller_->AwaitingAnswer();
        Guarded([&] { controller_->AnswerChanged(whenUs); });
        if (awaiting && !controller_->AwaitingAnswer()) AfterStep();
    });
    connect(Button1, &QPushButton::clicked, this, [this] {
        Guarded([this] { controller_->Button1Click(); });
        AfterStep();
    });
    // Any change of state, by mouse, keyboard or program.
    connect(CheckBox1, &QCheckBox::toggled, this, [this] {
        Guarded([this] { controller_->CheckBox1Click(); });
    });
    Guarded([this] { controller_->FormCreate(); });
    if (model_->Store() != nullptr) ApplyPreferences(model_->Load());
}

template <typename Operation>
void TForm1::Guarded(Operation&& operation) {
    QString message;
    try {
        operation();
        return;
    } catch (const std::bad_alloc&) {
        message = QString::fromUtf8(kOutOfMemoryMessage);
    } catch (...) {
        // The error's own text is meant for developers (it may name a
        // function), so it is never shown.
        message = tr("Rivek could not finish this step. The drill goes on from where it was.");
    }
    QMessageBox::critical(this, windowTitle(), message);
}

void TForm1::AfterStep() {
    // A paused drill waits for Enter: the empty field says so in the grey
    // of a placeholder, which is no text of the answer.
    // Single Characters sends its next character by itself.
    const QString waiting = controller_->Paused() && !controller_->CurrentMaterial().AnsweredByKey()
                                ? tr("Enter: next group")
                                : QString();
    Edit1->setPlaceholderText(waiting);
    // The result in words, said by a screen reader while the focus stays
    // in the answer field.
    if (const auto& outcomes = controller_->LastOutcomes()) {
        QString result = TrialResultText(*outcomes, controller_->Counters());
        if (!waiting.isEmpty()) result += QLatin1Char(' ') + waiting;
        announcer_->Announce(result);
    }
    emit Stepped();
}

void TForm1::Exit1Click() { close(); }

void TForm1::UsePreferences(PreferencesModel& model, std::function<void(int percent)> setVolume) {
    if (model_ != nullptr) disconnect(model_, nullptr, this, nullptr);
    model_ = &model;
    connect(model_, &PreferencesModel::Changed, this, [this](const Preferences& preferences) {
        if (controller_) ApplyPreferences(preferences);
    });
    connect(model_, &PreferencesModel::SaveFailed, this, [this](PreferencesSaveOutcome outcome) {
        if (toldSaveFailure_) return;
        toldSaveFailure_ = true;
        QMessageBox::warning(this, tr("Preferences"), model_->Store()->SaveFailureText(outcome));
    });
    if (export_ && model.Store() != nullptr) export_->SetStore(model.Store());
    setVolume_ = std::move(setVolume);
}

void TForm1::ApplyPreferences(const Preferences& preferences) {
    controller_->SetPreferences(preferences);
    if (setVolume_) setVolume_(preferences.VolumePercent);
    ShowLabelsInEnglish(preferences.EnglishLabels);
}

void TForm1::Preferences1Click() {
    if (!controller_) return;
    PreferencesDialog dialog(model_->Current(),
                             RangeOf(Setting::Speed).Clamp(SpinValue(Setting::Speed)), this);
    dialog.UseKeySound(keySound_, RangeOf(Setting::Frequency).Clamp(SpinValue(Setting::Frequency)));
    dialog.UseSoundSources(soundSources_);
    if (dialog.exec() != QDialog::Accepted) return;
    model_->Replace(dialog.Result());
}

void TForm1::ExportPracticeAudio1Click() {
    if (!controller_) return;
    // The window's settings as the next group would take them.
    PracticeAudioSettings settings;
    settings.GroupLength = RangeOf(Setting::GroupLength).Clamp(SpinValue(Setting::GroupLength));
    settings.FrequencyHz = RangeOf(Setting::Frequency).Clamp(SpinValue(Setting::Frequency));
    settings.SpeedParis = RangeOf(Setting::Speed).Clamp(SpinValue(Setting::Speed));
    const Preferences& preferences = model_->Current();
    settings.Tone = preferences.Wave;
    settings.AbbreviatedNumerals = NumeralsAbbreviated();
    settings.ExtendedSigns = preferences.ExtendedSigns;
    settings.InternationalBrackets = preferences.InternationalBrackets;
    settings.Lesson = controller_->Lesson();
    settings.LessonOnly = preferences.LessonItemsOnly;
    // The material of Practice > Material, as the drill sends it.
    PracticeExport::Source source;
    if (exportMaterial_) {
        ExportMaterial material = exportMaterial_();
        if (material.Made.Problem != MaterialProblem::None) {
            QMessageBox::warning(this, tr("Export Practice Audio"),
                                 tr("Rivek could not read the material “%1”.").arg(material.Name));
            return;
        }
        source.material = std::move(material.Made.Made);
        source.name = material.Name;
    }
    export_->Run(controller_->Pool(), settings, std::move(source));
}

void TForm1::closeEvent(QCloseEvent* event) {
    // The close always goes ahead.
    RunClosingSteps();
    event->accept();
}

void TForm1::RunClosingSteps() {
    if (!controller_ || closed_) return;
    closed_ = true;
    Guarded([this] { controller_->FormClose(); });
}

void TForm1::CommitSettings() {
    if (!controller_ || closed_) return;
    Guarded([this] { controller_->CommitSettings(); });
}

void TForm1::SaveAtExit() {
    if (!controller_ || closed_) return;
    closed_ = true;
    try {
        controller_->FormCloseAtExit();
    } catch (...) {
        // The process is ending: there is no one left to tell.
    }
}

SpinField* TForm1::Spin(Setting setting) const {
    switch (setting) {
    case Setting::Frequency: return SpinEdit1;
    case Setting::Speed: return SpinEdit2;
    case Setting::GroupLength: return SpinEdit3;
    }
    return SpinEdit1;
}

StaticText* TForm1::Label(ScoreLabel label) const {
    switch (label) {
    case ScoreLabel::Wrong: return StaticText4;
    case ScoreLabel::Missing: return StaticText5;
    case ScoreLabel::Penalty: return StaticText6;
    case ScoreLabel::TrialNo: return StaticText7;
    }
    return StaticText4;
}

std::int32_t TForm1::SpinValue(Setting setting) const { return Spin(setting)->Value(); }

void TForm1::SetSpinValue(Setting setting, std::int32_t value) { Spin(setting)->SetValue(value); }

void TForm1::Clear() { RichEdit1->Clear(); }

void TForm1::AppendBold(std::string_view text, Rgb colour) { RichEdit1->AppendBold(text, colour); }

void TForm1::SetLabelText(ScoreLabel label, std::string_view text) {
    const QString shown = DesignedLabels::Shown(FromCp932(text), englishLabels_);
    if (label == ScoreLabel::TrialNo) {
        // A trial number of four digits or more ("No.4688") would run into
        // the 誤字 label beside it at the designed size: it takes the
        // largest smaller size that stays clear of it, as the result box
        // does with a long group. The 誤字 label keeps the designed type.
        const int room = StaticText4->x() - StaticText7->x() - kTrialNumberGap;
        QFont font = StaticText4->font();
        while (font.pixelSize() > kSmallestScoreFontHeight && QFontMetrics(font).horizontalAdvance(shown) > room) {
            font.setPixelSize(font.pixelSize() - 1);
        }
        if (StaticText7->font() != font) StaticText7->setFont(font);
    }
    Label(label)->SetText(shown);
}

std::string TForm1::AnswerText() const { return ToCp932(Edit1->text()); }

// The prompt in English when the labels are; the answer at TrialNo 0,
// the only time the prompt stands in the field, is never read.
void TForm1::SetAnswerText(std::string_view text) {
    Edit1->setText(DesignedLabels::Shown(FromCp932(text), englishLabels_));
}

void TForm1::FocusAnswer() {
    Edit1->setFocus();
    Edit1->selectAll();
}

void TForm1::RepaintNow() {
    RichEdit1->FitContent();
    repaint();
}

bool TForm1::NumeralsAbbreviated() const { return CheckBox1->isChecked(); }

}  // namespace rivek
