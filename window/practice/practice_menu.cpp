// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/practice/practice_menu.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

#include <algorithm>
#include <optional>
#include <utility>

#include "drill/trial_controller.h"
#include "window/main_form/form1.h"
#include "window/parts/history_feed.h"
#include "window/parts/history_messages.h"
#include "window/parts/window_place.h"
#include "window/practice/adaptive_speed_menu.h"
#include "window/practice/character_set_menu.h"
#include "window/practice/confusion_practice.h"
#include "window/practice/material_menu.h"
#include "window/practice/sending_mode.h"
#include "window/practice/single_character_pacer.h"
#include "window/practice/typing_baseline_dialog.h"
#include "window/preferences/preferences_store.h"
#include "window/statistics/statistics_window.h"
#include "window/preferences/preferences_model.h"

namespace rivek {
namespace {

// The statistics window's name among the places kept.
constexpr char kStatisticsPlace[] = "Statistics";

// An item of `menu`; `says` is what it does, for a screen reader (its
// status tip, window/main_form/screen_reader.h).
QAction* Item(QMenu* menu, const char* name, const QString& caption, const QString& says,
              Qt::Key key = Qt::Key_unknown) {
    // Every item gets an object name from `name`, so that other code can find it with findChild,
    // and a status tip; it gets a keyboard shortcut only when a key is given, since
    // Qt::Key_unknown is the default that means none.
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setStatusTip(says);
    if (key != Qt::Key_unknown) action->setShortcut(QKeySequence(key));
    return action;
}

QAction* Checkable(QMenu* menu, const char* name, const QString& caption, const QString& says,
                   Qt::Key key = Qt::Key_unknown) {
    // The same as Item, but with a tick; what the tick shows is set by ShowSwitches, not by the
    // click.
    QAction* action = Item(menu, name, caption, says, key);
    action->setCheckable(true);
    return action;
}

// A file's name as the user knows it: the home folder as "~".
QString ForTheUser(QString path) {
    // Only a path inside the home folder is shortened, e.g. home "/home/u" and
    // "/home/u/rivek/history.db" give "~/rivek/history.db". The slash after home keeps
    // "/home/u2/x" whole. An empty home or "/" would match every absolute path, so those are
    // skipped.
    const QString home = QDir::homePath();
    if (!home.isEmpty() && home != QStringLiteral("/") && path.startsWith(home + QLatin1Char('/'))) {
        path.replace(0, home.size(), QStringLiteral("~"));
    }
    return path;
}

}  // namespace

void PracticeMenu::PlaceBesideWindow(QWidget& other) const {
    // Without a screen there is no free area to fit the window into, so it stays where Qt puts it.
    const QScreen* screen = window_.screen();
    if (screen == nullptr) return;
    // The frame a window manager puts around the other window is not known
    // before it shows; it is taken to be as wide as the main window's.
    const QRect mainFrame = window_.frameGeometry();
    const QRect mainInside = window_.geometry();
    // Each margin is how far the frame reaches past the inside on that side. For example, a title
    // bar of 30 and borders of 1 give margins (1, 30, 1, 1) and a frameSize of 2 by 31.
    const QMargins frame(mainInside.left() - mainFrame.left(), mainInside.top() - mainFrame.top(),
                         mainFrame.right() - mainInside.right(), mainFrame.bottom() - mainInside.bottom());
    const QSize frameSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    // PlaceBeside works with whole frames, so the other window's size and its smallest size both
    // grow by the frame. The place it returns loses the frame again, because setGeometry takes the
    // inside.
    const QRect place = PlaceBeside(mainFrame, other.size() + frameSize, other.minimumSizeHint() + frameSize,
                                    screen->availableGeometry());
    other.setGeometry(place.marginsRemoved(frame));
}

void PracticeMenu::KeepStatisticsPlace() const {
    // A place that cannot be kept is not worth a box: the window opens
    // beside the main window next time.
    if (places_ != nullptr && statistics_) places_->SavePlace(kStatisticsPlace, statistics_->geometry());
}

bool PracticeMenu::eventFilter(QObject* watched, QEvent* event) {
    // Hide comes however the window goes: its close button, Escape or the desktop. So its place is
    // kept each time. The base filter lets the event through.
    if (watched == statistics_.data() && event->type() == QEvent::Hide) KeepStatisticsPlace();
    return QObject::eventFilter(watched, event);
}

PracticeMenu::PracticeMenu(TForm1& window, TrialController& controller, HistoryFeed& history,
                           PreferencesModel& preferences, QString historyFile, std::vector<ExampleSet> sets,
                           MaterialKinds kinds)
    : QObject(&window),
      window_(window),
      controller_(controller),
      history_(history),
      preferences_(preferences),
      historyFile_(ForTheUser(std::move(historyFile))) {
    // Between File and Help, as the last menu before Help.
    QMenuBar* bar = window_.menuBar();
    // Practice1 is a QPointer, so it reads null once the menu is deleted, and the destructor's
    // delete of it is then harmless.
    Practice1 = new QMenu(tr("Practice (&P)"), bar);
    Practice1->setObjectName(QStringLiteral("Practice1"));
    Practice1->menuAction()->setStatusTip(
        tr("What is sent and how, the statistics of your answers, and the history they come from."));
    auto* help = bar->findChild<QMenu*>(QStringLiteral("Help1"));
    // If the bar has no Help1 menu, Practice goes last instead.
    if (help != nullptr) {
        bar->insertMenu(help->menuAction(), Practice1.data());
    } else {
        bar->addMenu(Practice1.data());
    }

    HearAgain1 = Item(Practice1, "HearAgain1", tr("Hear Again (&H)"), tr("Sends the group you are copying once more."),
                      Qt::Key_F6);
    PauseAfterAnswer1 = Checkable(Practice1, "PauseAfterAnswer1", tr("Pause After Each Answer (&P)"),
                                  tr("After each answer the drill waits for Enter before it sends the next group."),
                                  Qt::Key_F9);
    // SendingMode adds its items to Practice1 as it is built. The order of these calls is
    // therefore the order of the menu's items.
    sending_ = new SendingMode(*Practice1, window_, controller_, preferences_, this);
    Practice1->addSeparator();
    Statistics1 = Item(Practice1, "Statistics1", tr("Statistics… (&S)"),
                       tr("A window of your totals, each character's errors, your confusions, your progress by day "
                          "and your speed of recognition."),
                       Qt::Key_F7);
    MeasureMyTyping1 = Item(Practice1, "MeasureMyTyping1", tr("Measure My Typing… (&T)"),
                            tr("Times how fast you type characters you see, so that the recognition times can leave "
                               "your typing out."));
    CharacterSet1 = Practice1->addMenu(tr("Character Set (&C)"));
    CharacterSet1->setObjectName(QStringLiteral("CharacterSet1"));
    CharacterSet1->menuAction()->setStatusTip(
        tr("The characters the random groups are drawn from: the letters, a Koch lesson or another set."));
    WeakCharacters1 = Checkable(Practice1, "WeakCharacters1", tr("Practise Weak Characters (&W)"),
                                tr("Sends the characters you get wrong most more often than the others."));
    // These two place their own items between Practise Weak Characters and the separator before
    // Record History.
    new ConfusionPractice(*Practice1, nullptr, controller_, history_, preferences_);
    new AdaptiveSpeedMenu(*Practice1, nullptr, controller_, preferences_);
    Practice1->addSeparator();
    RecordHistory1 = Checkable(Practice1, "RecordHistory1", tr("Record History (&R)"),
                               tr("Keeps every scored group in the history, which the statistics are made of."));
    ClearHistory1 = Item(Practice1, "ClearHistory1", tr("Clear History… (&L)"),
                         tr("Deletes every group recorded in the history, once you have said so."));

    connect(HearAgain1, &QAction::triggered, this, &PracticeMenu::HearAgain1Click);
    connect(PauseAfterAnswer1, &QAction::triggered, this, &PracticeMenu::PauseAfterAnswer1Click);
    connect(Statistics1, &QAction::triggered, this, &PracticeMenu::Statistics1Click);
    connect(MeasureMyTyping1, &QAction::triggered, this, &PracticeMenu::MeasureMyTyping1Click);
    connect(WeakCharacters1, &QAction::triggered, this, &PracticeMenu::WeakCharacters1Click);
    connect(RecordHistory1, &QAction::triggered, this, &PracticeMenu::RecordHistory1Click);
    connect(ClearHistory1, &QAction::triggered, this, &PracticeMenu::ClearHistory1Click);
    // The ticks follow the preferences, also when they change elsewhere.
    connect(Practice1, &QMenu::aboutToShow, this, &PracticeMenu::ShowSwitches);

    // The character-set menu has to exist before the material menu, which is handed a reference to
    // it.
    characterSets_ = new CharacterSetMenu(*CharacterSet1, controller_, history_, std::move(sets), window_);
    material_ = new MaterialMenu(*Practice1, window_, controller_, history_, *characterSets_, preferences_,
                                 std::move(kinds));
    // Hear Again follows the drill: off until its first group.
    connect(&window_, &TForm1::Stepped, this, &PracticeMenu::ShowSwitches);
    connect(sending_, &SendingMode::ActiveChanged, this, &PracticeMenu::ShowSwitches);
    connect(sending_, &SendingMode::SessionChanged, this, &PracticeMenu::ShowSwitches);
    connect(sending_, &SendingMode::TrialShown, this, &PracticeMenu::ShowSwitches);
    // The export draws from the material in use while the menu is there.
    window_.TakeExportMaterialFrom([material = QPointer<MaterialMenu>(material_)] {
        if (!material) return TForm1::ExportMaterial{};
        return TForm1::ExportMaterial{material->MakeForExport(), material->CurrentName()};
    });
    // The sending drills too, and they keep their trials in the history.
    sending_->RecordInto(history_);
    // Same guard as for the export: an empty MaterialInUse once the material menu is gone.
    sending_->TakeMaterialFrom([material = QPointer<MaterialMenu>(material_)] {
        if (!material) return SendingMode::MaterialInUse{};
        return SendingMode::MaterialInUse{material->MakeForExport(), material->CurrentName()};
    });
    // findChild searches the whole menu tree. If no Material1 submenu is found, singleCharacters_
    // stays null, and the destructor's delete of it does nothing.
    if (auto* materials = Practice1->findChild<QMenu*>(QStringLiteral("Material1"))) {
        singleCharacters_ = new SingleCharacterPacer(controller_, *window_.centralWidget(), *materials,
                                                     preferences_, this);
        connect(material_, &MaterialMenu::MaterialChanged, singleCharacters_, &SingleCharacterPacer::Follow);
    }
    // Sets the ticks and Hear Again's state once before the menu is first opened; from then on the
    // signals connected above keep them in line.
    ShowSwitches();
}

PracticeMenu::~PracticeMenu() {
    // The statistics window and the menu go while the controller and the
    // history they read from are still there; an open statistics window
    // keeps its place for the next run.
    if (statistics_ && statistics_->isVisible()) KeepStatisticsPlace();
    // The progress dialog goes first because its timer's lambda reads history_ through this. The
    // menu goes last, after every object that put items into it.
    delete clearingProgress_.data();
    delete statistics_.data();
    delete singleCharacters_;
    delete sending_;
    delete material_;
    delete Practice1.data();
}

// Null until Statistics… is first chosen, and null again once the window is deleted.
StatisticsWindow* PracticeMenu::Statistics() const { return statistics_.data(); }

// The ticks are copied from the preferences, never the other way round, so a click cannot leave a
// tick that disagrees with them.
void PracticeMenu::ShowSwitches() {
    const Preferences& preferences = preferences_.Current();
    PauseAfterAnswer1->setChecked(preferences.PauseAfterAnswer);
    WeakCharacters1->setChecked(preferences.WeakCharacters);
    RecordHistory1->setChecked(preferences.RecordHistory);
    // In sending mode, Echo's item.
    HearAgain1->setEnabled(sending_->Active() ? sending_->CanHearAgain() : controller_.CanHearAgain());
}

void PracticeMenu::Switch(bool Preferences::*option) {
    // From the preferences as they stand, whatever the tick showed.
    preferences_.Change(option, !(preferences_.Current().*option));
    // A click has already flipped the tick. This puts it back in line with whatever the
    // preferences now hold.
    ShowSwitches();
}

// Routed like its enabled state in ShowSwitches: to the sending drill when it is active, otherwise
// to the controller.
void PracticeMenu::HearAgain1Click() {
    if (sending_->Active()) {
        sending_->HearAgain();
    } else {
        controller_.HearAgain();
    }
}

// Each of these three switches flips one preference through Switch.
void PracticeMenu::PauseAfterAnswer1Click() { Switch(&Preferences::PauseAfterAnswer); }

void PracticeMenu::WeakCharacters1Click() { Switch(&Preferences::WeakCharacters); }

void PracticeMenu::RecordHistory1Click() { Switch(&Preferences::RecordHistory); }

void PracticeMenu::MeasureMyTyping1Click() {
    TypingBaselineDialog dialog(&window_);
    // Nothing changes unless the dialog is accepted and has a measured baseline.
    if (dialog.exec() != QDialog::Accepted || !dialog.Baseline()) return;
    // The statistics window follows the preferences: its Speed tab takes the new baseline off.
    preferences_.Change(&Preferences::TypingBaselineMs, std::clamp(*dialog.Baseline(), 1, kMaxTypingBaselineMs));
}

void PracticeMenu::Statistics1Click() {
    // The window is built on the first click only; later clicks just show it and bring it to the
    // front.
    if (!statistics_) {
        statistics_ = new StatisticsWindow(history_, controller_, preferences_, characterSets_->Sets(), historyFile_,
                                           &window_, material_->Kinds());
        // Closing this window alone does not count toward quitting the application.
        statistics_->setAttribute(Qt::WA_QuitOnClose, false);
        // Escape closes it, as it closes the dialogs.
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), statistics_);
        connect(escape, &QShortcut::activated, statistics_.data(), &QWidget::close);
        // A new character pool refreshes an open statistics window at once.
        connect(characterSets_, &CharacterSetMenu::PoolChanged, statistics_.data(), &StatisticsWindow::Refresh);
        std::optional<QRect> kept = places_ != nullptr ? places_->LoadPlace(kStatisticsPlace) : std::nullopt;
        QList<QRect> rooms;
        for (const QScreen* screen : QGuiApplication::screens()) rooms << screen->availableGeometry();
        // A kept place is used only while it still lies on a connected screen. It is never smaller
        // than the window's smallest size: a kept width of 300 with a size hint of 420 opens 420
        // wide.
        if (kept && StillOnScreen(*kept, rooms)) {
            statistics_->setGeometry(kept->x(), kept->y(), std::max(kept->width(), statistics_->minimumSizeHint().width()),
                                     std::max(kept->height(), statistics_->minimumSizeHint().height()));
        } else {
            PlaceBesideWindow(*statistics_);
        }
        // The filter goes on last, once the window is placed, so that its later Hide events keep
        // the place.
        statistics_->installEventFilter(this);
    }
    statistics_->show();
    statistics_->raise();
}

