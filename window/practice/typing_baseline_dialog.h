// SPDX-License-Identifier: GPL-3.0-or-later
// Practice › Measure My Typing: how long you take to type a character you
// see, with no Morse in it. The dialog shows letters one at a time and
// times the key press that answers each, from the moment the letter is on
// the screen to the key event's own time; a wrong key is not counted. The
// median of kLetters presses is the typing baseline that the statistics'
// Speed tab may take off the recognition times.
#pragma once

#include <QDialog>

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

class QLabel;
class QPushButton;

namespace rivek {

class TypingBaselineDialog : public QDialog {
    Q_OBJECT

public:
    static constexpr int kLetters = 20;

    explicit TypingBaselineDialog(QWidget* parent = nullptr);

    // The median [ms] once every letter was typed, else none.
    std::optional<std::int32_t> Baseline() const { return baseline_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowNextLetter();

    QLabel* prompt_ = nullptr;
    QLabel* letter_ = nullptr;
    QLabel* progress_ = nullptr;
    QPushButton* keep_ = nullptr;
    std::mt19937 random_;
    char shown_ = 0;
    std::int64_t shownAtUs_ = 0;
    std::vector<std::int32_t> times_;
    std::optional<std::int32_t> baseline_;
};

}  // namespace rivek
