// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/export/practice_export.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "audio_file/sound_file_writer.h"
#include "material/random_groups.h"
#include "platform/files.h"
#include "speech/espeak_speech.h"
#include "tone/wave_builder.h"
#include "window/export/export_summary.h"
#include "window/parts/file_messages.h"
#include "window/preferences/preferences_store.h"

namespace rivek {
namespace {

// The one title shared by every message box and the progress window of the export.
QString Title() { return PracticeExport::tr("Export Practice Audio"); }

// The progress bar counts in thousandths, as the audio's length does not
// fit the bar's int.
constexpr int kProgressSteps = 1000;

// Paths reach the file code in the local 8-bit encoding through QFile::encodeName, and FileName
// turns them back with decodeName.
std::string LocalPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Curly quotes around the path with native separators, so on Windows "C:/a/b.wav" reads
// “C:\a\b.wav”.
QString Quoted(const QString& path) { return QStringLiteral("“%1”").arg(QDir::toNativeSeparators(path)); }

QString Duration(std::int64_t samples) { return DurationText(samples); }

QString FileName(const std::string& path) { return Quoted(QFileInfo(QFile::decodeName(path.c_str())).fileName()); }

// ".mp3, .ogg, .flac or .wav": the extensions of the formats on offer.
QString Extensions() {
    // Formats are tried in a fixed order (MP3, Ogg Vorbis, FLAC, WAV), and only those the library
    // reports available are named.
    QStringList names;
    for (const SoundFileFormat format :
         {SoundFileFormat::Mp3, SoundFileFormat::OggVorbis, SoundFileFormat::Flac, SoundFileFormat::Wav}) {
        if (!SoundFileFormatAvailable(format)) continue;
        switch (format) {
        case SoundFileFormat::Mp3: names << QStringLiteral(".mp3"); break;
        case SoundFileFormat::OggVorbis: names << QStringLiteral(".ogg"); break;
        case SoundFileFormat::Flac: names << QStringLiteral(".flac"); break;
        case SoundFileFormat::Wav: names << QStringLiteral(".wav"); break;
        }
    }
    // The last extension is taken off and joined with "or". With all four available this gives
    // ".mp3, .ogg, .flac or .wav", and with one available, that one alone.
    const QString last = names.takeLast();
    return names.isEmpty() ? last
                           : PracticeExport::tr("%1 or %2", "the last of a list of extensions")
                                 .arg(names.join(PracticeExport::tr(", ", "between extensions")), last);
}

QString FormatTitle(SoundFileFormat format) {
    // A string_view need not end in a null, so its size is passed explicitly.
    const std::string_view title = SoundFileFormatTitle(format);
    return QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
}

QString SpeechFailureText(const SpeechError& error) {
    // Each speech problem maps to its own sentence. Failed breaks out to the general sentence
    // after the switch.
    switch (error.problem()) {
    case SpeechProblem::NoSynthesizer:
        return PracticeExport::tr("Rivek cannot speak the groups: the speech synthesizer espeak-ng does not start. "
                                  "Its data, Debian's package espeak-ng-data, is missing or damaged.");
    case SpeechProblem::NoVoice:
        return PracticeExport::tr("Rivek cannot speak the groups: espeak-ng has no %1 voice. Debian's package "
                                  "espeak-ng-data holds it.")
            .arg(error.voice() == "ja" ? PracticeExport::tr("Japanese") : PracticeExport::tr("English"));
    case SpeechProblem::Failed: break;
    }
    return PracticeExport::tr("Rivek cannot speak the groups: espeak-ng failed on a group.");
}

// What stands at a path: nothing, a regular file, or something that is no
// file to write over (a folder, a device, a FIFO).
enum class Standing { Nothing, File, Other };

Standing StandingAt(const QString& path) {
    const QFileInfo info(path);
    // A path that does not exist is Nothing. One that exists but is not a regular file, such as a
    // folder, is Other.
    if (!info.exists()) return Standing::Nothing;
    return info.isFile() ? Standing::File : Standing::Other;
}

}  // namespace

// The window as QObject parent deletes this object with itself. The job's Ended signal is
// connected once here, so every export ends in End().
PracticeExport::PracticeExport(QWidget* window, std::uint32_t seed)
    : QObject(window), window_(window), random_(seed) {
    connect(&job_, &WindowJob::Ended, this, &PracticeExport::End);
}

PracticeExport::~PracticeExport() = default;

void PracticeExport::Run(const CharPool& pool, const PracticeAudioSettings& settings, Source source) {
    // While an export runs, a new call only brings its progress window forward, and the source
    // just passed is dropped.
    if (Running()) {
        progress_->show();
        progress_->raise();
        progress_->activateWindow();
        return;
    }
    source_ = std::move(source);
    // Without a material, an empty pool leaves nothing to draw groups from.
    if (!source_.material && pool.PoolLength == 0) {
        QMessageBox::warning(window_, Title(),
                             tr("There is no character to send: the first line of Rivek.dat has no character "
                                "with a Morse code."));
        return;
    }
    // Only the first run defaults to "practice" in the home folder. Later runs start from the path
    // last accepted, because choices_ keeps the dialog's choices.
    if (choices_.audioPath.isEmpty()) {
        choices_.audioPath = QDir::home().filePath(ExportDialog::DefaultFileName());
    }
    // The stored choice is read once per object. Later runs keep the one in choices_, so the store
    // does not undo a choice made since.
    if (store_ && !choicesLoaded_) choices_.spoken = store_->LoadSpokenAnswers();
    choicesLoaded_ = true;
    // The check lambda holds pool and settings by reference. That is sound because it runs only
    // inside exec() below, within this call.
    ExportDialog dialog(
        choices_, ExportSummary(pool, settings, source_.material ? std::optional(source_.name) : std::nullopt),
        [&](const ExportChoices& choices, QWidget* shownOn) { return Check(choices, pool, settings, shownOn); },
        window_);
    // A cancelled dialog leaves choices_ and the previous plan untouched.
    if (dialog.exec() != QDialog::Accepted) return;
    const SpokenAnswers before = choices_.spoken;
    choices_ = dialog.Choices();
    // Kept for the next export, and the next session when it can be.
    if (store_ && choices_.spoken != before) store_->SaveSpokenAnswers(choices_.spoken);
    // An accepted dialog means Check returned true, so plan_, speech_ and request_ are set for
    // Start().
    Start();
}

// Everything that can be known before writing is checked here, so that the
// user can mend it in the dialog: the name, the format, what stands at the
// two paths, the audio's length. Plans the groups when all is well.
bool PracticeExport::Check(const ExportChoices& choices, const CharPool& pool, PracticeAudioSettings settings,
                           QWidget* shownOn) {
    // Shows the reason over the dialog and returns false, which keeps the dialog open for the user
    // to mend the choice.
    const auto refuse = [&](const QString& text) {
        QMessageBox::warning(shownOn, Title(), text);
        return false;
    };
    QString path = choices.audioPath;
    if (path.isEmpty()) return refuse(tr("Choose the file to write the practice audio to."));
    // A leading "~" or "~/" becomes the home folder, so "~/a.mp3" is read under home. "~user" is
    // not expanded, and a relative name is then made absolute.
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/"))) path.replace(0, 1, QDir::homePath());
    path = QFileInfo(path).absoluteFilePath();

    // The format comes only from the name's extension.
    const std::optional<SoundFileFormat> format = SoundFileFormatOfPath(LocalPath(path));
    if (!format) {
        return refuse(tr("Rivek cannot tell the format from the name %1. End the name in %2.")
                          .arg(Quoted(QFileInfo(path).fileName()), Extensions()));
    }
    if (!SoundFileFormatAvailable(*format)) {
        return refuse(tr("The sound file library on this system does not write %1 files. End the name in %2.")
                          .arg(FormatTitle(*format), Extensions()));
    }
    // The folder must exist already; it is not created.
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        return refuse(tr("The folder %1 does not exist.").arg(Quoted(folder)));
    }
    const QString keyPath = ExportDialog::KeyPathFor(path);
    QStringList replaced;
    // Both the audio and the key path are checked. Existing regular files are gathered for a
    // single question asked last, and anything else is refused at once.
    for (const QString& file : {path, keyPath}) {
        switch (StandingAt(file)) {
        case Standing::Nothing: break;
        case Standing::File: replaced << Quoted(QFileInfo(file).fileName()); break;
        case Standing::Other:
            return refuse(tr("%1 is not a file that Rivek can write over. Choose another name.")
                              .arg(Quoted(file)));
        }
    }

