// SPDX-License-Identifier: GPL-3.0-or-later
// The Practice menu, between File and Help: hearing the group again,
// pausing after each answer, the statistics window, the character sets and
// Koch lessons, weak characters, and the history's switch and clearing.
// Its switches are preferences: they show and change the program's
// preferences' model (window/preferences/preferences_model.h), which
// applies and keeps them, so that they survive a restart.
#pragma once

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <vector>

#include "drill/example_sets.h"
#include "drill/preferences.h"
#include "material/material_kinds.h"

class QAction;
class QProgressDialog;

namespace rivek {

class CharacterSetMenu;
class SendingMode;
class SingleCharacterPacer;
class MaterialMenu;
class HistoryFeed;
class PreferencesStore;
class StatisticsWindow;
class TForm1;
class PreferencesModel;
class TrialController;

class PracticeMenu : public QObject {
    Q_OBJECT

public:
    // Puts the menu into `window`'s menu bar before its Help menu, follows
    // the drill's steps there (Hear Again) and gives File > Export Practice
    // Audio the material in use. Every reference must outlive this object.
    // `historyFile` names the history's file for the user; `sets` are the
    // shipped character sets.
    PracticeMenu(TForm1& window, TrialController& controller, HistoryFeed& history,
                 PreferencesModel& preferences, QString historyFile, std::vector<ExampleSet> sets,
                 MaterialKinds kinds = RivekMaterialKinds());
    ~PracticeMenu() override;

    // Where the statistics window's place and size are kept between runs;
    // it must outlive this object. Without it the window opens beside the
    // main window each run.
    void KeepPlacesIn(PreferencesStore& store) { places_ = &store; }

    // The commands.
    void HearAgain1Click();         // F6; off until the drill has sent a group
    void Statistics1Click();        // F7: opens the window, or raises it. The
                                    // first time in a run it opens where it
                                    // stood last, if that is on a screen,
                                    // else beside the main window
    void PauseAfterAnswer1Click();  // F9
    void WeakCharacters1Click();
    void RecordHistory1Click();
    // Measure My Typing: the dialog that times letters typed as seen; a
    // baseline kept there becomes a preference.
    void MeasureMyTyping1Click();
    // Asks first, then hands the clearing to the history and returns; a
    // clearing that is not done within kShowClearingAfter shows a note that
    // it is under way (not modal: the drill goes on), and ClearFinished
    // follows when it is done. A clearing that failed says why in a box.
    void ClearHistory1Click();

    static constexpr std::chrono::milliseconds kShowClearingAfter{400};
    // How often its bar looks again at how far the clearing has come.
    static constexpr std::chrono::milliseconds kFollowClearingEvery{100};

    // The statistics window once opened, else nullptr.
    StatisticsWindow* Statistics() const;
    CharacterSetMenu& CharacterSets() const { return *characterSets_; }
    MaterialMenu& Material() const { return *material_; }
    // The menu itself, for the drills that add their items to it.
    QMenu& Menu() const { return *Practice1; }
    // Send With Your Key: the window as the learner's key.
    SendingMode& Sending() const { return *sending_; }
    // The switches' ticks as the controller's preferences stand, and Hear
    // Again on once there is a group to hear.
    void ShowSwitches();

signals:
    void ClearFinished(bool cleared);

private:
    void ShowClearing();
    void ClearEnded(bool cleared);
    void Switch(bool Preferences::*option);
    void PlaceBesideWindow(QWidget& other) const;
    void KeepStatisticsPlace() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    TForm1& window_;
    TrialController& controller_;
    HistoryFeed& history_;
    PreferencesModel& preferences_;
    const QString historyFile_;
    PreferencesStore* places_ = nullptr;

    // Guarded: the window may have taken them down with itself already.
    QPointer<QMenu> Practice1;
    QAction* HearAgain1 = nullptr;
    QAction* PauseAfterAnswer1 = nullptr;
    QAction* Statistics1 = nullptr;
    QAction* MeasureMyTyping1 = nullptr;
    QMenu* CharacterSet1 = nullptr;
    QAction* WeakCharacters1 = nullptr;
    QAction* RecordHistory1 = nullptr;
    QAction* ClearHistory1 = nullptr;

    CharacterSetMenu* characterSets_ = nullptr;
    MaterialMenu* material_ = nullptr;
    SingleCharacterPacer* singleCharacters_ = nullptr;
    SendingMode* sending_ = nullptr;
    QPointer<StatisticsWindow> statistics_;
    bool clearing_ = false;
    QPointer<QProgressDialog> clearingProgress_;
};

}  // namespace rivek
