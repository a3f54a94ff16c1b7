// SPDX-License-Identifier: GPL-3.0-or-later
// Practice > Material and Practice > Session Length, and what follows
// from them in the main window:
// - Material: a radio group of the kinds of practice material
//   (material/material_kinds.h), Random Groups first and the default. A
//   kind is made off the window's thread (a call list may take a while to
//   read) and sent from the next group on; the choice is kept in the
//   preferences, and so is the place a text stood at when Rivek closed.
//   A material that cannot be made is named with its file and why, random
//   groups standing in; a text that cannot be read (a disk not mounted)
//   keeps its choice and place for when it is back, and the message
//   offers to try again or to choose another text.
//   For a kind other than Random Groups the group-length field counts
//   items (its name reads "Items"). The menu has three sections. Kind:
//   the kinds. Options: a menu for each kind with options (the word list,
//   the QSO's style and cut numbers), or the one switch of a kind that has
//   only that (the callsigns' portable forms), named with the kind;
//   choosing one practises that kind with it, and each kind's choice is
//   kept for when it is chosen again; then what keeps to a Koch lesson.
//   Signs: the switches of the signs beyond the design's table (the
//   extended signs and prosigns, the international brackets), both off by
//   default.
// - The Koch lesson chosen under Character Set is handed to the
//   trial controller, so that the kinds that keep to lessons (Words,
//   Callsigns) draw items made of its characters. When too few items are
//   (fewer than ten), a note says so once and asks whether to keep to
//   them however few or to send items with other letters as well (Keep to
//   the Koch Lesson, a switch of the menu), and the title bar says which:
//   "Rivek - Words 100 - Koch lesson 6, 3 items only", "Rivek - Words 100 -
//   too few items for Koch lesson 6".
// - Session Length: endless (the default, as designed), a number of
//   groups or of minutes, a few offered and any other asked for. When a session is over no further group is
//   sent and its summary shows (SessionSummary); Enter starts the next.
// - The title bar names the material or the Koch lesson whenever it is not
//   the default: "Rivek - Koch lesson 5", "Rivek - Callsigns", "Rivek -
//   Words 500 - Koch lesson 5"; with the default it is "Rivek", as
//   designed. A session with an end adds how far it has come, outside the
//   designed texts: "Rivek - 7/10", "Rivek - Words 500 - 3:05/10:00".
// Session Length and the summary are defined in session_length_menu.cpp,
// the title bar, the Koch lesson's note and the messages of a material
// refused in material_messages.cpp, the rest in material_menu.cpp.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "drill/example_sets.h"
#include "drill/preferences.h"
#include "material/material_kinds.h"

class QAction;
class QActionGroup;
class QMainWindow;
class QMenu;
class QTimer;

namespace rivek {

class BackgroundQueries;
class CharacterSetMenu;
class HistoryFeed;
class SessionSummary;
class PreferencesModel;
class TrialController;

class MaterialMenu : public QObject {
    Q_OBJECT

public:
    // Adds the two menus to `practice`. Every reference must outlive this
    // object. The material kept in the preferences is made at once.
    MaterialMenu(QMenu& practice, QMainWindow& window, TrialController& controller, HistoryFeed& history,
                 CharacterSetMenu& characterSets, PreferencesModel& preferences,
                 MaterialKinds kinds = RivekMaterialKinds());
    ~MaterialMenu() override;

