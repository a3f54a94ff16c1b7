// SPDX-License-Identifier: GPL-3.0-or-later
// The main window with its Practice menu, wired as the program's entry
// wires them, on Qt's offscreen platform: the real trial controller, the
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
#include "history/memory_history_store.h"
#include "support/temp_dir.h"
#include "window/main_form/form1.h"
#include "window/parts/history_feed.h"
#include "window/practice/practice_menu.h"
#include "window/preferences/preferences_store.h"
#include "window/statistics/statistics_window.h"

namespace rivek::testing {

// Plays nothing; counts the requests and keeps the last image.
class CountingSound : public SoundService {
public:
    void Play(const WaveStream& image) override {
        ++plays;
        last = image;
    }
    void Stop() override { ++stops; }
    int plays = 0;
    int stops = 0;
    WaveStream last;
};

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

// One Rivek: the history's feed, the window, the controller, the Practice
// menu. Made and torn down in the order of the program's entry. With a
// preferences' store the switches go through the window into the store, as
// in the program.
class PracticeRig {
public:
    PracticeRig(HistoryStore& store, SoundService& sound, std::function<void(const Preferences&)> change = {},
                QString historyFile = QStringLiteral("/tmp/history.sqlite3"),
                PreferencesStore* preferences = nullptr, MaterialKinds kinds = RivekMaterialKinds())
        : feed_(store) {
        form_ = std::make_unique<TForm1>();
        controller_ = std::make_unique<TrialController>(*form_, sound, feed_, [] { return 4321u; });
        // As the program's entry wires it.
        controller_->AskRecentTrialsWith([this](std::int32_t count) {
            feed_.AskLatestTrials(count, [this](const std::vector<TrialRecord>& latest) {
                controller_->TakeRecentTrials(latest);
            });
        });
        if (preferences) form_->UsePreferences(*preferences, {});
        form_->Attach(*controller_);
        if (!change && preferences) change = [this](const Preferences& p) { form_->ChangePreferences(p); };
        if (!change) change = [this](const Preferences& p) { controller_->SetPreferences(p); };
        practice_ = std::make_unique<PracticeMenu>(*form_, *controller_, feed_, std::move(change),
                                                   historyFile,
                                                   ReadExampleSets(ExampleSetsFolder()), std::move(kinds));
        form_->show();
        // On an X server without a window manager nothing else activates it.
        form_->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    }
    ~PracticeRig() {
        practice_.reset();
        form_.reset();
        controller_.reset();
    }

    TForm1& Form() { return *form_; }
    TrialController& Controller() { return *controller_; }
    PracticeMenu& Practice() { return *practice_; }
    HistoryFeed& Feed() { return feed_; }

    template <typename Widget>
    Widget* Find(const char* name) const {
        auto* widget = form_->findChild<Widget*>(QString::fromLatin1(name));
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
    HistoryFeed feed_;
    // The window goes before the controller it reports to.
    std::unique_ptr<TrialController> controller_;
    std::unique_ptr<TForm1> form_;
    std::unique_ptr<PracticeMenu> practice_;
};

}  // namespace rivek::testing
