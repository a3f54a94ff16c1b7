// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/export/export_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStringList>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

#include "audio_file/sound_file_writer.h"
#include "drill/practice_audio.h"
#include "window/parts/dialog_parts.h"

namespace rivek {
namespace {

// Pairs a format with the patterns its save-dialog filter offers. The first pattern also gives the
// default file's extension.
struct FormatEntry {
    SoundFileFormat format;
    const char* patterns;
};

// In the order the save dialog offers them: the one most players take first.
constexpr FormatEntry kFormats[] = {
    {SoundFileFormat::Mp3, "*.mp3"},
    {SoundFileFormat::OggVorbis, "*.ogg *.oga"},
    {SoundFileFormat::Flac, "*.flac"},
    {SoundFileFormat::Wav, "*.wav"},
};

// The title arrives as a string_view and is converted with its explicit size rather than read up
// to a null.
QString Title(SoundFileFormat format) {
    const std::string_view title = SoundFileFormatTitle(format);
    return QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
}

}  // namespace

ExportDialog::ExportDialog(const ExportChoices& choices, const QString& summary, Check check, QWidget* parent)
    : QDialog(parent), check_(std::move(check)) {
    setObjectName(QStringLiteral("ExportDialog"));
    setWindowTitle(tr("Export Practice Audio"));

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // The numbers keep their width; the file's name takes the room.
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);

    groups_ = Named(new QSpinBox(this), "Groups");
    // The group count is kept between 1 and kMaxExportGroups, whatever the choices held.
    groups_->setRange(1, kMaxExportGroups);
    groups_->setValue(choices.groupCount);
    groups_->setAccessibleDescription(tr("How many groups the sound file holds, each one after a pause."));
    form->addRow(tr("&Groups:"), groups_);

    // The pause is edited in seconds to one decimal, from the milliseconds the choices keep; 2500
    // ms shows as 2.5 s.
    pause_ = Named(new QDoubleSpinBox(this), "Pause");
    pause_->setDecimals(1);
    pause_->setRange(0.0, kMaxPracticePauseMs / 1000.0);
    pause_->setSingleStep(0.5);
    pause_->setSuffix(tr(" s", "seconds, after the pause"));
    pause_->setValue(choices.pauseMs / 1000.0);
    pause_->setAccessibleDescription(tr("The silence after each group, time to write it down."));
    form->addRow(tr("&Pause between groups:"), pause_);

    // Spoken answers: practice away from the screen, and without the key.
    speak_ = Named(new QCheckBox(tr("&Speak each group after it"), this), "SpeakGroups");
    speak_->setToolTip(tr("After the pause, a voice says what the group was: Latin letters in English, kana in "
                          "Japanese. For practice away from the screen, without the answer key."));
    speak_->setAccessibleDescription(speak_->toolTip());
    // Any spoken setting other than Off ticks the first box, and only SpokenThenRepeated ticks the
    // second. The second box can be changed only while the first is ticked.
    speak_->setChecked(choices.spoken != SpokenAnswers::Off);
    repeat_ = Named(new QCheckBox(tr("Soun&d the group again after its speech"), this), "RepeatGroups");
    repeat_->setToolTip(tr("Half a second after the voice, the group sounds once more."));
    repeat_->setAccessibleDescription(repeat_->toolTip());
    repeat_->setChecked(choices.spoken == SpokenAnswers::SpokenThenRepeated);
    repeat_->setEnabled(speak_->isChecked());
    connect(speak_, &QCheckBox::toggled, repeat_, &QWidget::setEnabled);
    form->addRow(tr("Spoken answers:"), speak_);
    form->addRow(QString(), repeat_);

    file_ = Named(new QLineEdit(choices.audioPath, this), "File");
    file_->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    file_->setAccessibleDescription(
        tr("The sound file to write. The answer key, the groups as text, goes beside it with the same name and .txt."));
    auto* browse = Named(new QPushButton(tr("&Browse…"), this), "Browse");
    browse->setAccessibleDescription(tr("Chooses the sound file's folder, name and format."));
    connect(browse, &QPushButton::clicked, this, &ExportDialog::Browse);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(file_, 1);
    fileRow->addWidget(browse);
    auto* fileLabel = new QLabel(tr("&File:"), this);
    fileLabel->setBuddy(file_);
    form->addRow(fileLabel, fileRow);
    keyNote_ = Named(new QLabel(this), "KeyNote");
    form->addRow(QString(), keyNote_);
    // The note under the file follows each change to its text, and it is set once here for the
    // starting path.
    connect(file_, &QLineEdit::textChanged, this, &ExportDialog::UpdateKeyNote);
    UpdateKeyNote();

