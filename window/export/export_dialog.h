// SPDX-License-Identifier: GPL-3.0-or-later
// File > Export Practice Audio...: how many groups, the pause between them,
// whether each group is spoken after it (and sounds again), and the file to
// write; the rest comes from the window and is shown.
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>

#include "drill/practice_audio.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace rivek {

struct ExportChoices {
    std::int32_t groupCount = 100;  // 1..kMaxExportGroups
    std::int32_t pauseMs = 2000;    // [ms] 0..60000, in steps of 100
    SpokenAnswers spoken = SpokenAnswers::Off;  // kept in rivek.conf
    QString audioPath;              // WAV, FLAC, Ogg Vorbis or MP3 by its extension
};

inline constexpr std::int32_t kMaxExportGroups = 100'000;

class ExportDialog : public QDialog {
    Q_OBJECT

public:
    // Checks the choices when the user presses Export: returns true to go
    // ahead, or tells the user why not (in a box over `dialog`, which may
    // also ask) and returns false to keep the dialog open.
    using Check = std::function<bool(const ExportChoices& choices, QWidget* dialog)>;

    // `summary` names what the window gives: pitch, speed, the group's
    // length and characters, the tone's options.
    ExportDialog(const ExportChoices& choices, const QString& summary, Check check, QWidget* parent = nullptr);

    ExportChoices Choices() const;

    // The save dialog's filter: only the formats the sound file library
    // here writes, MP3 first.
    static QString FileFilter();
    // The answer key beside the audio: its name with the extension .txt.
    static QString KeyPathFor(const QString& audioPath);
    // "practice" with the extension of the first format FileFilter() offers.
    static QString DefaultFileName();

    void accept() override;

private:
    void Browse();
    void UpdateKeyNote();

    Check check_;
    QSpinBox* groups_ = nullptr;
    QDoubleSpinBox* pause_ = nullptr;
    QCheckBox* speak_ = nullptr;
    QCheckBox* repeat_ = nullptr;
    QLineEdit* file_ = nullptr;
    QLabel* keyNote_ = nullptr;
};

}  // namespace rivek
