// SPDX-License-Identifier: GPL-3.0-or-later
// The sending panel, which takes the main window's lower half in Practice >
// Send With Your Key (sending_mode.h): the drill chosen (Echo, Send What
// You See, Free Sending), what to do now (the item to send, in Send What
// You See), what Rivek reads of the keying as it is keyed with the speed it
// reads, the correction as for copying (a result box with the item on line
// 1 and the colour-marked correction on line 2, and the running totals),
// the marks of the elements keyed, and the fist's score of the last trial:
// its figures in a line and the timing strips of its worst characters.
//
// It only shows: the drill is SendingMode's. It is the drill's score
// labels (ScoreLabels) and its result box the drill's ResultView.
#pragma once

#include <QString>
#include <QWidget>

#include <string_view>
#include <vector>

#include "checking/scoring.h"
#include "decoding/fist_score.h"
#include "decoding/timing_strip.h"
#include "history/sending_record.h"

class QComboBox;
class QLabel;

namespace rivek {

class ResultBox;
class TimingStripView;

// The marks of the elements keyed, drawn: a dot for a dit, a bar for a
// dah, a space between characters and a slash between words, the newest
// at the right. Drawn rather than set as a label's text, as they change
// at every element: a label's new text is measured again, shaped and laid
// out with the whole panel each time, which cost the window several times
// the sidetone's own CPU while keying. Its size does not follow its marks.
class MarksView : public QWidget {
    Q_OBJECT

public:
    explicit MarksView(QWidget* parent = nullptr);
    // The marks as text: U+00B7 a dit, U+2013 a dah, " " a letter gap,
    // " / " a word gap, U+2026 first when older marks were left out.
    void SetMarks(const QString& marks);
    const QString& Marks() const { return marks_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString marks_;
};

class SendingPanel : public QWidget, public ScoreLabels {
    Q_OBJECT

public:
    explicit SendingPanel(QWidget* parent = nullptr);

    SendingDrillMode Mode() const;
    void SetMode(SendingDrillMode mode);
    ResultBox& Result() const { return *result_; }

    // ScoreLabels: the totals, as the main window shows them.
    void SetLabelText(ScoreLabel label, std::string_view text) override;

    void ShowKeys(const QString& text);
    // What to do now; `item` (code page 932) is the item to send, shown
    // large, or empty.
    void ShowPrompt(const QString& text, std::string_view item = {});
    // What Rivek reads of the keying (code page 932), and the speed it
    // reads [PARIS chars/min], 0 before it knows.
    void ShowReading(std::string_view text, double speedParis);
    void ShowMarks(const QString& marks);
    // The last trial's fist: its figures and its worst characters' strips.
    void ShowFist(const FistScore& fist, std::vector<TimingStrip> strips);
    void ShowNote(const QString& note);

    // The strips shown, for the tests.
    TimingStripView& Strips() const { return *strips_; }

    // How many strips the panel shows.
    static constexpr std::size_t kShownStrips = 3;

signals:
    void ModeChosen(rivek::SendingDrillMode mode);

private:
    QComboBox* drill_ = nullptr;
    QLabel* keys_ = nullptr;
    QLabel* prompt_ = nullptr;
    QLabel* reading_ = nullptr;
    ResultBox* result_ = nullptr;
    QLabel* totals_[4] = {};
    MarksView* marks_ = nullptr;
    QLabel* fist_ = nullptr;
    TimingStripView* strips_ = nullptr;
    QLabel* note_ = nullptr;
};

}  // namespace rivek
