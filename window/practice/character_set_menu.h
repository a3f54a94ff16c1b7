// SPDX-License-Identifier: GPL-3.0-or-later
// Practice > Character Set: "Letters A-Z (default)", the design's pool,
// then the character sets shipped with Rivek, by name, the Koch lessons in
// a menu of their own. Choosing one writes it as
// "Rivek.dat" in the working folder (a set of the user's own kept as
// "Rivek.dat.bak" first) and the next group draws from it. The set the
// pool comes from is ticked. In a Koch lesson, once the history shows 90
// right of the last 100 characters, the next lesson's item is marked as
// offered; Rivek never switches by itself.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "drill/example_sets.h"
#include "window/parts/material_names.h"  // kLettersPool

class QAction;
class QMenu;
class QWidget;

namespace rivek {

class BackgroundQueries;
class HistoryFeed;
class TrialController;

class CharacterSetMenu : public QObject {
    Q_OBJECT

public:
    // Fills `menu` with the sets. The controller, the history and the
    // dialog parent must outlive this object.
    CharacterSetMenu(QMenu& menu, TrialController& controller, HistoryFeed& history, std::vector<ExampleSet> sets,
                     QWidget& dialogParent);

    // The sets of the menu: the letters A to Z ("letters") first, then the
    // shipped ones.
    const std::vector<ExampleSet>& Sets() const { return sets_; }
    // Writes the set as "Rivek.dat" and reads the pool again; a failure is
    // told in a box and changes nothing. Returns whether it was written.
    bool Choose(const ExampleSet& set);
    // The Koch lesson offered now, 0 for none.
    std::int32_t OfferedLesson() const { return offered_; }
    // The menu item of a set, for tests.
    QAction* Item(std::string_view name) const;
    // Asks the history how the current lesson stands, off the window's
    // thread; the mark follows.
    void AskKoch();
    BackgroundQueries& Queries() { return *queries_; }

signals:
    // The pool was read again from a set just written.
    void PoolChanged();
    // The lesson offered has changed.
    void OfferChanged(std::int32_t lesson);

private:
    void Mark();
    // The menu of ten lessons that holds `lesson`, of lessons up to
    // `lastLesson`, made when it is first asked for.
    QMenu* LessonsMenu(std::int32_t lesson, std::int32_t lastLesson);

    QMenu& menu_;
    TrialController& controller_;
    HistoryFeed& history_;
    std::vector<ExampleSet> sets_;
    QWidget& dialogParent_;
    BackgroundQueries* queries_ = nullptr;
    QMenu* lessons_ = nullptr;
    // The lessons in menus of ten, the first ten first.
    std::vector<QMenu*> lessonTens_;
    std::vector<std::pair<QAction*, std::size_t>> items_;  // item, index in sets_
    std::int32_t offered_ = 0;
};

}  // namespace rivek
