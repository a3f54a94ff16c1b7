// SPDX-License-Identifier: GPL-3.0-or-later
// File > Preferences...: one dialog for the preferences kept outside
// "Rivek.ini", in pages: the sound, the window, the band
// (window/preferences/band_page.h), the key (window/preferences/key_page.h)
// the statistics' grades of recognition (history/recognition_grades.h) and
// the drills against the clock (window/preferences/contest_page.h).
// It edits a copy; the caller applies Result() on OK.
#pragma once

#include <QDialog>

#include <cstdint>

#include "drill/preferences.h"
#include "keying/key_listener.h"
#include "keying/key_sound.h"
#include "window/preferences/row_fields.h"

class QCheckBox;
class QTabWidget;
class QLabel;
class QSpinBox;
class QVBoxLayout;

namespace rivek {

class BandPage;
class ContestPage;
class KeyPage;

class PreferencesDialog : public QDialog {
    Q_OBJECT

public:
    // Shows `current`; `speedParis` is the window's speed now, which the
    // Farnsworth hint names.
    PreferencesDialog(const Preferences& current, std::int32_t speedParis, QWidget* parent = nullptr);

    // `current` with the fields as the dialog shows them now; the fields it
    // does not show pass unchanged.
    Preferences Result() const;

    // How the Key page's input test sounds the key, at the drill's speed
    // [PARIS chars/min] and pitch [Hz]; without it the test lists nothing.
    void UseKeySound(KeySoundMaker maker, std::int32_t frequencyHz);
    // How the Key page lists the sound server's sources.
    void UseSoundSources(SoundSourceLister lister);
    // Opens on the Key page.
    void ShowKeyPage();
    // Opens on the Contest page, the keyboard in its call field.
    void ShowContestPage();

protected:
    bool event(QEvent* event) override;

private:
    // Grows the dialog to what its tallest page needs at its width.
    void FitPages();
    void CreateSoundGroup(QWidget* page, QVBoxLayout* layout);
    void CreateWindowGroup(QVBoxLayout* layout);
    void ShowPreferences(const Preferences& preferences);
    void UpdateFarnsworthHint();

    Preferences current_;
    std::int32_t speedParis_;

    // The Sound page's fields from the rows of the tone's options
    // (tone/wave_options.h) and of the preferences' own (the volume), but
    // the Farnsworth spacing's, which is made here.
    RowFields<WaveOptions> wave_;
    RowFields<Preferences> sound_;
    QCheckBox* farnsworth_ = nullptr;
    QSpinBox* effectiveSpeed_ = nullptr;
    QLabel* farnsworthHint_ = nullptr;
    QCheckBox* englishLabels_ = nullptr;
    // The Statistics page's, from the grades' rows (history/recognition_grades.h).
    RowFields<RecognitionGrades> grades_;
    QTabWidget* pages_ = nullptr;
    BandPage* band_ = nullptr;
    KeyPage* key_ = nullptr;
    ContestPage* contest_ = nullptr;
};

}  // namespace rivek
