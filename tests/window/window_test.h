// SPDX-License-Identifier: GPL-3.0-or-later
// The main window driven as a user drives it: real widgets, real key and
// mouse events, the real trial controller, a sound service that records.
// Shared by the window's tests, one file for each kind of control.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleHints>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "drill/trial_controller.h"
#include "fakes/recording_sound.h"
#include "morse/code_table.h"
#include "window/main_form/answer_field.h"
#include "window/main_form/form1.h"
#include "window/preferences/preferences_model.h"
#include "window/preferences/preferences_store.h"
#include "window/main_form/spin_field.h"
#include "window/parts/window_fonts.h"
#include "support/temp_dir.h"
#include "support/temp_home.h"

namespace rivek::testing {

// Saves a picture into the build's screenshot folder, or the folder that
// RIVEK_SCREENSHOT_DIR names in the environment (scripts/pictures takes the
// guide's pictures so), to be looked at or put in the guide, and returns
// its path.
inline QString SaveScreenshot(const QImage& image, const char* name) {
    const QString folder = qEnvironmentVariableIsEmpty("RIVEK_SCREENSHOT_DIR")
                               ? QStringLiteral(RIVEK_SCREENSHOT_DIR)
                               : qEnvironmentVariable("RIVEK_SCREENSHOT_DIR");
    std::filesystem::create_directories(folder.toStdString());
    const QString path = folder + QLatin1Char('/') + QString::fromLatin1(name) + ".png";
    EXPECT_TRUE(image.save(path)) << path.toStdString();
    std::cout << "[ screenshot ] " << path.toStdString() << '\n';
    return path;
}

// What a message box showed.
struct SeenBox {
    bool seen = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Waits, inside the box's own event loop, for the next modal message box,
// notes what it shows and presses its first button.
inline void CloseNextMessageBox(SeenBox& seen, int triesLeft = 300) {
    QTimer::singleShot(10, [&seen, triesLeft] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            if (triesLeft > 0) CloseNextMessageBox(seen, triesLeft - 1);
            return;
        }
        seen.seen = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        box->buttons().front()->click();
    });
}

// Closes every message box that opens while it lives, noting its text, so
// that a box nobody expected neither blocks a test nor goes unseen.
class BoxCloser {
public:
    BoxCloser() {
        timer_.callOnTimeout([this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts.push_back(box->text());
                box->buttons().front()->click();
            }
        });
        timer_.start(10);
    }
    QStringList texts;

private:
    QTimer timer_;
};

// While it lives, runs `act` once on the first modal dialog of the type
// Dialog that opens, inside the dialog's own event loop; a dialog that
// `act` leaves open is then cancelled, so that a failing test never hangs
// in it. Nothing is left waiting once it is gone.
template <typename Dialog>
class OnModal {
public:
    explicit OnModal(std::function<void(Dialog&)> act) : act_(std::move(act)) {
        timer_.callOnTimeout([this] { Poll(); });
        timer_.start(10);
    }
    bool Ran() const { return ran_; }

private:
    void Poll() {
        QPointer<Dialog> dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || ran_) return;
        ran_ = true;
        timer_.stop();
        act_(*dialog);
        if (dialog && dialog->isVisible()) dialog->reject();
    }

    std::function<void(Dialog&)> act_;
    QTimer timer_;
    bool ran_ = false;
};

// Notes what a message box shows and presses `answer` (by default its
// first button).
inline void Note(QMessageBox& box, SeenBox& seen, QMessageBox::StandardButton answer = QMessageBox::NoButton) {
    seen.seen = true;
    seen.title = box.windowTitle();
    seen.text = box.text();
    seen.icon = box.icon();
    seen.buttons = box.standardButtons();
    (answer == QMessageBox::NoButton ? box.buttons().front() : box.button(answer))->click();
}

// Counts the Return and Enter key presses that reach a widget.
class EnterWatcher : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) ++enters;
        }
        return false;
    }
    int enters = 0;
};

inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }

inline std::string ReadFile(const QString& name) {
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) return "<missing>";
    return file.readAll().toStdString();
}

inline void WriteFile(const QString& name, const std::string& bytes) {
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

class WindowTest : public ::testing::Test {
protected:
    void TearDown() override {
        form_.reset();
        controller_.reset();
    }

    // Start-up as the program does it: window, controller, preferences,
    // FormCreate, show.
    void Open() {
        form_ = std::make_unique<TForm1>();
        controller_ = std::make_unique<TrialController>(*form_, sound_, [] { return 12345u; });
        model_ = std::make_unique<PreferencesModel>(&preferences_);
        form_->UsePreferences(*model_, [this](int percent) { volumes_.push_back(percent); });
        form_->Attach(*controller_);
        for (SpinField* field : form_->findChildren<SpinField*>()) {
            field->SetBeep([this] { ++beeps_; });
        }
        form_->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    }

    template <typename Widget>
    Widget* Find(const char* name) const {
        auto* widget = form_->findChild<Widget*>(QString::fromLatin1(name));
        if (widget == nullptr) ADD_FAILURE() << "no control " << name;
        return widget;
    }

    // Gives the window back its activation, as the desktop does when a
    // dialog over it has gone.
    // (A window shown over it, even hidden, still counts the main window as
    // active; so the test waits for the main window itself.)
    void Reactivate() {
        form_->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == form_.get(); }));
    }

    QWidget* Focused() const { return QApplication::focusWidget(); }
    QString FocusedName() const { return Focused() ? Focused()->objectName() : QString(); }

    // Moves the focus with a click, as the user does.
    void ClickInto(QWidget* widget) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(widget->width() / 2, widget->height() / 2));
        ASSERT_EQ(Focused(), widget) << widget->objectName().toStdString();
    }

    // Replaces a field's text by typing, as the user does.
    void TypeOver(QWidget* widget, const QString& text) {
        ClickInto(widget);
        QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(widget, Qt::Key_Backspace);
        QTest::keyClicks(widget, text);
    }

    void PressEnter(QWidget* widget) { QTest::keyClick(widget, Qt::Key_Return); }

    QString Text(const char* spinName) const {
        return Find<SpinField>(spinName)->findChild<QLineEdit*>()->text();
    }
    void SetRawText(const char* spinName, const QString& text) {
        Find<SpinField>(spinName)->findChild<QLineEdit*>()->setText(text);
    }

    TempWorkingDir workDir_;
    // The preferences live in a home of the test's own.
    TempHome home_;
    PreferencesStore preferences_;
    std::unique_ptr<PreferencesModel> model_;  // over preferences_, made in Open()
    std::vector<int> volumes_;  // what reached the sound service's volume
    RecordingSound sound_;
    int beeps_ = 0;
    // The window goes before the controller it reports to.
    std::unique_ptr<TrialController> controller_;
    std::unique_ptr<TForm1> form_;
};

}  // namespace rivek::testing
