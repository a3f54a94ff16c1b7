// SPDX-License-Identifier: GPL-3.0-or-later
// File > Export Practice Audio...: the export dialog, then the files
// written on a thread of their own while the drill goes on, with a
// progress window whose Cancel leaves no file behind. With spoken answers
// the job first speaks each group (espeak-ng, speech/) to learn the audio's
// length, the first half of the progress bar, then writes it.
//
// The export draws its groups from a random source of its own, so the
// drill's groups for its seed stay the same whatever is exported.
#pragma once

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>

#include "audio_file/practice_files.h"
#include "drill/drill_files.h"
#include "drill/practice_audio.h"
#include "material/material.h"
#include "platform/random_source.h"
#include "window/export/export_dialog.h"
#include "window/parts/window_job.h"

class QWidget;

namespace rivek {

class PreferencesStore;

class PracticeExport : public QObject {
    Q_OBJECT

public:
    // `window` owns the dialogs; `seed` seeds the export's own groups. Not
    // the clock, which seeds the drill at the same moment: an export must
    // not tell the drill's next groups.
    explicit PracticeExport(QWidget* window, std::uint32_t seed = std::random_device{}());
    // Stops a running export and waits for its thread (within one block of
    // samples); nothing it began is left behind.
    ~PracticeExport() override;

    // What the groups are drawn from: random groups from the pool when
    // `material` is null, else that material (made for the export alone),
    // `name` naming it for the user ("Words 500").
    struct Source {
        std::unique_ptr<Material> material;
        QString name;
    };

    // Asks for the groups, the pause and the file, then writes the audio
    // and its key with the window's `settings` (pitch, speed, group length,
    // tone options, numeral form, signs, Koch lesson) from `source`, random
    // groups from `pool` by default. While an export runs, shows its
    // progress window instead.
    void Run(const CharPool& pool, const PracticeAudioSettings& settings, Source source = {});

    // Where the choice of spoken answers is kept (rivek.conf); without
    // one it lasts until Rivek closes.
    void SetStore(const PreferencesStore* store) { store_ = store; }

    bool Running() const { return job_.Running(); }
    // The progress window of the export that runs or has just run.
    QProgressDialog* Progress() const { return progress_; }

signals:
    // An export has ended: written, cancelled or failed.
    void Finished(PracticeFilesOutcome outcome);

private:
    bool Check(const ExportChoices& choices, const CharPool& pool, PracticeAudioSettings settings,
               QWidget* shownOn);
    // The source of the dialog that shows (Run to Check).
    Source source_;
    void Start();
    void End();

    QWidget* window_;
    RandomSource random_;
    const PreferencesStore* store_ = nullptr;
    bool choicesLoaded_ = false;
    ExportChoices choices_;
    // The voice that Check() tried and the job speaks with.
    std::shared_ptr<PracticeSpeech> speech_;
    // What Check() planned and Start() writes.
    std::optional<PracticePlan> plan_;
    PracticeFilesRequest request_;

    std::int64_t samplesTotal_ = 0;

    QPointer<QProgressDialog> progress_;
    // Written by the job, read once it has ended: the files' outcome, or
    // why the groups could not be spoken, or the length of an audio that
    // its format cannot hold, known only once spoken.
    PracticeFilesResult result_;
    std::optional<SpeechError> speechError_;
    std::int64_t tooLongSamples_ = 0;
    // Last: it stops and joins before anything the job reads goes.
    WindowJob job_;
};

}  // namespace rivek