    auto* from = Named(new QLabel(summary, this), "Summary");
    // The band's line names every condition that is on, longer than the
    // rest: it wraps at 60 characters rather than widen the dialog to its
    // length. The label is as tall as its lines at that width, the most it
    // needs, since the form's layout does not ask a wrapping label's height
    // for the width it gives it.
    from->setWordWrap(true);
    const int wrapWidth = fontMetrics().averageCharWidth() * 60;
    from->setMinimumWidth(wrapWidth);
    from->setMinimumHeight(from->heightForWidth(wrapWidth));
    form->addRow(tr("From the window:"), from);
    layout->addLayout(form);

    auto* buttons = Named(new QDialogButtonBox(QDialogButtonBox::Cancel, this), "Buttons");
    // Export is the default button, but the check in accept() may still keep the dialog open.
    buttons->addButton(tr("&Export"), QDialogButtonBox::AcceptRole)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Reads the widgets back. The pause is rounded to whole milliseconds (2.5 s gives 2500), the path
// is trimmed, and spoken is left at the ExportChoices default when the first box is off.
ExportChoices ExportDialog::Choices() const {
    ExportChoices choices;
    choices.groupCount = groups_->value();
    choices.pauseMs = static_cast<std::int32_t>(std::lround(pause_->value() * 1000.0));
    choices.audioPath = file_->text().trimmed();
    if (speak_->isChecked()) {
        choices.spoken = repeat_->isChecked() ? SpokenAnswers::SpokenThenRepeated : SpokenAnswers::Spoken;
    }
    return choices;
}

// Makes one filter for each format SoundFileFormatAvailable accepts, in kFormats' order, joined by
// ;; as QFileDialog expects.
QString ExportDialog::FileFilter() {
    QStringList filters;
    for (const FormatEntry& entry : kFormats) {
        if (!SoundFileFormatAvailable(entry.format)) continue;
        filters << QStringLiteral("%1 (%2)").arg(Title(entry.format), QString::fromLatin1(entry.patterns));
    }
    return filters.join(QStringLiteral(";;"));
}

// Replaces the last suffix with .txt: practice.mp3 gives practice.txt, and a name with no suffix,
// practice, also gives practice.txt.
QString ExportDialog::KeyPathFor(const QString& audioPath) {
    const QFileInfo audio(audioPath);
    const QString suffix = audio.suffix();
    const QString stem = suffix.isEmpty() ? audioPath : audioPath.left(audioPath.size() - suffix.size() - 1);
    return stem + QStringLiteral(".txt");
}

QString ExportDialog::DefaultFileName() {
    for (const FormatEntry& entry : kFormats) {
        if (SoundFileFormatAvailable(entry.format)) {
            // patterns + 1 skips the star, and only the first space-separated pattern is kept, so
            // *.ogg *.oga gives practice.ogg. With no format available, the WAV name is returned.
            return QStringLiteral("practice") + QString::fromLatin1(entry.patterns + 1).section(u' ', 0, 0);
        }
    }
    return QStringLiteral("practice.wav");
}

void ExportDialog::accept() {
    // Without a check the dialog accepts at once. A check that returns false keeps the dialog open
    // with the choices as they are.
    if (check_ && !check_(Choices(), this)) return;
    QDialog::accept();
}

void ExportDialog::Browse() {
    QString selectedFilter;
    QString path = QFileDialog::getSaveFileName(this, tr("Export Practice Audio"), file_->text(),
                                                FileFilter(), &selectedFilter, QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty()) return;
    // A name without a sound file's extension gets the chosen format's.
    if (!SoundFileFormatOfPath(path.toStdString())) {
        const qsizetype star = selectedFilter.indexOf(QLatin1String("*."));
        if (star >= 0) {
            // The extension runs from the dot after the first *. up to the next space or closing
            // parenthesis, so a filter ending in (*.ogg *.oga) adds .ogg.
            const qsizetype end = selectedFilter.indexOf(QRegularExpression(QStringLiteral("[ )]")), star);
            path += selectedFilter.mid(star + 1, end - star - 1);
        }
    }
    file_->setText(path);
}

void ExportDialog::UpdateKeyNote() {
    const QString audio = file_->text().trimmed();
    // An empty path shows no note; otherwise the note gives the key file's name only, without its
    // folder.
    keyNote_->setText(audio.isEmpty() ? QString()
                                      : tr("The answer key goes beside it: %1")
                                            .arg(QFileInfo(KeyPathFor(audio)).fileName()));
}

}  // namespace rivek
