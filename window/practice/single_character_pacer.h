// SPDX-License-Identifier: GPL-3.0-or-later
// Single Characters in the main window (material/single_characters.h): the
// controller scores a character as soon as its key is typed; this sends
// the next one after the set pause (0 to 2 s), and with a time limit set,
// scores a character not answered within the limit after its sound as it
// stands (empty: missed). In the score panel it shows the running median
// of the drill's recognition times, from its first character to the next
// Reset, or until the drill or the material changes. Nothing of it shows
// or runs while other material is practised.
//
// Its menu, Practice > Material > Single Characters Pace, sets the pause
// and the limit, which are preferences.
#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "drill/preferences.h"
#include "history/speed_statistics.h"

class QAction;
class QMenu;
class QWidget;

namespace rivek {

class PreferencesModel;
class TrialController;

class SingleCharacterPacer : public QObject {
    Q_OBJECT

public:
    // The median's label goes into `client`, the main window's client area,
    // the pace menu into `material`; both, and `controller`, must outlive
    // this. It follows the controller's steps (TrialController::OnStep)
    // until it goes.
    SingleCharacterPacer(TrialController& controller, QWidget& client, QMenu& material,
                         PreferencesModel& preferences, QObject* parent = nullptr);
    ~SingleCharacterPacer() override;

    // After each step of the controller, and when the material changed:
    // arms the pause or the limit, counts the times just scored and shows
    // the median.
    void Follow();

    // The menu's choices [ms]; a limit of 0 is none.
    static constexpr std::int32_t kPauses[] = {0, 500, 1000, 1500, 2000};
    static constexpr std::int32_t kLimits[] = {0, 1000, 1500, 2000, 3000};

private:
    void PressEnter();
    void Next();
    void TimeUp();
    void ShowChoices();
    void ShowMedian();

    TrialController& controller_;
    PreferencesModel& preferences_;
    // Guarded: the window takes it down with itself.
    QPointer<QLabel> median_;
    QPointer<QWidget> answer_;  // the answer field, Edit1
    QMenu* menu_ = nullptr;
    std::vector<std::pair<QAction*, std::int32_t>> pauseItems_;
    std::vector<std::pair<QAction*, std::int32_t>> limitItems_;
    QTimer pause_;
    QTimer limit_;
    // Each text sent counts one, so that a timer armed for one text never
    // acts on another.
    std::uint64_t sent_ = 0;
    std::uint64_t armed_ = 0;
    bool awaiting_ = false;      // the controller awaited an answer at the last step
    std::int32_t countedTrial_ = -1;  // the trial number whose times are in times_
    std::int32_t lastTrial_ = 0;
    std::string lastMaterial_;   // the material's identity at the last step
    std::int64_t lastDrill_ = 0;
    ValueCounts times_;
};

}  // namespace rivek