void PracticeMenu::ClearHistory1Click() {
    QMessageBox ask(QMessageBox::Warning, tr("Clear History"),
                    tr("Remove every trial from the history in %1?\n\nThe trials of every drill go, also those "
                       "recorded by another Rivek, and the statistics start again from nothing. This cannot be "
                       "undone.")
                        .arg(historyFile_),
                    QMessageBox::NoButton, &window_);
    ask.setObjectName(QStringLiteral("ClearHistoryBox"));
    QPushButton* clear = ask.addButton(tr("Clear History"), QMessageBox::DestructiveRole);
    QPushButton* keep = ask.addButton(QMessageBox::Cancel);
    // Cancel is the default, so pressing Enter keeps the history.
    ask.setDefaultButton(keep);
    ask.exec();
    // A second request while one clearing is still running is dropped. The item is also disabled
    // until ClearEnded.
    if (ask.clickedButton() != clear || clearing_) return;
    // The store clears on its own thread: the drill goes on meanwhile, and
    // a clearing that takes a while (a long history, another program
    // holding the file) shows that it is under way.
    clearing_ = true;
    ClearHistory1->setEnabled(false);
    // The progress dialog appears only if the clearing still runs after kShowClearingAfter, so a
    // quick clearing shows nothing.
    QTimer::singleShot(kShowClearingAfter, this, [this] {
        if (clearing_) ShowClearing();
    });
    QPointer<PracticeMenu> self(this);
    // The store may answer after this menu is deleted. The QPointer then reads null and the answer
    // is dropped.
    history_.Clear([self](bool cleared) {
        if (self) self->ClearEnded(cleared);
    });
}

