// SPDX-License-Identifier: GPL-3.0-or-later
// The main window with its Practice menu, wired by the program's own
// wiring, on Qt's offscreen platform: the real trial controller, the
// history behind the window's feed (in memory, or a real SQLite file in a
// temporary folder), the shipped character sets as the build installs
// them, and a sound service that records or a real one.
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drill/example_sets.h"
#include "drill/trial_controller.h"
#include "fakes/null_sound.h"
#include "fakes/recording_sound.h"
#include "history/memory_history_store.h"
#include "support/temp_dir.h"
#include "window/app/program.h"
#include "window/main_form/form1.h"
#include "window/parts/history_feed.h"
#include "window/practice/practice_menu.h"
#include "window/preferences/preferences_store.h"
#include "window/statistics/statistics_window.h"

namespace rivek::testing {

// Presses a button of the next modal message box, chosen by `choose`, once
// it has opened in its own event loop; notes its text.
inline void AnswerNextBox(QString& text, std::function<QAbstractButton*(QMessageBox&)> choose,
                          int triesLeft = 300) {
    QTimer::singleShot(10, [&text, choose, triesLeft] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            if (triesLeft > 0) AnswerNextBox(text, choose, triesLeft - 1);
            return;
        }
        text = box->text();
        choose(*box)->click();
    });
}

// One Rivek, made by the program's own wiring (Program): the history's
// feed, the window, the controller, the Practice menu, a fixed seed. With a
// preferences' store the switches go through the preferences' model into
// the store, as in the program; without one they last for the test.
class PracticeRig {
public:
    PracticeRig(HistoryStore& store, SoundService& sound, QString historyFile = QStringLiteral("/tmp/history.sqlite3"),
                PreferencesStore* preferences = nullptr, MaterialKinds kinds = RivekMaterialKinds(),
                KeySoundMaker keySound = {}, KeyListenerMaker keyListener = {})
        : program_(sound, store,
                   {.preferences = preferences,
                    .setVolume = {},
                    .historyFile = std::move(historyFile),
                    .sets = ReadExampleSets(ExampleSetsFolder()),
                    .kinds = std::move(kinds),
                    .keySound = std::move(keySound),
                    .keyListener = std::move(keyListener),
                    .soundSources = {},
                    .seedClock = [] { return 4321u; }}) {
        program_.Form().show();
        // On an X server without a window manager nothing else activates it.
        program_.Form().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&program_.Form()));
    }

    TForm1& Form() { return program_.Form(); }
    TrialController& Controller() { return program_.Controller(); }
    PreferencesModel& Model() { return program_.Model(); }
    PracticeMenu& Practice() { return program_.Practice(); }
    HistoryFeed& Feed() { return program_.Feed(); }
    ContestDrills& Contest() { return program_.Contest(); }

    template <typename Widget>
    Widget* Find(const char* name) const {
        auto* widget = program_.Form().findChild<Widget*>(QString::fromLatin1(name));
        if (widget == nullptr) ADD_FAILURE() << "no " << name;
        return widget;
    }
    QLineEdit* Edit() const { return Find<QLineEdit>("Edit1"); }
    QString Label(const char* name) const { return Find<QLabel>(name)->text(); }
    QString Result() const { return Find<QTextEdit>("RichEdit1")->toPlainText(); }

    void Type(const std::string& cp932) {
        QTest::keyClicks(Edit(), QString::fromStdString(cp932));
    }
    void Key(Qt::Key key) { QTest::keyClick(Edit(), key); }
    void Enter() { Key(Qt::Key_Return); }
    // The answer typed, then Enter.
    void Answer(const std::string& text) {
        Type(text);
        Enter();
    }

private:
    Program program_;
};

}  // namespace rivek::testing
