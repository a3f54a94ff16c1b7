// SPDX-License-Identifier: GPL-3.0-or-later
// The main window Form1: the three settings, Reset, the numeral switch, the
// score labels, the result box, the answer field and the menu. It is the
// trial controller's window (WindowPort) and hands the controller its
// events; the texts it exchanges with the controller are code page 932.
// Its definitions are in three files: form1_controls.cpp makes the window
// (its controls, menus and place, the labels' English forms), form1.cpp
// runs it (the controller's events, the ports, File's commands, the
// preferences, the closing steps), form1_help.cpp has the Help menu's
// commands.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "drill/ports.h"
#include "drill/preferences.h"
#include "keying/key_listener.h"
#include "keying/key_sound.h"
#include "material/material_kinds.h"

class QAction;
class QCheckBox;
class QFrame;
class QMenu;
class QPushButton;

namespace rivek {

class AnswerField;
class PracticeExport;
class PreferencesModel;
class ResultAnnouncer;
class ResultBox;
class SpinField;
class StaticText;
class TrialController;

class TForm1 : public QMainWindow, public WindowPort {
    Q_OBJECT

public:
    // The client area below the menu bar [pixels].
    static constexpr int kClientWidth = 417;
    static constexpr int kClientHeight = 225;

    // Creates every control with its starting value. The window does
    // nothing with its events until Attach().
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Hands the window's events to `controller` from now on and runs its
    // start-up (FormCreate), then applies the stored preferences. The
    // controller must outlive the window's use.
    void Attach(TrialController& controller);

    // The program's preferences, which the window follows: each change
    // goes to the controller, the volume (percent, 0..100) and the labels;
    // a store that cannot be written is told once a session, in a box (the
    // preferences still apply). Both must outlive the window. Called
    // before Attach(), which takes the stored preferences when the model
    // has a store. Until then the window follows a model of its own,
    // without a store; without a volume control the volume is kept but not
    // applied.
    void UsePreferences(PreferencesModel& model, std::function<void(int percent)> setVolume);
    // How Preferences > Key's input test sounds the key.
    void UseKeySound(KeySoundMaker maker) { keySound_ = std::move(maker); }
    // How Preferences > Key lists the sound server's sources to hear the
    // key in.
    void UseSoundSources(SoundSourceLister lister) { soundSources_ = std::move(lister); }

    // The material File > Export Practice Audio draws from, made afresh for
    // the export, and its name for the user ("Words 500"): Made is null for
    // random groups from the pool, or when it cannot be made (Problem says
    // why).
    struct ExportMaterial {
        MaterialMade Made;
        QString Name;
    };
    // Where the export gets it: the Practice menu's material. Without one,
    // the export draws random groups from the pool.
    void TakeExportMaterialFrom(std::function<ExportMaterial()> material) { exportMaterial_ = std::move(material); }

    // The user guide that ships with Rivek, in English, whatever the
    // locale: <folder of the executable>/../share/doc/rivek/guide.html.
    static QUrl SupportPageAddress();
    // The guide that Support Page opens: in the language of the loaded
    // translation where that guide is installed beside the English one
    // (guide-ja.html), else SupportPageAddress().
    static QUrl GuideInLanguage();
    // The About box's text, the same in every locale: name, version,
    // authorship and licence, an empty line, SupportPageAddress().
    static QString AboutText();

    // The closing steps (FormClose), run once however Rivek ends: when the
    // window closes, or when the session ends without that (SessionEnd).
    void RunClosingSteps();
    // The session manager asks for the data before a logout: the settings
    // are saved now, and the closing steps save again only what changed.
    void CommitSettings();
    // For an exit handler, when the process ends without the event loop
    // (Qt's X11 plugin ends it when the display goes away): the save of the
    // closing steps, unless they have run. Shows nothing.
    void SaveAtExit();

    // Practice > Send With Your Key: `panel` takes the lower half of the
    // client area, where the score, the result box and the answer field
    // stand, and they go out of sight while Reset and the numeral box are
    // off (the three fields stay the sending drills'); nullptr puts every control back as it was.
    // The panel stays the caller's. It takes the client area's width and
    // height below ResultAreaTop(), at least the designed ones; called
    // again with the same panel, it follows the window's size.
    void ShowInResultArea(QWidget* panel);
    // [pixels] Where the result area starts in the client area: below the
    // line that parts the settings from the result.
    int ResultAreaTop() const;

