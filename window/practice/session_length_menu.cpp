// SPDX-License-Identifier: GPL-3.0-or-later
// Practice > Session Length, MaterialMenu's second menu (material_menu.h):
// its lengths, one of the learner's own asked for in a dialog, and the
// summary that shows when a session is over.
#include "window/practice/material_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QSpinBox>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "drill/session.h"
#include "drill/trial_controller.h"
#include "history/koch.h"
#include "history/material_id.h"
#include "window/parts/access_keys.h"
#include "window/parts/background_queries.h"
#include "window/parts/history_feed.h"
#include "window/parts/material_names.h"
#include "window/practice/character_set_menu.h"
#include "window/practice/session_summary.h"
#include "window/preferences/preferences_model.h"

namespace rivek {
namespace {

QString LengthText(const SessionLength& length) {
    switch (length.Kind) {
    // Endless breaks out of the switch to the last return, and so would any other Kind.
    case SessionKind::Endless: break;
    case SessionKind::Groups:
        return length.Count == 1 ? MaterialMenu::tr("1 Group") : MaterialMenu::tr("%1 Groups").arg(length.Count);
    case SessionKind::Minutes:
        return length.Count == 1 ? MaterialMenu::tr("1 Minute") : MaterialMenu::tr("%1 Minutes").arg(length.Count);
    }
    return MaterialMenu::tr("Endless (&E)");
}

// What a length's item does, for a screen reader (its status tip).
QString LengthDescription(const SessionLength& length) {
    switch (length.Kind) {
    case SessionKind::Endless: break;
    case SessionKind::Groups:
        return MaterialMenu::tr("The session ends after %1 groups, with a summary of it.").arg(length.Count);
    case SessionKind::Minutes:
        return MaterialMenu::tr("The session ends after %1 minutes, with a summary of it.").arg(length.Count);
    }
    return MaterialMenu::tr("The drill goes on until you stop it, with no summary.");
}

// The sessions a summary compares with. After the texts above: lupdate's
// parser, meeting a constant of a type qualified by its namespace, filed
// the next MaterialMenu::tr under a context the menu never looks up, and
// its items stayed in English under Japanese.
constexpr std::int32_t kEarlierSessions = 5;

}  // namespace

// The items are Endless, 10/25/50 groups, then 5/10/15 minutes. lengthItems_.size() is 4 exactly
// when the first Minutes length comes (Endless plus three Groups), so one separator goes before
// the minutes and another right after Endless.
void MaterialMenu::CreateLengthMenu() {
    lengthGroup_ = new QActionGroup(this);
    const SessionLength lengths[] = {{},
                                     {SessionKind::Groups, 10},
                                     {SessionKind::Groups, 25},
                                     {SessionKind::Groups, 50},
                                     {SessionKind::Minutes, 5},
                                     {SessionKind::Minutes, 10},
                                     {SessionKind::Minutes, 15}};
    for (const SessionLength& length : lengths) {
        if (length.Kind == SessionKind::Minutes && lengthItems_.size() == 4) length_->addSeparator();
        QAction* item = length_->addAction(LengthText(length));
        item->setObjectName(QString::fromStdString("Session_" + length.Text()));
        item->setCheckable(true);
        item->setStatusTip(LengthDescription(length));
        // The lengths after Endless are numbered in order.
        SetAccessKeySource(*item, QString::number(lengthItems_.size()));
        lengthGroup_->addAction(item);
        // ShowLength compares the stored Text() against the current preference to find which item
        // to check.
        lengthItems_.emplace_back(item, length.Text());
        if (length.Kind == SessionKind::Endless) length_->addSeparator();
        connect(item, &QAction::triggered, this, [this, length] { ChooseSessionLength(length); });
    }
    length_->addSeparator();
    // Other Length is in the same exclusive group, so checking it unchecks the preset items.
    otherLength_ = length_->addAction(tr("Other Length… (&O)"));
    otherLength_->setObjectName(QStringLiteral("Session_other"));
    otherLength_->setCheckable(true);
    otherLength_->setStatusTip(tr("A number of groups or minutes of your own."));
    lengthGroup_->addAction(otherLength_);
    connect(otherLength_, &QAction::triggered, this, &MaterialMenu::AskOtherLength);

    // The call is posted with singleShot(0), so SessionOver runs after the Enter handling that
    // ended the session has returned.
    controller_.OnSessionOver([this] {
        // Not inside the Enter that ended it.
        QTimer::singleShot(0, this, &MaterialMenu::SessionOver);
    });
}

void MaterialMenu::ChooseSessionLength(const SessionLength& length) {
    // The length is clamped by LimitedToRange before it is stored, then the check marks and the
    // caption follow it.
    preferences_.Change(&Preferences::Session, LimitedToRange(length));
    ShowChoice();
    UpdateCaption();
}

void MaterialMenu::AskOtherLength() {
    // The dialog lives on the stack, and exec() blocks until it is answered.
    QDialog dialog(&window_);
    dialog.setObjectName(QStringLiteral("OtherLengthDialog"));
    dialog.setWindowTitle(tr("Session Length"));
    auto* layout = new QFormLayout(&dialog);
    auto* count = new QSpinBox(&dialog);
    count->setObjectName(QStringLiteral("LengthCount"));
    auto* unit = new QComboBox(&dialog);
    unit->setObjectName(QStringLiteral("LengthUnit"));
    unit->addItem(tr("groups"), static_cast<int>(SessionKind::Groups));
    unit->addItem(tr("minutes"), static_cast<int>(SessionKind::Minutes));
    const SessionLength current = preferences_.Current().Session;
    // The spin box's range follows the unit. It is connected before setCurrentIndex and also
    // called directly, because index 0 may not change and so would emit nothing. It runs before
    // setValue, so the value is clamped to this unit's range and not the spin box's default one.
    const auto limit = [count, unit] {
        count->setRange(1, unit->currentData().toInt() == static_cast<int>(SessionKind::Minutes) ? kMaxSessionMinutes
                                                                                                : kMaxSessionGroups);
    };
    connect(unit, &QComboBox::currentIndexChanged, &dialog, limit);
    unit->setCurrentIndex(current.Kind == SessionKind::Minutes ? 1 : 0);
    limit();
    // From Endless the count is preset to 20; otherwise it is the current count.
    count->setValue(current.Kind == SessionKind::Endless ? 20 : current.Count);
    auto* row = new QHBoxLayout;
    row->addWidget(count);
    row->addWidget(unit);
    auto* name = new QLabel(tr("&End after:"), &dialog);
    name->setBuddy(count);
    layout->addRow(name, row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addRow(buttons);
    if (dialog.exec() == QDialog::Accepted) {
        ChooseSessionLength({static_cast<SessionKind>(unit->currentData().toInt()), count->value()});
    }
    // This runs on Cancel too: clicking Other Length checked its item, and ShowChoice puts the
    // marks back as the preference says.
    ShowChoice();
}

void MaterialMenu::ShowLength() {
    const SessionLength& current = preferences_.Current().Session;
    const std::string length = current.Text();
    bool preset = false;
    for (const auto& [item, text] : lengthItems_) {
        item->setChecked(text == length);
        // preset becomes true if any item's text matches the current length.
        preset = preset || text == length;
    }
    // A length of the learner's own is named on the item that chose it.
    otherLength_->setChecked(!preset);
    otherLength_->setText(preset ? tr("Other Length… (&O)") : tr("Other Length: %1… (&O)").arg(LengthText(current)));
}

SessionSummary* MaterialMenu::Summary() const { return summary_.data(); }

void MaterialMenu::SessionOver() {
    // When the controller says the session is not over, this returns and shows no summary.
    if (!controller_.SessionOver()) return;
    FollowSessionClock();
    KeepPosition();
    // An earlier summary still open is deleted. With WA_DeleteOnClose the QPointer becomes null on
    // its own once the dialog is closed.
    delete summary_.data();
    const std::string material = controller_.CurrentMaterial().Id().Text();
    SessionSummary::Session session;
    session.material = MaterialName(controller_.CurrentMaterial().Id(), characterSets_.Sets(), kinds_);
    session.summary = controller_.Session().Summary();
    session.lengthMs = controller_.Session().LengthMs();
    session.leftOut = controller_.Session().LeftOut();
    summary_ = new SessionSummary(session, &window_);
    summary_->setAttribute(Qt::WA_DeleteOnClose);
    connect(summary_.data(), &SessionSummary::NextSessionRequested, this, &MaterialMenu::StartNextSession);
    connect(summary_.data(), &SessionSummary::LessonRequested, this, [this](std::int32_t lesson) {
        // The first set whose Koch lesson matches and which Choose accepts is taken. The next
        // session starts even when none matched.
        for (const ExampleSet& set : characterSets_.Sets()) {
            if (KochLessonOf(set.Name) == lesson && characterSets_.Choose(set)) break;
        }
        StartNextSession();
    });
    summary_->show();
    // The summary is shown, raised and activated.
    summary_->raise();
    summary_->activateWindow();

    // The history has the session's trials by the time it is asked.
    HistoryStore& history = history_;
    const std::int64_t drill = controller_.DrillId();
    // A Koch lesson is looked up only for random-groups material; for anything else it is empty.
    const KochLessonFound lesson = material.starts_with(RandomGroupsId("").Text())
                                       ? FindKochLesson(characterSets_.Sets(), controller_.PoolText())
                                       : KochLessonFound{};
    // The reply checks this QPointer, so a summary closed meanwhile is left alone.
    QPointer<SessionSummary> summary = summary_;
    // The outer function reads the history, which is captured by reference, and returns the inner
    // one. The inner one captures only copies and first checks that the dialog still exists.
    summaryQueries_->Ask([&history, material, drill, lesson, summary]() -> std::function<void()> {
        const std::vector<DrillTotals> earlier = history.RecentDrills(material, kEarlierSessions, drill);
        // The next lesson is offered only when one is shipped and OfferNextLesson agrees from the
        // material's Koch record. Otherwise ShowKoch receives 0.
        const bool offer = lesson.NextShipped && OfferNextLesson(history.Koch(material));
        return [summary, earlier, offer, lesson] {
            if (!summary) return;
            summary->ShowEarlierSessions(earlier);
            summary->ShowKoch(offer ? lesson.Lesson + 1 : 0);
        };
    });
}

void MaterialMenu::StartNextSession() {
    // The main window is activated after the summary closes so it takes the keyboard again. The
    // caption and session clock are then updated for the new session.
    if (summary_) summary_->close();
    window_.activateWindow();
    controller_.StartNextSession();
    UpdateCaption();
    FollowSessionClock();
}

}  // namespace rivek
