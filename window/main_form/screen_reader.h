// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader (Orca, through AT-SPI) needs of Rivek's windows
// beyond what Qt gives by itself: names and descriptions in the user's
// language for controls whose visible text is a designed Japanese caption,
// a number or nothing, a description for every menu item, and a way to say a trial's result without moving
// the keyboard's focus from the answer field.
//
// The result is said by a ResultAnnouncer: a widget of no size in the main
// window (so the window looks as designed) whose accessible object is a
// notification (AT-SPI role "notification") named by the text to say. Each
// Announce() renames it and shows it anew, so that AT-SPI reports its
// name's change and "object:state-changed:showing"; Orca speaks a
// notification as it is shown, wherever the focus is.
#pragma once

#include <QString>
#include <QWidget>

namespace rivek {

class ResultAnnouncer : public QWidget {
    Q_OBJECT

public:
    explicit ResultAnnouncer(QWidget* parent = nullptr);

    // Says `text` once: the accessible name becomes it and the object is
    // shown again. An empty text changes nothing.
    void Announce(const QString& text);
    // What was said last.
    const QString& Text() const { return text_; }

private:
    QString text_;
};

// Names and describes the main window's controls, found by their object
// names (SpinEdit1..3, Button1, CheckBox1, Edit1, RichEdit1), in the
// user's language. Changes nothing that is drawn.
void NameMainWindowControls(QWidget& form);

// Lets Qt make the accessible objects of Rivek's own widgets (the
// ResultAnnouncer's notification) and of every menu item, whose
// description is its action's status tip (Qt's own menu items have none).
// Each menu item's status tip therefore says, in the user's language, what
// the item does. The first ResultAnnouncer calls it; a second call does
// nothing.
void InstallAccessibleObjects();

}  // namespace rivek
