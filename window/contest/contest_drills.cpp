// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/contest/contest_drills.h"

#include <QAction>
#include <QCoreApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QWidget>

#include <utility>

#include "contest/call_lists.h"
#include "contest/pileup.h"
#include "drill/trial_controller.h"
#include "platform/random_source.h"
#include "window/contest/ladder_window.h"
#include "window/contest/pileup_window.h"
#include "window/parts/window_place.h"
#include "window/preferences/preferences_model.h"

namespace rivek {

// Each drill's window is made on the first click of its item and kept afterwards; `seed_` is the
// clock each window gets for its seed once it is made.
ContestDrills::ContestDrills(QMenu& practice, QWidget& window, SettingsFields& fields, TrialController& controller,
                             SoundService& sound, HistoryStore& history, PreferencesModel& preferences,
                             QObject* parent)
    : QObject(parent),
      window_(window),
      fields_(fields),
      controller_(controller),
      sound_(sound),
      history_(history),
      preferences_(preferences),
      seed_(MillisecondsSinceMidnightUtc) {
    // The separator sets the two drills apart from the Practice items above them.
    practice.addSeparator();
    Ladder1 = practice.addAction(tr("Callsign Ladder… (&A)"));
    Ladder1->setObjectName(QStringLiteral("Ladder1"));
    Ladder1->setStatusTip(tr("A run of 50 calls against the clock, in a window of its own: the speed rises after "
                             "each call copied right and falls after each wrong one."));
    Pileup1 = practice.addAction(tr("Pile-up Run… (&U)"));
    Pileup1->setObjectName(QStringLiteral("Pileup1"));
    Pileup1->setStatusTip(tr("You run a contest station in a window of its own: call CQ, pick the callers out of the "
                             "pile, exchange and log; the log is checked at the end."));
    connect(Ladder1, &QAction::triggered, this, &ContestDrills::Ladder1Click);
    connect(Pileup1, &QAction::triggered, this, &ContestDrills::Pileup1Click);
}

// Deleting a null pointer does nothing, so a drill never opened is skipped here.
ContestDrills::~ContestDrills() {
    // The windows go while the sound and the history they use are there.
    delete ladder_.data();
    delete pileup_.data();
}

// Starts the reads of the call list and the CQ zones on worker threads, at most once each. The
// futures are shared so that every later get() returns the same result. When `calls_` is set, it
// supplies the list and no read of it starts.
void ContestDrills::ReadCalls() {
    if (!calls_ && !list_.valid()) list_ = std::async(std::launch::async, [] { return ContestCalls(); }).share();
    if (!zones_.valid()) zones_ = std::async(std::launch::async, [] { return ContestCqZones(); }).share();
}

LadderWindow* ContestDrills::Ladder() const { return ladder_.data(); }

PileupWindow* ContestDrills::Pileup() const { return pileup_.data(); }

// Blocks in get() until the background read ends; the first click has usually started it well
// before.
std::shared_ptr<const ItemList> ContestDrills::Calls() {
    if (calls_) return calls_();
    ReadCalls();
    return list_.get();
}

// Puts the drill's window beside the main window, inside the screen's free area. Without a screen,
// the window keeps the place Qt gives it.
void ContestDrills::Place(QWidget& other) const {
    const QScreen* screen = window_.screen();
    if (screen == nullptr) return;
    const QRect frame = window_.frameGeometry();
    other.setGeometry(PlaceBeside(frame, other.size(), other.minimumSizeHint(), screen->availableGeometry()));
}

// Later clicks skip the construction and only show the existing window, raise it and give it the
// focus.
void ContestDrills::Ladder1Click() {
    if (!ladder_) {
        // The call list is read meanwhile.
        ReadCalls();
        // The setup is read whenever the window calls it, so it takes the speed and pitch fields
        // as they are then, not at this click.
        const auto setup = [this] {
            const Preferences& preferences = preferences_.Current();
            LadderSetup made;
            made.StartSpeedCpm = fields_.SpinValue(Setting::Speed);
            made.PitchHz = fields_.SpinValue(Setting::Frequency);
            made.StepCpm = preferences.Contest.LadderStepCpm;
            made.Wave = preferences.Wave;
            return made;
        };
        ladder_ = new LadderWindow(sound_, history_, setup, [this] { return Calls(); }, &window_);
        // Closing the drill's window never counts toward ending the application, even when it is
        // the last one shown.
        ladder_->setAttribute(Qt::WA_QuitOnClose, false);
        ladder_->SetSeedClock(seed_);
        Place(*ladder_);
    }
    ladder_->show();
    ladder_->raise();
    ladder_->activateWindow();
}

}  // namespace rivek

