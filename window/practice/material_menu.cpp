// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/practice/material_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

#include "drill/trial_controller.h"
#include "history/koch.h"
#include "history/material_id.h"
#include "material/text_file.h"
#include "window/main_form/form1.h"
#include "window/parts/access_keys.h"
#include "window/parts/background_queries.h"
#include "window/parts/material_names.h"
#include "window/parts/translated_text.h"
#include "window/practice/character_set_menu.h"
#include "window/practice/session_summary.h"
#include "window/preferences/preferences_model.h"

namespace rivek {
namespace {

// What a kind of material sends, for the status bar and a screen reader,
// as the kind describes itself; one without words of its own by its title.
QString KindDescription(const MaterialKind& kind) {
    // A translated description of the kind wins; with an empty one the title fills the sentence,
    // as in "Practise with Words."
    if (!kind.Description.Empty()) return Translated(kind.Description);
    return MaterialMenu::tr("Practise with %1.").arg(Translated(kind.Title));
}

}  // namespace

MaterialMenu::MaterialMenu(QMenu& practice, QMainWindow& window, TrialController& controller, HistoryFeed& history,
                           CharacterSetMenu& characterSets, PreferencesModel& preferences, MaterialKinds kinds)
    : QObject(&practice),
      window_(window),
      controller_(controller),
      history_(history),
      characterSets_(characterSets),
      preferences_(preferences),
      kinds_(std::move(kinds)),
      queries_(new BackgroundQueries(this)),
      summaryQueries_(new BackgroundQueries(this)) {
    // After Character Set, which it goes with.
    QAction* before = nullptr;
    // Character Set is found by its object name, and the new menus go before the item after it; if
    // it is missing or is the last item, `before` stays null and Qt appends them at the end.
    if (QMenu* sets = practice.findChild<QMenu*>(QStringLiteral("CharacterSet1"))) {
        const QList<QAction*> actions = practice.actions();
        const qsizetype at = actions.indexOf(sets->menuAction());
        if (at >= 0 && at + 1 < actions.size()) before = actions[at + 1];
    }
    material_ = new QMenu(tr("Material (&M)"), &practice);
    material_->setObjectName(QStringLiteral("Material1"));
    material_->menuAction()->setStatusTip(
        tr("What the groups are made of: random groups, words, callsigns, contacts, a text, Wabun or single "
           "characters, and the signs they may hold."));
    length_ = new QMenu(tr("Session Length (&E)"), &practice);
    length_->setObjectName(QStringLiteral("SessionLength1"));
    length_->menuAction()->setStatusTip(
        tr("How long a session lasts, by groups or minutes, and what a summary then tells you."));
    practice.insertMenu(before, material_);
    practice.insertMenu(before, length_);

    // Three sections: the kinds, one at a time; the options of the kinds
    // that have some, and of the lesson; the signs any kind may hold.
    material_->addSection(tr("Kind"));
    kindGroup_ = new QActionGroup(this);
    for (const MaterialKind& kind : kinds_.All()) {
        QString title = Translated(kind.Title);
        // The ellipsis marks that this item opens a file dialog before anything is chosen.
        if (kind.Key == kTextKind) title += QStringLiteral("…");
        QAction* item = material_->addAction(title);
        item->setObjectName(QString::fromStdString("Material_" + kind.Key));
        item->setCheckable(true);
        item->setStatusTip(KindDescription(kind));
        SetAccessKeySource(*item, QString::fromUtf8(kind.Title.Source));
        kindGroup_->addAction(item);
        kindItems_.emplace_back(item, kind.Key);
        // A QActionGroup ticks the clicked item at once; `ShowChoice` afterwards moves the tick
        // back to the kind the controller actually uses. For example, after a cancelled file
        // dialog, or while a kind is still being made, the old kind's item is ticked until the
        // answer arrives.
        const std::string key = kind.Key;
        connect(item, &QAction::triggered, this, [this, key] {
            if (key == kRandomGroupsKind) {
                Choose({});
            } else if (key == kTextKind) {
                ChooseTextFile();
            } else {
                ChooseKind(key);
            }
            ShowChoice();
        });
    }

    material_->addSection(tr("Options"));
    // Kinds without options add nothing to this section.
    for (const MaterialKind& kind : kinds_.All()) AddOptions(kind);
    lessonItemsOnly_ = material_->addAction(tr("Keep to the Koch Lesson, However Few Items (&K)"));
    lessonItemsOnly_->setObjectName(QStringLiteral("LessonItemsOnly1"));
    lessonItemsOnly_->setCheckable(true);
    lessonItemsOnly_->setStatusTip(tr("With a Koch lesson, words and callsigns keep to those made of its letters even "
                                      "when there are only a few; off, too few are passed over for others."));
    // The caption changes with this switch, between the lesson's items only and too few items for
    // the lesson.
    connect(lessonItemsOnly_, &QAction::triggered, this, [this] {
        SwitchSign(&Preferences::LessonItemsOnly);
        UpdateCaption();
    });

    // The signs beyond the design's table, for every kind.
    QAction* signs = material_->addSection(tr("Signs"));
    signs->setObjectName(QStringLiteral("MaterialSigns"));
    extendedSigns_ = material_->addAction(tr("Extended Signs: / = + - \" : ; @ ! and Prosigns (&X)"));
    extendedSigns_->setObjectName(QStringLiteral("ExtendedSigns1"));
    extendedSigns_->setCheckable(true);
    extendedSigns_->setStatusTip(tr("Adds these signs in the international code, and the prosigns AR, SK, BT, KN, BK "
                                    "and SN, to every kind of material."));
    connect(extendedSigns_, &QAction::triggered, this, [this] { SwitchSign(&Preferences::ExtendedSigns); });
    internationalBrackets_ = material_->addAction(tr("International Brackets: ( -.--. and ) -.--.- (&I)"));
    internationalBrackets_->setObjectName(QStringLiteral("InternationalBrackets1"));
    internationalBrackets_->setCheckable(true);
    internationalBrackets_->setStatusTip(
        tr("Sends the brackets of Latin material in the international code instead of the kana code's forms."));
    connect(internationalBrackets_, &QAction::triggered, this,
            [this] { SwitchSign(&Preferences::InternationalBrackets); });

    CreateLengthMenu();

    // Ticks are set again each time the menu opens, so they follow changes made elsewhere, such as
    // a material finished in the background.
    connect(&practice, &QMenu::aboutToShow, this, &MaterialMenu::ShowChoice);
    // A session's progress in the title bar, after each step and, while a
    // session of minutes runs, each second; the clock sleeps otherwise, so
    // that nothing wakes the window once a second at rest or while keying.
    sessionClock_ = new QTimer(this);
    sessionClock_->setObjectName(QStringLiteral("SessionClock"));
    // One tick a second, the step of the minutes-and-seconds progress shown in the caption.
    sessionClock_->setInterval(1000);
    connect(sessionClock_, &QTimer::timeout, this, &MaterialMenu::UpdateCaption);
    // Only a `TForm1` window reports its steps; with another window the caption follows only the
    // clock and the menu's own changes.
    if (auto* form = qobject_cast<TForm1*>(&window_)) {
        connect(form, &TForm1::Stepped, this, [this] {
            UpdateCaption();
            FollowSessionClock();
        });
    }
    // A change of preferences can start or end a session of minutes, so the clock is checked
    // again.
    connect(&preferences_, &PreferencesModel::Changed, this, &MaterialMenu::FollowSessionClock);
    connect(&characterSets_, &CharacterSetMenu::PoolChanged, this, &MaterialMenu::PoolChanged);
    // The place a text has reached is kept as the application quits, as well as when the material
    // changes.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &MaterialMenu::KeepPosition);

    const Preferences& kept = preferences_.Current();
    // The kept material is made with its kept place; with none kept, random groups from the pool
    // stay in use.
    if (kept.Material) Make(kept.Material, kept.MaterialPosition);
    ShowChoice();
    PoolChanged();
}

void MaterialMenu::FollowSessionClock() {
    // The clock runs only while a session of minutes has started and is not over.
    const bool minutesRun = preferences_.Current().Session.Kind == SessionKind::Minutes &&
                            controller_.Session().Started() && !controller_.SessionOver();
    if (!minutesRun) {
        sessionClock_->stop();
    } else if (!sessionClock_->isActive()) {
        sessionClock_->start();
    }
}

void MaterialMenu::AddOptions(const MaterialKind& kind) {
    if (kind.Options.empty()) return;
    const QString kindTitle = Translated(kind.Title);
    // The item's handler keeps references to `kind` and `option`, so both must be the ones held in
    // `kinds_`, which lasts as long as this object; `OptionEntry` keeps the same pointer for
    // `ShowChoice` to compare against.
    const auto addOption = [this, &kind, &kindTitle](QMenu& menu, const MaterialOption& option, QActionGroup* radio,
                                                      const QString& text) {
        QAction* item = menu.addAction(text);
        item->setObjectName(QString::fromStdString("MaterialOption_" + kind.Key + "_" + option.Part));
        item->setCheckable(true);
        item->setStatusTip(tr("%1 sends %2.").arg(kindTitle, Translated(option.Title)));
        SetAccessKeySource(*item, QString::fromUtf8(option.Title.Source));
        if (radio != nullptr) radio->addAction(item);
        optionItems_.push_back({item, kind.Key, &option});
        connect(item, &QAction::triggered, this, [this, &kind, &option] {
            ChooseOption(kind, option);
            ShowChoice();
        });
    };
    // A kind with one switch has it in this menu, named with the kind; a
    // menu of its own would hold that one item.
    if (kind.Options.size() == 1 && kind.Options.front().size() == 1) {
        // One group holding one option: a single switch titled "kind: option" placed directly in
        // the Material menu.
        const MaterialOption& option = kind.Options.front().front();
        addOption(*material_, option, nullptr,
                  tr("%1: %2").arg(kindTitle, Translated(option.Title)));
        return;
    }
    QMenu* menu = material_->addMenu(Translated(kind.OptionsTitle));
    menu->setObjectName(QString::fromStdString("MaterialOptions_" + kind.Key));
    menu->menuAction()->setStatusTip(tr("What %1 sends.").arg(kindTitle));
    SetAccessKeySource(*menu->menuAction(), QString::fromUtf8(kind.OptionsTitle.Source));
    for (const MaterialOptionGroup& group : kind.Options) {
        // A separator between groups only, never before the first.
        if (!menu->isEmpty()) menu->addSeparator();
        // One of several: radio buttons; one alone: a switch.
        QActionGroup* radio = group.size() > 1 ? new QActionGroup(menu) : nullptr;
        // Options of a group of several share a QActionGroup, so only one can be ticked; a lone
        // option has no group and toggles freely.
        for (const MaterialOption& option : group) {
            addOption(*menu, option, radio, Translated(option.Title));
        }
    }
}

MaterialMenu::~MaterialMenu() {
    // The kinds and the controller are read by the query thread.
    delete queries_;
    delete summaryQueries_;
    // `data()` is null when the summary has already gone, and deleting null does nothing.
    delete summary_.data();
    // An empty session-over handler is handed to the controller as this object goes.
    controller_.OnSessionOver({});
}

void MaterialMenu::Choose(const std::optional<MaterialId>& identity) {
    // The current material's place is kept before switching, so leaving a text and coming back
    // resumes where it stood.
    KeepPosition();
    Preferences preferences = preferences_.Current();
    // A different material starts from no place; choosing the same one again keeps its place.
    if (preferences.Material != identity) {
        preferences.Material = identity;
        preferences.MaterialPosition.clear();
    }
    // A kind's options are kept for the next time it is chosen.
    const MaterialId id = identity.value_or(MaterialId{});
    // Only kinds that have options remember a choice, by kind key, for `ChooseKind` to use next
    // time.
    if (const MaterialKind* kind = kinds_.Find(id.Kind); kind != nullptr && !kind->Options.empty()) {
        preferences.MaterialChoices[id.Kind] = id.Choice;
    }
    // The preferences are replaced only when something differs.
    if (preferences != preferences_.Current()) preferences_.Replace(preferences);
    // Made with the place now kept: the old one for the same material, empty for a new one.
    Make(identity, preferences_.Current().MaterialPosition);
}

void MaterialMenu::ChooseKind(const std::string& key) {
    const auto& kept = preferences_.Current().MaterialChoices;
    const auto choice = kept.find(key);
    // A kind with no kept choice is made with an empty choice.
    Choose(MaterialId{key, choice == kept.end() ? std::string() : choice->second});
}

std::string MaterialMenu::ChoiceOf(const std::string& kind) const {
    // The material in use has the last word for its own kind; other kinds show what was kept for
    // them.
    const MaterialId& current = controller_.CurrentMaterial().Id();
    if (current.Kind == kind) return current.Choice;
    const auto& kept = preferences_.Current().MaterialChoices;
    const auto choice = kept.find(kind);
    return choice == kept.end() ? std::string() : choice->second;
}

void MaterialMenu::ChooseOption(const MaterialKind& kind, const MaterialOption& option) {
    // Applies the clicked option to the kind's present choice, then checks whether it ended up on,
    // since a click can also switch it off.
    const std::string choice = ChoiceWith(kind, ChoiceOf(kind.Key), option);
    const std::vector<const MaterialOption*> picked = PickedOptions(kind, choice);
    const bool on = std::find(picked.begin(), picked.end(), &option) != picked.end();
    // An option whose signs are off would change nothing: they come with it.
    if (on && option.NeedsExtendedSigns && !preferences_.Current().ExtendedSigns) {
        SwitchSign(&Preferences::ExtendedSigns);
    }
    Choose(MaterialId{kind.Key, choice});
}

void MaterialMenu::SwitchSign(bool Preferences::*sign) {
    // Flips the preference named by the member pointer, then re-ticks every item.
    preferences_.Change(sign, !(preferences_.Current().*sign));
    ShowChoice();
}

void MaterialMenu::Make(const std::optional<MaterialId>& identity, const std::string& position) {
    // Random groups need no thread: the pool's draw is put in use at once.
    if (!identity || identity->Kind == kRandomGroupsKind) {
        // The pool's own draw, kept up to date with Character Set.
        UseMaterial(nullptr);
        UpdateCaption();
        emit MaterialChanged();
        return;
    }
    // Stays true while any request is queued; each answer re-reads `Busy`, so with two quick
    // choices the first answer leaves it true until the second lands.
    making_ = true;
    // The kinds are copied into the task, which runs off the window's thread.
    const MaterialKinds kinds = kinds_;
    queries_->Ask([this, kinds, id = *identity, position]() -> std::function<void()> {
        auto made = std::make_shared<MaterialMade>(kinds.Make(id, position));
        return [this, made, id] {
            making_ = queries_->Busy();
            // On success the material is used and the Koch lesson's item count is checked. On
            // failure random groups stand in, the menu and caption show that first, and only then
            // does `Refused` explain why.
            if (made->Made) {
                UseMaterial(std::move(made->Made));
                ShowChoice();
                UpdateCaption();
                emit MaterialChanged();
                CheckLessonItems();
                return;
            }
            UseMaterial(nullptr);
            ShowChoice();
            UpdateCaption();
            emit MaterialChanged();
            Refused(id, *made);
        };
    });
}

void MaterialMenu::UseMaterial(std::unique_ptr<Material> material) {
    controller_.SetMaterial(std::move(material));
    // The speed Adaptive Speed reached with the kind left, which the
    // controller notes as it takes the new kind, kept.
    const auto& adapted = controller_.CurrentPreferences().AdaptedSpeeds;
    // The adapted speeds the controller noted while taking the new material are copied into the
    // preferences only when they differ.
    if (adapted != preferences_.Current().AdaptedSpeeds) preferences_.Change(&Preferences::AdaptedSpeeds, adapted);
}

void MaterialMenu::WaitUntilMade() { queries_->WaitUntilIdle(); }

void MaterialMenu::ShowChoice() {
    const std::string kind = controller_.CurrentMaterial().Id().Kind;
    for (const auto& [item, key] : kindItems_) item->setChecked(key == kind);
    for (const OptionEntry& entry : optionItems_) {
        // Never null: each entry was made from a kind of `kinds_`, so `Find` always succeeds.
        const MaterialKind* owner = kinds_.Find(entry.kind);
        const std::vector<const MaterialOption*> picked = PickedOptions(*owner, ChoiceOf(entry.kind));
        entry.item->setChecked(std::find(picked.begin(), picked.end(), entry.option) != picked.end());
    }
    extendedSigns_->setChecked(preferences_.Current().ExtendedSigns);
    internationalBrackets_->setChecked(preferences_.Current().InternationalBrackets);
    lessonItemsOnly_->setChecked(preferences_.Current().LessonItemsOnly);
    ShowLength();
}

MaterialMade MaterialMenu::MakeForExport() const {
    const Material& current = controller_.CurrentMaterial();
    // Random groups give an empty result with no problem. Otherwise a copy of the material in use
    // is preferred; only a kind without a copy is made again here, at the place reached, on the
    // caller's thread.
    if (current.Id().Kind == kRandomGroupsKind) return {};
    if (std::unique_ptr<Material> copy = current.Copy()) return MaterialMade(std::move(copy));
    return kinds_.Make(current.Id(), current.Position());
}

QAction* MaterialMenu::KindItem(const std::string& key) const {
    // A linear search; an unknown key gives null.
    for (const auto& [item, k] : kindItems_) {
        if (k == key) return item;
    }
    return nullptr;
}

void MaterialMenu::KeepPosition() {
    const std::string position = controller_.CurrentMaterial().Position();
    const Preferences& preferences = preferences_.Current();
    // Only the material kept is at a place of its own: while random groups
    // stand in for a text that could not be read, its place stays.
    if (!preferences.Material || controller_.CurrentMaterial().Id() != *preferences.Material ||
        position == preferences.MaterialPosition) {
        return;
    }
    preferences_.Change(&Preferences::MaterialPosition, position);
}

}  // namespace rivek