    // A key that links to the audio, or the audio to its key: writing one
    // would replace the other.
    if (SameOutputFile(LocalPath(path), LocalPath(keyPath))) {
        return refuse(tr("The answer key %1 and the audio %2 would be the same file (a link leads from one to "
                         "the other), so one would replace the other. Choose another name.")
                          .arg(Quoted(QFileInfo(keyPath).fileName()), Quoted(QFileInfo(path).fileName())));
    }

    // `settings` is a copy, so the dialog's values shape only this plan and the window's settings
    // stay as they were.
    settings.GroupCount = choices.groupCount;
    settings.PauseMs = choices.pauseMs;
    settings.Spoken = choices.spoken;
    PracticePlan plan;
    // Every check that reaches here draws from the export's own random_, never the drill's source.
    // Any std::exception from planning is reported as a group too long to sound.
    try {
        if (source_.material) {
            plan = PlanPracticeAudio(*source_.material, random_, settings);
        } else {
            RandomGroups groups(PoolEntries(pool));
            plan = PlanPracticeAudio(groups, random_, settings);
        }
    } catch (const std::exception&) {
        return refuse(tr("These settings make a group too long to sound."));
    }
    // An empty group means the material yields nothing under the chosen signs.
    if (std::any_of(plan.Groups.begin(), plan.Groups.end(), [](const std::string& g) { return g.empty(); })) {
        return refuse(tr("The material “%1” has nothing to send with these signs.").arg(source_.name));
    }
    // The voices the groups need, tried on the first group of each
    // language, so that a missing one is told here. The audio's length
    // with its speech is known only once the job has spoken every group.
    std::shared_ptr<PracticeSpeech> speech;
    // Speaking one group without kana and one with kana tests both voices here, where a refusal
    // keeps the dialog open. A kind absent from the plan is skipped, and the spoken samples are
    // discarded.
    if (settings.Spoken != SpokenAnswers::Off) {
        try {
            speech = std::make_shared<EspeakSpeech>();
            for (const bool kana : {false, true}) {
                const auto group = std::find_if(plan.Groups.begin(), plan.Groups.end(), [kana](const std::string& g) {
                    // A group counts as kana when any of its bytes is 0xA1 or above.
                    return std::any_of(g.begin(), g.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xA1; }) == kana;
                });
                std::vector<std::int16_t> tried;
                if (group != plan.Groups.end()) speech->Speak(*group, plan.SpokenForm, tried);
            }
        } catch (const SpeechError& error) {
            return refuse(SpeechFailureText(error));
        }
    }
    // Without speech, TotalSamples is the whole length and is checked here. With speech, the job
    // checks again once every group has been spoken.
    const std::int64_t limit = MaxSoundFileSamples(*format);
    if (plan.TotalSamples > limit) {
        return refuse(tr("The audio would last %1, more than a %2 file holds (%3). Export fewer groups or choose "
                         "another format.")
                          .arg(Duration(plan.TotalSamples), FormatTitle(*format), Duration(limit)));
    }

    // The replace question is asked only after every other check has passed, so the user is never
    // asked and then refused. It names one or both files.
    if (!replaced.isEmpty()) {
        const QString question =
            replaced.size() == 1
                ? tr("%1 exists already. Replace it?").arg(replaced.front())
                : tr("%1 and %2 exist already. Replace them?").arg(replaced.front(), replaced.back());
        // No is the default, and No keeps the dialog open without a further message.
        if (QMessageBox::question(shownOn, Title(), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) !=
            QMessageBox::Yes) {
            return false;
        }
    }
    // These are kept only when everything has passed and the user agreed, so a refused attempt
    // changes nothing Start() reads.
    plan_ = std::move(plan);
    speech_ = std::move(speech);
    // Only regular files: a FIFO or a device swapped in since the check
    // above is refused, not written.
    request_ = {LocalPath(path), *format, LocalPath(keyPath), true};
    return true;
}