    // Chooses the material of `identity` (none: random groups from the
    // pool) from the next group on, and keeps the choice.
    void Choose(const std::optional<MaterialId>& identity);
    void ChooseSessionLength(const SessionLength& length);
    const MaterialKinds& Kinds() const { return kinds_; }
    // The caption the title bar shows now.
    QString Caption() const;
    // How far a session with an end has come, for the title bar: the group
    // being answered of the session's ("7/10"), or the time run of its
    // minutes ("3:05/10:00"); empty for an endless session.
    QString Progress() const;
    // The material in use by name, with the Koch lesson it keeps to ("Words
    // 500 - Koch lesson 5"); random groups by their set, as the caption.
    QString CurrentName() const;
    // The material File > Export Practice Audio draws from: a copy of the
    // one in use (Material::Copy), standing where it stands, so that the
    // drill's own goes on untouched and no file is read again on the
    // window's thread; a kind without a copy is made afresh from the
    // choice and the place reached. Made is null for random groups from
    // the pool (Problem None) or when it cannot be made (Problem says
    // why).
    MaterialMade MakeForExport() const;
    // The summary of the session just over, while it shows; else null.
    SessionSummary* Summary() const;
    // The menu item of a kind ("groups", "words"), for tests.
    QAction* KindItem(const std::string& key) const;
    // Keeps the place a material that reads on through a text has reached
    // in the preferences; runs when a session ends and as Rivek quits.
    void KeepPosition();
    // Runs the event loop until the material asked for is in use (tests).
    void WaitUntilMade();

signals:
    // A material asked for is in use (or could not be made).
    void MaterialChanged();

private:
    struct OptionEntry {
        QAction* item;
        std::string kind;
        const MaterialOption* option;  // in kinds_
    };

    void ShowChoice();
    // The options of `kind`, if any: a menu of them, or one switch.
    void AddOptions(const MaterialKind& kind);
    // The kind of `key` with the choice kept for it.
    void ChooseKind(const std::string& key);
    void ChooseOption(const MaterialKind& kind, const MaterialOption& option);
    // The choice of `kind` that its options show: the material's own while
    // it is in use, else the one kept.
    std::string ChoiceOf(const std::string& kind) const;
    void SwitchSign(bool Preferences::*sign);
    // The request the title and the lesson's note weigh the items by.
    DrawRequest LessonRequest() const;
    // With a Koch lesson of whose letters too few items of the material
    // are made, says so once and lets the learner choose to keep to them
    // or not (Preferences::LessonItemsOnly).
    void CheckLessonItems();
    // The pool changed: the lesson for the draw, and the caption.
    void PoolChanged();
    // Session Length's items, and the summary when a session is over.
    void CreateLengthMenu();
    // A number of groups or minutes of the learner's own, in a dialog.
    void AskOtherLength();
    // Session Length's ticks as the preferences stand.
    void ShowLength();
    void UpdateCaption();
    // The title bar's clock runs while a session of minutes does.
    void FollowSessionClock();
    void Make(const std::optional<MaterialId>& identity, const std::string& position);
    // The material in use from the next group on (null: random groups).
    void UseMaterial(std::unique_ptr<Material> material);
    // Says why the material of `identity` could not be made, random groups
    // standing in, and offers what may follow: another text, or, for a
    // text that could not be read, to try it again.
    void Refused(const MaterialId& identity, const MaterialMade& made);
    // A text file asked for in a dialog, chosen when one is picked.
    void ChooseTextFile();
    void SessionOver();
    void StartNextSession();

    QMainWindow& window_;
    TrialController& controller_;
    HistoryFeed& history_;
    CharacterSetMenu& characterSets_;
    PreferencesModel& preferences_;
    const MaterialKinds kinds_;
    BackgroundQueries* queries_ = nullptr;
    BackgroundQueries* summaryQueries_ = nullptr;
    QMenu* material_ = nullptr;
    QMenu* length_ = nullptr;
    QActionGroup* kindGroup_ = nullptr;
    QActionGroup* lengthGroup_ = nullptr;
    QAction* otherLength_ = nullptr;
    std::vector<std::pair<QAction*, std::string>> kindItems_;
    std::vector<std::pair<QAction*, std::string>> lengthItems_;
    std::vector<OptionEntry> optionItems_;
    QAction* extendedSigns_ = nullptr;
    QAction* internationalBrackets_ = nullptr;
    QAction* lessonItemsOnly_ = nullptr;
    // The materials and lessons whose few items have been told.
    std::set<std::string> toldFewItems_;
    QPointer<SessionSummary> summary_;
    QTimer* sessionClock_ = nullptr;
    bool making_ = false;
};

}  // namespace rivek
