// SPDX-License-Identifier: GPL-3.0-or-later
// The drills against the clock in the Practice menu: Callsign Ladder… and
// Pile-up Run…, each opening a window of its own beside the main window,
// off until chosen. They take the drill's speed and frequency fields, its
// rise time and band as they stand when a run starts, and the Contest
// page's settings; the calls come from the call list, read once, off the
// window's thread, the first time a drill opens.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <future>
#include <memory>

#include "drill/ports.h"
#include "drill/preferences.h"
#include "history/history_store.h"
#include "contest/cq_zones.h"
#include "material/item_draw.h"

class QAction;
class QMenu;
class QWidget;

namespace rivek {

class LadderWindow;
class PileupWindow;
class PreferencesModel;
class TrialController;

class ContestDrills : public QObject {
    Q_OBJECT

public:
    using CallSource = std::function<std::shared_ptr<const ItemList>()>;

    // Adds the items to `practice`; every reference must outlive this
    // object. `window` is the main window the drills' windows stand beside.
    // `fields` are the main window's speed and frequency fields.
    ContestDrills(QMenu& practice, QWidget& window, SettingsFields& fields, TrialController& controller,
                  SoundService& sound, HistoryStore& history, PreferencesModel& preferences,
                  QObject* parent = nullptr);
    ~ContestDrills() override;

    // Where the calls come from (tests); by default the call list.
    void UseCalls(CallSource calls) { calls_ = std::move(calls); }
    // Where each run's seed comes from (tests); by default the clock.
    void UseSeedClock(std::function<std::uint32_t()> seed) { seed_ = std::move(seed); }

    void Ladder1Click();
    void Pileup1Click();
    // The windows once opened, else null.
    LadderWindow* Ladder() const;
    PileupWindow* Pileup() const;

private:
    std::shared_ptr<const ItemList> Calls();
    void ReadCalls();
    void Place(QWidget& other) const;

    QWidget& window_;
    SettingsFields& fields_;
    TrialController& controller_;
    SoundService& sound_;
    HistoryStore& history_;
    PreferencesModel& preferences_;
    CallSource calls_;
    std::function<std::uint32_t()> seed_;
    std::shared_future<std::shared_ptr<const ItemList>> list_;
    std::shared_future<std::shared_ptr<const CqZones>> zones_;
    QAction* Ladder1 = nullptr;
    QAction* Pileup1 = nullptr;
    QPointer<LadderWindow> ladder_;
    QPointer<PileupWindow> pileup_;
};

}  // namespace rivek