namespace rivek {
namespace {

// The first run's question: your call, with what it is for. The call
// given (upper case, a call as ValidCall has it), or empty.
std::string AskForMyCall(QWidget* over) {
    QInputDialog ask(over);
    ask.setObjectName(QStringLiteral("MyCallPrompt"));
    ask.setWindowTitle(QCoreApplication::translate("rivek::PileupWindow", "Your Call"));
    ask.setLabelText(QCoreApplication::translate(
        "rivek::PileupWindow",
        "A pile-up needs your own call: the stations call you by it, you send it after CQ, and the log names it.\n\n"
        "Type the call you run the pile-up with: 3 to 15 letters, digits and /, with a letter and a digit "
        "(JA1ABC, DL/JA1ABC). Rivek keeps it in File > Preferences > Contest, where you can change it."));
    ask.setTextValue(QString());
    ask.setOkButtonText(QCoreApplication::translate("rivek::PileupWindow", "Start the Run"));
    // Asks again until the text is a valid call or the dialog is cancelled, which gives an empty
    // call. For example, " ja1abc" is trimmed and upper-cased to "JA1ABC" before ValidCall checks
    // it. A refused text stays in the field, so it can be corrected.
    for (;;) {
        if (ask.exec() != QDialog::Accepted) return {};
        const std::string call = ask.textValue().trimmed().toUpper().toStdString();
        if (ValidCall(call)) return call;
        ask.setLabelText(QCoreApplication::translate("rivek::PileupWindow", "“%1” is not a call: 3 to 15 letters, digits and /, with a letter and a "
                                          "digit, as JA1ABC. Type your call:")
                             .arg(ask.textValue()));
    }
}

}  // namespace

// The pile-up's setup copies the contest preferences and the wave's rise time, band and fist. The
// speed and pitch come from the main window's fields.
void ContestDrills::Pileup1Click() {
    if (!pileup_) {
        ReadCalls();
        const auto setup = [this] {
            const Preferences& preferences = preferences_.Current();
            PileupSetup made;
            made.Contest = preferences.Contest;
            made.SpeedCpm = fields_.SpinValue(Setting::Speed);
            made.PitchHz = fields_.SpinValue(Setting::Frequency);
            made.RiseTimeMs = preferences.Wave.RiseTimeMs;
            made.Band = preferences.Wave.Band;
            made.Fist = preferences.Wave.Fist;
            return made;
        };
        // The first run asks for the call, which the preferences keep.
        const auto prompt = [this](QWidget* over) {
            const std::string call = AskForMyCall(over);
            // An empty call means the user cancelled, so nothing is stored in the preferences.
            if (call.empty()) return call;
            preferences_.Apply([&call](Preferences& preferences) { preferences.Contest.MyCall = call; });
            return call;
        };
        // The zones function reads them on the spot only if no background read was started.
        pileup_ = new PileupWindow(sound_, history_, setup, [this] { return Calls(); },
                                   [this] { return zones_.valid() ? zones_.get() : ContestCqZones(); }, prompt,
                                   &window_);
        pileup_->setAttribute(Qt::WA_QuitOnClose, false);
        pileup_->SetSeedClock(seed_);
        Place(*pileup_);
    }
    pileup_->show();
    pileup_->raise();
    pileup_->activateWindow();
    // The focus goes to the call field, so typing reaches it at once, on the first open as on
    // every later one.
    pileup_->CallField()->setFocus();
}

}  // namespace rivek
