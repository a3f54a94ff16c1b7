// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's own labels, explained and, for a learner who asks for
// it (Preferences > Window), shown in English. By default the window shows
// its designed texts in every locale; an explanation goes only into the
// tooltip and the accessible description, in the user's language.
#pragma once

#include <QCoreApplication>
#include <QString>

class QWidget;

namespace rivek {

class DesignedLabels {
    Q_DECLARE_TR_FUNCTIONS(DesignedLabels)

public:
    // Gives each of the window's labels that names a count, a line or a
    // field (StaticText4 to StaticText10, CheckBox1, Edit1), found under
    // `client` by name, a tooltip and an accessible description in the
    // user's language: 減点 gets "Penalty: 3 × wrong + missing".
    static void Explain(QWidget& client);

    // A designed text as the window shows it: itself unless `english`, or
    // its English words with its number or leading space as they were
    // ("誤字：3" → "Wrong: 3", "　Enter で開始" → "　Press Enter to start").
    // A text without an English form (the group number "No.1", a typed
    // answer) comes back as it is.
    static QString Shown(const QString& designed, bool english);

    // The designed text of what Shown() gave: the inverse, for any text.
    static QString Designed(const QString& shown);

    // Whether `text` is the start prompt, in either language.
    static bool IsPrompt(const QString& text);
};

}  // namespace rivek