void PracticeMenu::ShowClearing() {
    // The dialog is built once and hidden between clearings. Later clearings show the same dialog
    // again.
    if (!clearingProgress_) {
        // Not modal, and without taking the keyboard from the answer field.
        clearingProgress_ = new QProgressDialog(tr("Clearing the history in %1…").arg(historyFile_), QString(), 0, 0,
                                                &window_);
        clearingProgress_->setObjectName(QStringLiteral("ClearingHistory"));
        clearingProgress_->setWindowTitle(tr("Clear History"));
        // No cancel button: a clearing cannot be stopped once asked for.
        clearingProgress_->setCancelButton(nullptr);
        clearingProgress_->setWindowModality(Qt::NonModal);
        clearingProgress_->setAttribute(Qt::WA_ShowWithoutActivating);
        clearingProgress_->setMinimumDuration(0);
        // With autoClose and autoReset off, reaching 100 neither hides nor resets the bar. Only
        // ClearEnded hides it.
        clearingProgress_->setAutoClose(false);
        clearingProgress_->setAutoReset(false);
        // The bar follows the store's steps once it has begun.
        auto* follow = new QTimer(clearingProgress_);
        follow->setInterval(kFollowClearingEvery);
        connect(follow, &QTimer::timeout, clearingProgress_, [this] {
            const JobProgress progress = history_.Status().Progress;
            // Until the store reports a total, the bar stays a busy indicator. After that it shows
            // a share out of 100.
            if (progress.Total == 0 || !clearingProgress_) return;
            clearingProgress_->setMaximum(100);
            clearingProgress_->setValue(static_cast<int>(progress.Share(100)));
        });
        follow->start();
    }
    // A maximum of 0 turns the bar into a busy indicator again. This matters for a reused dialog,
    // which would otherwise show the last clearing's value.
    clearingProgress_->setMaximum(0);
    clearingProgress_->show();
}

void PracticeMenu::ClearEnded(bool cleared) {
    // The flag and the item are reset before anything else, so another clearing can be asked for
    // even while the warning box below is open.
    clearing_ = false;
    ClearHistory1->setEnabled(true);
    if (clearingProgress_) clearingProgress_->hide();
    // Listeners hear the result before the warning box, which waits for the user, is shown.
    emit ClearFinished(cleared);
    if (!cleared) {
        // The store's own status text says why the clearing failed.
        QMessageBox::warning(&window_, tr("Clear History"),
                             tr("The history could not be cleared. %1")
                                 .arg(HistoryStatusText(history_.Status())));
    }
}

}  // namespace rivek