void PracticeExport::Start() {
    // Before speaking, this is the length without speech. A spoken job replaces it once the length
    // is known.
    samplesTotal_ = plan_->TotalSamples;

    // A progress window left from an earlier export, such as one still showing its Close button,
    // is removed before the new one is made.
    if (progress_) progress_->deleteLater();
    progress_ = new QProgressDialog(window_);
    progress_->setObjectName(QStringLiteral("ExportProgress"));
    progress_->setWindowTitle(Title());
    // The drill goes on while the files are written.
    progress_->setWindowModality(Qt::NonModal);
    // Without these, the window would hide or reset on reaching its maximum and lose the "Written"
    // text that End() puts in it.
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    progress_->setMinimumDuration(0);
    progress_->setRange(0, kProgressSteps);
    auto* label = new QLabel(progress_);
    label->setWordWrap(true);
    // The label wraps at about 50 average characters wide, so long file names do not stretch the
    // window.
    label->setMinimumWidth(label->fontMetrics().averageCharWidth() * 50);
    progress_->setLabel(label);
    const bool spoken = plan_->Settings.Spoken != SpokenAnswers::Off;
    progress_->setLabelText(
        spoken ? tr("Speaking %1 groups, then writing them with their speech to %2 and the answer key to %3…")
                     .arg(plan_->Groups.size())
                     .arg(FileName(request_.AudioPath), FileName(request_.KeyPath))
               : tr("Writing %1 groups, %2 of audio, to %3 and the answer key to %4…")
                     .arg(plan_->Groups.size())
                     .arg(Duration(samplesTotal_), FileName(request_.AudioPath), FileName(request_.KeyPath)));
    progress_->setValue(0);
    progress_->show();

    // Cancel (and, once written, Close) hides the window at once; the job
    // stops within a block and leaves nothing it began.
    speechError_.reset();
    tooLongSamples_ = 0;
    job_.Start(
        [this, plan = std::move(*plan_), request = request_, speech = speech_](const JobControl& job) mutable {
            try {
                if (plan.Settings.Spoken == SpokenAnswers::Off) {
                    result_ = WritePracticeFiles(plan, request, job);
                    return;
                }
                // The bar in two halves: speaking the groups, then writing.
                JobPart speaking(job, 0, 2);
                if (SpeakPracticePlan(plan, speech, speaking.Control()) == SpeakOutcome::Cancelled) {
                    result_ = {PracticeFilesOutcome::Cancelled, false, {}, {}};
                    return;
                }
                // With speech, the length is known only now. An audio too long for its format is
                // recorded in tooLongSamples_, and nothing is written.
                if (plan.TotalSamples > MaxSoundFileSamples(request.Format)) {
                    tooLongSamples_ = plan.TotalSamples;
                    return;
                }
                // Updated to the length with speech, so the "Written" line in End() reports it.
                samplesTotal_ = plan.TotalSamples;
                JobPart writing(job, 1, 2);
                result_ = WritePracticeFiles(plan, request, writing.Control());
            } catch (const SpeechError& error) {
                // (A file begun is gone with its writer.)
                speechError_ = error;
            }
        },
        progress_);
    // A later Start() needs a fresh plan from Check().
    plan_.reset();
    speech_.reset();
}

