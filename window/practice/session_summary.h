// SPDX-License-Identifier: GPL-3.0-or-later
// The summary shown when a session with an end is over (Practice > Session
// Length): the share of characters right, the whole items copied (for
// material other than random groups), the worst characters, what a text
// had that was not sent (LeftOutText), the session
// beside the last sessions of the same material, and the next Koch lesson
// when it is offered. Enter (the default button) starts the next session;
// Escape closes the summary and leaves the drill where it is.
//
// Not modal: the main window stays usable. What the history says comes
// later than the session's own numbers (ShowEarlierSessions, ShowKoch).
#pragma once

#include <QDialog>
#include <QString>

#include <cstdint>
#include <vector>

#include "history/history_store.h"
#include "material/left_out.h"

class QDialogButtonBox;
class QLabel;
class QPushButton;

namespace rivek {

class SessionSummary : public QDialog {
    Q_OBJECT

public:
    struct Session {
        QString material;        // the material's name for the user
        HistorySummary summary;  // SessionTally::Summary
        std::int64_t lengthMs = 0;
        // What the material left out of the session's groups
        // (SessionTally::LeftOut): a text's signs that Morse code lacks.
        std::vector<LeftOutCount> leftOut;
    };

    explicit SessionSummary(const Session& session, QWidget* parent = nullptr);

    // The sessions of the same material before this one, newest first
    // (HistoryStore::RecentDrills).
    void ShowEarlierSessions(const std::vector<DrillTotals>& earlier);
    // The Koch lesson offered after this session, 0 for none.
    void ShowKoch(std::int32_t offeredLesson);

    // The texts shown, for tests and screen readers.
    QString Text() const;

signals:
    void NextSessionRequested();
    void LessonRequested(std::int32_t lesson);

private:
    double percent_ = 0;
    QLabel* earlier_ = nullptr;
    QLabel* koch_ = nullptr;
    QPushButton* lesson_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
    std::int32_t offeredLesson_ = 0;
};

// The characters a material left out, as a line of the summary: by reason,
// each with its count, the most often first; empty when none was.
QString LeftOutText(const std::vector<LeftOutCount>& leftOut);

// The characters of a summary worth naming: those not always right, worst
// first, at most `count`.
std::vector<CharacterStats> WorstCharacters(const HistorySummary& summary, std::size_t count);

}  // namespace rivek
