// SPDX-License-Identifier: GPL-3.0-or-later
// Small parts the dialogs build their pages from.
#pragma once

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <vector>

class QLabel;
class QWidget;

namespace rivek {

// `widget` with its object name set (the name tests and styles find it by).
template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A hint under a control: wrapped, and softer than the text where the
// palette's placeholder colour still reads at AA contrast against the
// window, in the text's own colour where it would not. Each control of
// `describes` takes the hint's text as its accessible description, so that
// a screen reader reads what the eye sees under it.
QLabel* Hint(const QString& text, QWidget* parent, std::initializer_list<QWidget*> describes = {});

// Sets a hint's text, and the description of the controls it describes.
void SetHintText(QLabel* hint, const QString& text);

// A line of a summary: plain text, wrapped, selectable to be copied.
QLabel* SummaryLine(QWidget* parent, const char* name, const QString& text);

// A length of time [ms] as minutes and seconds, "5:07" (none below 0).
QString MinutesAndSeconds(std::int64_t ms);

// A percentage as a summary shows it: one decimal, in the user's locale.
QString SummaryPercent(double percent);

// A summary's line comparing a session's share right [%] with the earlier
// sessions' of the same material (newest first; empty: none in the
// history): each of them oldest first, and whether this one is better
// than their mean, below it or the same.
QString EarlierSessionsLine(double percent, const std::vector<double>& earlierNewestFirst);

}  // namespace rivek
