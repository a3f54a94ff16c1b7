// SPDX-License-Identifier: GPL-3.0-or-later
// The "Contest" page of File > Preferences: the drills against the clock
// (contest/contest_settings.h). The Callsign Ladder's speed step; the
// pile-up's station: your call, the contest's style with your own part of
// its exchange (your CQ zone, or your prefecture and power), cut numbers,
// how many stations call at once, and how long a run lasts.
#pragma once

#include <QWidget>

#include "contest/contest_settings.h"
#include "window/preferences/row_fields.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace rivek {

class ContestPage : public QWidget {
    Q_OBJECT

public:
    explicit ContestPage(QWidget* parent = nullptr);

    // Shows `settings`, limited to their ranges.
    void Show(const ContestSettings& settings);
    // The settings as the fields show them now; a call field that holds no
    // call leaves the call empty.
    ContestSettings Settings() const;
    // The field of your call, to put the keyboard there.
    QLineEdit* CallField() const { return call_; }

private:
    void ShowStyle();
    void ShowCallHint();

    // A field for each row (contest/contest_settings.h) but the call's.
    RowFields<ContestSettings> fields_;
    QLineEdit* call_ = nullptr;
    QLabel* callHint_ = nullptr;
    QComboBox* style_ = nullptr;
    // Each on while the contest's exchange has it.
    QWidget* zone_ = nullptr;
    QWidget* prefecture_ = nullptr;
    QWidget* power_ = nullptr;
};

}  // namespace rivek