void PracticeExport::End() {
    // A speech error or a too-long audio is checked first, because in either case result_ holds
    // nothing from this export.
    if (speechError_ || tooLongSamples_ > 0) {
        if (progress_) progress_->deleteLater();
        const QString text =
            speechError_ ? SpeechFailureText(*speechError_)
                         : tr("The audio with its speech would last %1, more than a %2 file holds (%3). Export fewer "
                              "groups or choose another format.")
                               .arg(Duration(tooLongSamples_), FormatTitle(request_.Format),
                                    Duration(MaxSoundFileSamples(request_.Format)));
        // open() returns at once, and the box deletes itself when closed, so the drill is not held
        // up.
        auto* box = new QMessageBox(QMessageBox::Warning, Title(), text, QMessageBox::Ok, window_);
        box->setObjectName(QStringLiteral("ExportFailedBox"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        emit Finished(PracticeFilesOutcome::Failed);
        return;
    }
    const PracticeFilesResult& result = result_;
    const QString audioPath = QFile::decodeName(request_.AudioPath.c_str());
    // Written keeps the window at full with the outcome and turns Cancel into Close. Cancelled
    // removes the window without a message. Failed removes it and opens a box naming the path and
    // the reason.
    switch (result.Outcome) {
    case PracticeFilesOutcome::Written:
        if (progress_) {
            progress_->setValue(kProgressSteps);
            progress_->setLabelText(tr("Written: %1, %2 of audio, and its answer key %3, in the folder %4.")
                                        .arg(FileName(request_.AudioPath), Duration(samplesTotal_),
                                             FileName(request_.KeyPath),
                                             Quoted(QFileInfo(audioPath).absolutePath())));
            progress_->setCancelButtonText(tr("Close"));
        }
        break;
    case PracticeFilesOutcome::Cancelled:
        if (progress_) progress_->deleteLater();
        break;
    case PracticeFilesOutcome::Failed: {
        if (progress_) progress_->deleteLater();
        // Over the main window, without holding up this call: the drill's
        // own events go on once the box is closed.
        auto* box = new QMessageBox(QMessageBox::Warning, Title(),
                                    tr("Rivek could not write %1.\n\n%2")
                                        .arg(Quoted(QFile::decodeName(result.FailedPath.c_str())),
                                             ReasonSentence(SoundFileErrorReason(result.Error))),
                                    QMessageBox::Ok, window_);
        box->setObjectName(QStringLiteral("ExportFailedBox"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        break;
    }
    }
    // Every outcome reaches the signal after its window has been dealt with. The speech and
    // too-long failures emit Failed above.
    emit Finished(result.Outcome);
}

}  // namespace rivek
