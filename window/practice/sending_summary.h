// SPDX-License-Identifier: GPL-3.0-or-later
// The summary shown when a session of sending with an end is over, as for
// copying (session_summary.h): the trials and their time, the share of
// characters read right and the totals, the fist over the session (its
// figures and the timing strips of its worst characters), and the
// characters most often mis-sent with what they were read as, and the
// share read as sent beside the earlier sessions of the same material (as
// the copying summary compares them; what the history says comes later,
// ShowEarlierSessions). Enter (the default button) starts the next
// session; Escape closes it. Not modal.
#pragma once

#include <QDialog>
#include <QString>

#include <vector>

class QLabel;

#include "decoding/timing_strip.h"
#include "drill/sending_drill.h"

namespace rivek {

class SendingSummaryDialog : public QDialog {
    Q_OBJECT

public:
    // `material` names the items' material for the user; `strips` are the
    // session's worst characters.
    SendingSummaryDialog(const SendingSummary& summary, const QString& material, std::vector<TimingStrip> strips,
                         QWidget* parent = nullptr);

    // The share read as sent [%] of the earlier sessions of the same
    // material with items (newest first); shown only when this session had
    // items to send back.
    void ShowEarlierSessions(const std::vector<double>& earlierNewestFirst);

    // The texts shown, for tests and screen readers.
    QString Text() const;

signals:
    void NextSessionRequested();

private:
    double percent_ = 0;
    QLabel* earlier_ = nullptr;
};

}  // namespace rivek
