// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/practice/character_set_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMessageBox>

#include <algorithm>
#include <string>

#include "drill/trial_controller.h"
#include "history/koch.h"
#include "history/material_id.h"
#include "platform/shift_jis.h"
#include "window/parts/access_keys.h"
#include "window/parts/background_queries.h"
#include "window/parts/file_messages.h"
#include "window/parts/history_feed.h"
#include "window/parts/material_names.h"

namespace rivek {
namespace {

constexpr int kCharactersNamed = 16;
// After the item of the lesson the Koch rule offers.
QString OfferedMark() { return CharacterSetMenu::tr("   ◀ offered"); }

QString Characters(const std::string& cp932) {
    QString text = QString::fromUtf8(Cp932ToUtf8(cp932));
    if (text.size() > kCharactersNamed) text = text.left(kCharactersNamed - 1) + QStringLiteral("…");
    return text;
}

// The text of a set's item: a lesson names what it adds, another set its
// characters.
// Marks `item` as the lesson offered, or the menu that holds it, or not.
void MarkIf(QAction& item, bool offered) {
    // After the caption, and after its access key, wherever that stands.
    const QString mark = OfferedMark();
    QString text = item.text();
    text.remove(mark);
    if (offered) text += mark;
    if (text != item.text()) item.setText(text);
}

QString ItemText(const ExampleSet& set, const ExampleSet* lessonBefore) {
    const std::int32_t lesson = KochLessonOf(set.Name);
    if (lesson == 0) return CharacterSetMenu::tr("%1: %2").arg(SetTitle(set.Name), Characters(set.Pool));
    if (lessonBefore != nullptr && set.Pool.starts_with(lessonBefore->Pool) && set.Pool.size() > lessonBefore->Pool.size()) {
        return CharacterSetMenu::tr("Lesson %1: adds %2")
            .arg(lesson)
            .arg(Characters(set.Pool.substr(lessonBefore->Pool.size())));
    }
    QStringList each;
    for (const QChar c : QString::fromUtf8(Cp932ToUtf8(set.Pool))) each << QString(c);
    return CharacterSetMenu::tr("Lesson %1: %2").arg(lesson).arg(each.join(QLatin1Char(' ')));
}

// What a set's item does, for a screen reader: every character it draws
// from, which the item's own text may shorten.
QString ItemDescription(const ExampleSet& set) {
    const QString characters = QString::fromUtf8(Cp932ToUtf8(set.Pool));
    if (const std::int32_t lesson = KochLessonOf(set.Name)) {
        return CharacterSetMenu::tr("Random groups of Koch lesson %1's %2 characters: %3")
            .arg(lesson)
            .arg(characters.size())
            .arg(characters);
    }
    return CharacterSetMenu::tr("Random groups of the %1 characters of %2: %3")
        .arg(characters.size())
        .arg(SetTitle(set.Name), characters);
}

}  // namespace

CharacterSetMenu::CharacterSetMenu(QMenu& menu, TrialController& controller, HistoryFeed& history,
                                   std::vector<ExampleSet> sets, QWidget& dialogParent)
    : QObject(&menu),
      menu_(menu),
      controller_(controller),
      history_(history),
      sets_(std::move(sets)),
      dialogParent_(dialogParent),
      queries_(new BackgroundQueries(this)) {
    if (sets_.empty()) {
        QAction* none = menu_.addAction(tr("(the character sets are not installed)"));
        none->setEnabled(false);
        none->setStatusTip(tr("This installation of Rivek lacks its character sets; the letters A-Z remain."));
    }
    // The way back to the design's pool: the same draw as without a
    // "Rivek.dat", and a learner's own file kept as a backup first.
    sets_.insert(sets_.begin(), ExampleSet{"letters", std::string(kLettersPool) + "\r\n", std::string(kLettersPool)});
    // One set at a time: radio buttons, none ticked for a set of the
    // learner's own.
    auto* oneOf = new QActionGroup(this);
    oneOf->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    QAction* letters = menu_.addAction(tr("Letters A-Z (default) (&L)"));
    letters->setObjectName(QStringLiteral("Set_letters"));
    letters->setCheckable(true);
    oneOf->addAction(letters);
    letters->setStatusTip(tr("Random groups of the letters A to Z, as Rivek draws them without a Rivek.dat."));
    connect(letters, &QAction::triggered, this, [this] {
        Choose(sets_[0]);
        Mark();
    });
    items_.emplace_back(letters, 0);
    menu_.addSeparator();
    // The Koch lessons first, in a menu of their own, then the other sets.
    const bool anyLesson = std::any_of(sets_.begin(), sets_.end(),
                                       [](const ExampleSet& set) { return KochLessonOf(set.Name) > 0; });
    if (anyLesson) {
        lessons_ = menu_.addMenu(tr("Koch Lessons (&K)"));
        lessons_->setObjectName(QStringLiteral("KochLessons1"));
        lessons_->menuAction()->setStatusTip(
            tr("The lessons of the Koch method: each adds a character or two to the lesson before."));
        menu_.addSeparator();
    }
    std::int32_t lastLesson = 0;
    for (const ExampleSet& set : sets_) lastLesson = std::max(lastLesson, KochLessonOf(set.Name));
    const ExampleSet* lessonBefore = nullptr;
    for (std::size_t k = 1; k < sets_.size(); ++k) {
        const ExampleSet& set = sets_[k];
        const std::int32_t number = KochLessonOf(set.Name);
        const bool lesson = number > 0;
        QMenu* into = lesson ? LessonsMenu(number, lastLesson) : &menu_;
        QAction* item = into->addAction(ItemText(set, lesson ? lessonBefore : nullptr));
        item->setObjectName(QString::fromStdString("Set_" + set.Name));
        // A lesson's key is its last digit; another set's comes from its
        // name.
        SetAccessKeySource(*item, lesson ? QString::number(number % 10) : QString::fromStdString(set.Name));
        item->setCheckable(true);
        oneOf->addAction(item);
        item->setStatusTip(ItemDescription(set));
        connect(item, &QAction::triggered, this, [this, k] {
            Choose(sets_[k]);
            Mark();
        });
        items_.emplace_back(item, k);
        if (lesson) lessonBefore = &set;
    }
    connect(&menu_, &QMenu::aboutToShow, this, &CharacterSetMenu::Mark);
    connect(&history_, &HistoryFeed::Changed, this, &CharacterSetMenu::AskKoch);
    connect(this, &CharacterSetMenu::PoolChanged, this, &CharacterSetMenu::AskKoch);
    Mark();
    AskKoch();
}

QAction* CharacterSetMenu::Item(std::string_view name) const {
    for (const auto& [item, k] : items_) {
        if (sets_[k].Name == name) return item;
    }
    return nullptr;
}

bool CharacterSetMenu::Choose(const ExampleSet& set) {
    const CharSetWrite written = WriteCharSetFile(set, sets_);
    if (!written.Written) {
        QMessageBox::warning(&dialogParent_, tr("Character Set"), CharSetWriteText(written));
        return false;
    }
    controller_.ReloadCharPool();
    emit PoolChanged();
    if (written.BackedUp) {
        QMessageBox::information(&dialogParent_, tr("Character Set"),
                                 tr("The next group is drawn from %1. Your own Rivek.dat was kept as Rivek.dat.bak "
                                    "in the same folder.")
                                     .arg(SetTitle(set.Name)));
    }
    return true;
}

void CharacterSetMenu::AskKoch() {
    HistoryStore& history = history_;
    const std::string pool = controller_.PoolText();
    // The lesson drawn from now and the one after it, if the sets hold both.
    const KochLessonFound found = FindKochLesson(sets_, pool);
    const std::int32_t lesson = found.Lesson;
    if (!found.NextShipped) {
        queries_->Ask([this]() -> std::function<void()> {
            return [this] {
                if (offered_ != 0) {
                    offered_ = 0;
                    Mark();
                    emit OfferChanged(0);
                }
            };
        });
        return;
    }
    queries_->Ask([this, &history, pool, lesson]() -> std::function<void()> {
        const bool offer = OfferNextLesson(history.Koch(RandomGroupsId(pool).Text()));
        return [this, offer, lesson] {
            const std::int32_t offered = offer ? lesson + 1 : 0;
            if (offered == offered_) return;
            offered_ = offered;
            Mark();
            emit OfferChanged(offered_);
        };
    });
}

QMenu* CharacterSetMenu::LessonsMenu(std::int32_t lesson, std::int32_t lastLesson) {
    // A menu of 38 lessons is taller than a small screen, and more than
    // the letters and digits that are access keys.
    const auto tens = static_cast<std::size_t>((lesson - 1) / 10);
    while (lessonTens_.size() <= tens) {
        const auto first = static_cast<std::int32_t>(10 * lessonTens_.size() + 1);
        QMenu* menu = lessons_->addMenu(tr("Lessons %1–%2").arg(first).arg(std::min(first + 9, lastLesson)));
        menu->setObjectName(QStringLiteral("KochLessons_%1").arg(first));
        menu->menuAction()->setStatusTip(tr("Koch lessons %1 to %2.").arg(first).arg(std::min(first + 9, lastLesson)));
        SetAccessKeySource(*menu->menuAction(), QString::number(lessonTens_.size() + 1));
        lessonTens_.push_back(menu);
    }
    return lessonTens_[tens];
}

void CharacterSetMenu::Mark() {
    const std::string pool = controller_.PoolText();
    bool ticked = false;
    for (const auto& [item, k] : items_) {
        const ExampleSet& set = sets_[k];
        // One tick at most, on the first set that gives the pool.
        const bool current = !ticked && set.Pool == pool;
        ticked = ticked || current;
        item->setChecked(current);
        MarkIf(*item, offered_ > 0 && KochLessonOf(set.Name) == offered_);
    }
    if (lessons_ != nullptr) MarkIf(*lessons_->menuAction(), offered_ > 0);
    for (std::size_t tens = 0; tens < lessonTens_.size(); ++tens) {
        MarkIf(*lessonTens_[tens]->menuAction(), offered_ > 0 && static_cast<std::size_t>((offered_ - 1) / 10) == tens);
    }
}

}  // namespace rivek