    // Menu commands.
    void Exit1Click();   // closes the window, as the close box does
    void S1Click();      // opens the support page through xdg-open, without
                         // waiting for it; when it cannot start or ends with
                         // a failure, or there is no program that opens the
                         // guide, a box tells the guide's path
    void About1Click();  // the modal About box
    void ExportPracticeAudio1Click();  // the export dialog, then the files on a thread
    void Preferences1Click();          // the Preferences dialog; OK applies and saves

    // SettingsFields
    std::int32_t SpinValue(Setting setting) const override;
    void SetSpinValue(Setting setting, std::int32_t value) override;
    // ResultView, on RichEdit1
    void Clear() override;
    void AppendBold(std::string_view text, Rgb colour) override;
    // ScoreLabels, StaticText4 to StaticText7
    void SetLabelText(ScoreLabel label, std::string_view text) override;
    // WindowPort. The answer is read with full-width kana, hiragana and
    // letters folded to their half-width twins (platform/half_width.h); a
    // character that code page 932 lacks is read as "?".
    std::string AnswerText() const override;
    void SetAnswerText(std::string_view text) override;
    void FocusAnswer() override;
    void RepaintNow() override;
    bool NumeralsAbbreviated() const override;

signals:
    // An Enter in the answer field or Reset has been handled: the drill may
    // have sent, scored or paused.
    void Stepped();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void CreateFrames(QWidget* client);
    void CreateSettingsControls(QWidget* client);
    void CreateResultControls(QWidget* client);
    void SetTabStops();
    void CreateMenu();
    void PlaceWindow();
    SpinField* Spin(Setting setting) const;
    StaticText* Label(ScoreLabel label) const;
    // Runs a controller operation; an error escaping it is shown in the
    // standard error box, in words for the user (never the error's own
    // text), and the program goes on.
    template <typename Operation>
    void Guarded(Operation&& operation);
    void ApplyPreferences(const Preferences& preferences);
    // The labels, the numeral box's caption and the start prompt in English
    // (Preferences > Window), or as designed.
    void ShowLabelsInEnglish(bool english);
    void PlaceLineNames();
    // After an Enter or Reset: the prompt of a paused drill, the trial's
    // result for a screen reader, then Stepped.
    void AfterStep();
    // The modal box with the guide's path and a button that copies it,
    // after `why`, a sentence.
    void ShowGuidePath(const QString& why);

    TrialController* controller_ = nullptr;
    bool closed_ = false;
    PreferencesModel* model_ = nullptr;
    std::function<void(int percent)> setVolume_;
    KeySoundMaker keySound_;
    SoundSourceLister soundSources_;
    bool toldSaveFailure_ = false;
    bool englishLabels_ = false;
    PracticeExport* export_ = nullptr;
    // What ShowInResultArea put away, to be put back as it stood.
    struct PutAway {
        QWidget* Control = nullptr;
        bool Visible = false;
        bool Enabled = false;
    };
    std::vector<PutAway> putAway_;
    QWidget* resultAreaPanel_ = nullptr;
    std::function<ExportMaterial()> exportMaterial_;
    ResultAnnouncer* announcer_ = nullptr;

    QFrame* Bevel1 = nullptr;
    QFrame* Bevel2 = nullptr;
    QFrame* Panel1 = nullptr;
    QPushButton* Button1 = nullptr;
    SpinField* SpinEdit1 = nullptr;
    SpinField* SpinEdit2 = nullptr;
    StaticText* StaticText1 = nullptr;
    StaticText* StaticText2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    StaticText* StaticText3 = nullptr;
    SpinField* SpinEdit3 = nullptr;
    AnswerField* Edit1 = nullptr;
    ResultBox* RichEdit1 = nullptr;
    StaticText* StaticText4 = nullptr;
    StaticText* StaticText5 = nullptr;
    StaticText* StaticText6 = nullptr;
    StaticText* StaticText7 = nullptr;
    StaticText* StaticText8 = nullptr;
    StaticText* StaticText9 = nullptr;
    StaticText* StaticText10 = nullptr;

    QMenu* F1 = nullptr;
    QAction* ExportPracticeAudio1 = nullptr;
    QAction* Preferences1 = nullptr;
    QAction* Exit1 = nullptr;
    QMenu* Help1 = nullptr;
    QAction* S1 = nullptr;
    QAction* About1 = nullptr;
};

}  // namespace rivek
