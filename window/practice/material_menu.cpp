// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/practice/material_menu.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

#include "drill/trial_controller.h"
#include "history/koch.h"
#include "history/material_id.h"
#include "platform/shift_jis.h"
#include "material/callsigns.h"
#include "material/item_draw.h"
#include "material/qso.h"
#include "material/single_characters.h"
#include "material/wabun.h"
#include "material/words.h"
#include "window/main_form/form1.h"
#include "window/main_form/static_text.h"
#include "window/parts/background_queries.h"
#include "window/parts/file_messages.h"
#include "window/parts/material_names.h"
#include "window/practice/character_set_menu.h"
#include "window/practice/session_summary.h"

namespace rivek {
namespace {

// The design's caption, and what follows it for other material.
const QString kCaption = QStringLiteral("Rivek");
// The kind whose choice is a file the user picks.
constexpr const char* kTextKind = "text";

// What a kind of material sends, for a screen reader; a kind added later
// is described by its title until it has words of its own here.
QString KindDescription(const MaterialKind& kind, const QString& title) {
    const std::string& key = kind.Key;
    if (key == kRandomGroupsKind) return MaterialMenu::tr("Random groups of the character set's characters.");
    if (key == kWordsKind) return MaterialMenu::tr("Common English words and the abbreviations of the air.");
    if (key == kCallsignsKind) return MaterialMenu::tr("Amateur radio callsigns, drawn at random.");
    if (key == kQsoKind) return MaterialMenu::tr("The text of a contact between two stations, line by line.");
    if (key == kTextKind) return MaterialMenu::tr("A text file of your own, sent word by word.");
    if (key == kWabunKind) return MaterialMenu::tr("Japanese words in kana, in the kana code.");
    if (key == kSingleCharactersKind) {
        return MaterialMenu::tr("One character at a time, answered by its key alone, without Enter.");
    }
    return MaterialMenu::tr("Practise with %1.").arg(title);
}

}  // namespace

MaterialMenu::MaterialMenu(QMenu& practice, QMainWindow& window, TrialController& controller, HistoryFeed& history,
                           CharacterSetMenu& characterSets, PreferencesChange changePreferences, MaterialKinds kinds)
    : QObject(&practice),
      window_(window),
      controller_(controller),
      history_(history),
      characterSets_(characterSets),
      changePreferences_(std::move(changePreferences)),
      kinds_(std::move(kinds)),
      queries_(new BackgroundQueries(this)),
      summaryQueries_(new BackgroundQueries(this)) {
    // After Character Set, which it goes with.
    QAction* before = nullptr;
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

    kindGroup_ = new QActionGroup(this);
    for (const MaterialKind& kind : kinds_.All()) {
        QString title = QCoreApplication::translate("Material", kind.Title.c_str());
        if (kind.Key == kTextKind) title += QStringLiteral("…");
        QAction* item = material_->addAction(title);
        item->setObjectName(QString::fromStdString("Material_" + kind.Key));
        item->setCheckable(true);
        item->setStatusTip(KindDescription(kind, QCoreApplication::translate("Material", kind.Title.c_str())));
        kindGroup_->addAction(item);
        kindItems_.emplace_back(item, kind.Key);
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

    // Each kind's options in a menu of their own.
    bool optionsBegun = false;
    for (const MaterialKind& kind : kinds_.All()) {
        if (kind.Options.empty()) continue;
        if (!optionsBegun) material_->addSeparator();
        optionsBegun = true;
        QMenu* menu = material_->addMenu(QCoreApplication::translate("Material", kind.OptionsTitle.c_str()));
        menu->setObjectName(QString::fromStdString("MaterialOptions_" + kind.Key));
        const QString kindTitle = QCoreApplication::translate("Material", kind.Title.c_str());
        menu->menuAction()->setStatusTip(tr("What %1 sends.").arg(kindTitle));
        for (const MaterialOptionGroup& group : kind.Options) {
            if (!menu->isEmpty()) menu->addSeparator();
            QActionGroup* radio = group.size() > 1 ? new QActionGroup(menu) : nullptr;
            for (const MaterialOption& option : group) {
                QAction* item = menu->addAction(QCoreApplication::translate("Material", option.Title.c_str()));
                item->setObjectName(QString::fromStdString("MaterialOption_" + kind.Key + "_" + option.Part));
                item->setCheckable(true);
                item->setStatusTip(tr("%1 sends %2.")
                                       .arg(kindTitle, QCoreApplication::translate("Material", option.Title.c_str())));
                if (radio != nullptr) radio->addAction(item);
                optionItems_.push_back({item, kind.Key, &option});
                connect(item, &QAction::triggered, this, [this, &kind, &option] {
                    ChooseOption(kind, option);
                    ShowChoice();
                });
            }
        }
    }

    // The signs beyond the design's table, for every kind.
    material_->addSeparator();
    extendedSigns_ = material_->addAction(tr("Extended Signs: / = + - \" : ; @ ! and Prosigns"));
    extendedSigns_->setObjectName(QStringLiteral("ExtendedSigns1"));
    extendedSigns_->setCheckable(true);
    extendedSigns_->setStatusTip(tr("Adds these signs in the international code, and the prosigns AR, SK, BT, KN, BK "
                                    "and SN, to every kind of material."));
    connect(extendedSigns_, &QAction::triggered, this, [this] { SwitchSign(&Preferences::ExtendedSigns); });
    internationalBrackets_ = material_->addAction(tr("International Brackets: ( -.--. and ) -.--.-"));
    internationalBrackets_->setObjectName(QStringLiteral("InternationalBrackets1"));
    internationalBrackets_->setCheckable(true);
    internationalBrackets_->setStatusTip(
        tr("Sends the brackets of Latin material in the international code instead of the kana code's forms."));
    connect(internationalBrackets_, &QAction::triggered, this,
            [this] { SwitchSign(&Preferences::InternationalBrackets); });
    lessonItemsOnly_ = material_->addAction(tr("Keep to the Koch Lesson, However Few Items"));
    lessonItemsOnly_->setObjectName(QStringLiteral("LessonItemsOnly1"));
    lessonItemsOnly_->setCheckable(true);
    lessonItemsOnly_->setStatusTip(tr("With a Koch lesson, words and callsigns keep to those made of its letters even "
                                      "when there are only a few; off, too few are passed over for others."));
    connect(lessonItemsOnly_, &QAction::triggered, this, [this] {
        SwitchSign(&Preferences::LessonItemsOnly);
        UpdateCaption();
    });

    CreateLengthMenu();

    connect(&practice, &QMenu::aboutToShow, this, &MaterialMenu::ShowChoice);
    // A session's progress in the title bar, after each step and, for a
    // session of minutes, each second.
    if (auto* form = qobject_cast<TForm1*>(&window_)) connect(form, &TForm1::Stepped, this, &MaterialMenu::UpdateCaption);
    auto* clock = new QTimer(this);
    connect(clock, &QTimer::timeout, this, [this] {
        if (controller_.CurrentPreferences().Session.Kind == SessionKind::Minutes) UpdateCaption();
    });
    clock->start(1000);
    connect(&characterSets_, &CharacterSetMenu::PoolChanged, this, &MaterialMenu::PoolChanged);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &MaterialMenu::KeepPosition);

    const Preferences& kept = controller_.CurrentPreferences();
    if (!kept.Material.empty()) Make(kept.Material, kept.MaterialPosition);
    ShowChoice();
    PoolChanged();
}

MaterialMenu::~MaterialMenu() {
    // The kinds and the controller are read by the query thread.
    delete queries_;
    delete summaryQueries_;
    delete summary_.data();
    controller_.OnSessionOver({});
}

void MaterialMenu::Choose(const std::string& identity) {
    KeepPosition();
    Preferences preferences = controller_.CurrentPreferences();
    if (preferences.Material != identity) {
        preferences.Material = identity;
        preferences.MaterialPosition.clear();
    }
    // A kind's options are kept for the next time it is chosen.
    const MaterialId id = MaterialId::FromText(identity);
    if (const MaterialKind* kind = kinds_.Find(id.Kind); kind != nullptr && !kind->Options.empty()) {
        preferences.MaterialChoices[id.Kind] = id.Choice;
    }
    if (preferences != controller_.CurrentPreferences()) changePreferences_(preferences);
    Make(identity, controller_.CurrentPreferences().MaterialPosition);
}

void MaterialMenu::ChooseKind(const std::string& key) {
    const auto& kept = controller_.CurrentPreferences().MaterialChoices;
    const auto choice = kept.find(key);
    Choose(MaterialId{key, choice == kept.end() ? std::string() : choice->second}.Text());
}

std::string MaterialMenu::ChoiceOf(const std::string& kind) const {
    const MaterialId& current = controller_.CurrentMaterial().Id();
    if (current.Kind == kind) return current.Choice;
    const auto& kept = controller_.CurrentPreferences().MaterialChoices;
    const auto choice = kept.find(kind);
    return choice == kept.end() ? std::string() : choice->second;
}

void MaterialMenu::ChooseOption(const MaterialKind& kind, const MaterialOption& option) {
    const std::string choice = ChoiceWith(kind, ChoiceOf(kind.Key), option);
    const std::vector<const MaterialOption*> picked = PickedOptions(kind, choice);
    const bool on = std::find(picked.begin(), picked.end(), &option) != picked.end();
    // An option whose signs are off would change nothing: they come with it.
    if (on && option.NeedsExtendedSigns && !controller_.CurrentPreferences().ExtendedSigns) {
        SwitchSign(&Preferences::ExtendedSigns);
    }
    Choose(MaterialId{kind.Key, choice}.Text());
}

void MaterialMenu::SwitchSign(bool Preferences::*sign) {
    Preferences preferences = controller_.CurrentPreferences();
    preferences.*sign = !(preferences.*sign);
    changePreferences_(preferences);
    ShowChoice();
}

void MaterialMenu::PoolChanged() {
    const std::string pool = controller_.PoolText();
    controller_.SetLesson(FindKochLesson(characterSets_.Sets(), pool).Lesson > 0 ? pool : std::string());
    UpdateCaption();
    CheckLessonItems();
}

DrawRequest MaterialMenu::LessonRequest() const {
    DrawRequest request;
    request.Lesson = controller_.Lesson();
    request.Codes = &controller_.Codes();
    request.LessonOnly = controller_.CurrentPreferences().LessonItemsOnly;
    return request;
}

void MaterialMenu::CheckLessonItems() {
    const Material& material = controller_.CurrentMaterial();
    const DrawRequest request = LessonRequest();
    const std::optional<std::size_t> items = material.LessonItems(request);
    const KochLessonFound lesson = FindKochLesson(characterSets_.Sets(), controller_.PoolText());
    if (!items || *items >= kEnoughLessonItems || lesson.Lesson <= 0) return;
    // Once for each material and lesson while Rivek runs: the title bar
    // goes on saying it.
    if (!toldFewItems_.insert(material.Id().Text() + '\n' + std::string(request.Lesson)).second) return;
    const QString name = MaterialName(material.Id().Text(), characterSets_.Sets(), kinds_);
    const QString lessonName = SetTitle(KochLessonName(lesson.Lesson));
    const QString letters = QString::fromUtf8(Cp932ToUtf8(request.Lesson));
    QMessageBox box(&window_);
    box.setObjectName(QStringLiteral("FewLessonItems"));
    box.setIcon(QMessageBox::Information);
    box.setWindowTitle(tr("Koch Lesson"));
    if (*items == 0) {
        box.setText(tr("No item of “%1” is made of the letters of %2 (%3) alone.").arg(name, lessonName, letters));
        box.setInformativeText(tr("The items sent have letters not learned yet. Random Groups keep to the lesson."));
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return;
    }
    box.setText(*items == 1 ? tr("Only one item of “%1” is made of the letters of %2 (%3) alone: too few to draw "
                                 "from without repeats.")
                                  .arg(name, lessonName, letters)
                            : tr("Only %4 items of “%1” are made of the letters of %2 (%3) alone: too few to draw "
                                 "from without repeats.")
                                  .arg(name, lessonName, letters)
                                  .arg(*items));
    box.setInformativeText(tr("Send only these, or items with letters not learned yet as well? Practice › Material › "
                              "Keep to the Koch Lesson changes it later."));
    QAbstractButton* only = box.addButton(tr("Only These"), QMessageBox::AcceptRole);
    QAbstractButton* others = box.addButton(tr("Other Letters Too"), QMessageBox::RejectRole);
    box.setDefaultButton(qobject_cast<QPushButton*>(request.LessonOnly ? only : others));
    box.exec();
    const bool keep = box.clickedButton() == only;
    if (keep != request.LessonOnly) SwitchSign(&Preferences::LessonItemsOnly);
    UpdateCaption();
}

void MaterialMenu::Make(const std::string& identity, const std::string& position) {
    if (identity.empty() || MaterialId::FromText(identity).Kind == kRandomGroupsKind) {
        // The pool's own draw, kept up to date with Character Set.
        UseMaterial(nullptr);
        UpdateCaption();
        emit MaterialChanged();
        return;
    }
    making_ = true;
    const MaterialKinds kinds = kinds_;
    queries_->Ask([this, kinds, identity, position]() -> std::function<void()> {
        auto made = std::make_shared<MaterialMade>(kinds.Make(MaterialId::FromText(identity), position));
        return [this, made, identity] {
            making_ = queries_->Busy();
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
            Refused(identity, *made);
        };
    });
}

namespace {

// A path as the user reads it: its bytes in the locale's encoding, a NUL
// byte shown as U+FFFD.
QString ShownPath(const std::string& path) {
    QString shown = QFile::decodeName(QByteArray::fromStdString(path));
    shown.replace(QChar(u'\0'), QChar(0xFFFD));
    return shown;
}

}  // namespace

void MaterialMenu::Refused(const std::string& identity, const MaterialMade& made) {
    const QString name = MaterialName(identity, characterSets_.Sets(), kinds_);
    const bool text = MaterialId::FromText(identity).Kind == kTextKind;
    const QString file = ShownPath(made.Path);
    // A text that cannot be read now may be back later (a disk not
    // mounted yet, a book being copied): the choice and the place reached
    // stay in the preferences, and the next start reads it again.
    const bool keep = text && made.Problem == MaterialProblem::Unreadable;
    QString why;
    switch (made.Problem) {
    case MaterialProblem::Unreadable:
        if (text) {
            why = tr("Rivek could not read the text “%1”: %2.").arg(file, FileErrorReason(made.File));
        } else if (!made.Path.empty()) {
            why = tr("Rivek could not read the list “%1” of the material “%2”: %3.")
                      .arg(file, name, FileErrorReason(made.File));
        } else {
            why = tr("Rivek could not read the material “%1”.").arg(name);
        }
        break;
    case MaterialProblem::TooLarge:
        why = tr("The text “%1” is larger than %2 MiB, the most Rivek reads of a text.")
                  .arg(file)
                  .arg(made.ByteLimit / (1024 * 1024));
        break;
    case MaterialProblem::NothingToSend:
        why = tr("The text “%1” has nothing that Morse code sends: no letter, digit or kana.").arg(file);
        break;
    case MaterialProblem::BadPath:
        why = tr("The text's path “%1” has a NUL byte in it, which no file's name has.").arg(file);
        break;
    default: why = tr("This version of Rivek has no material “%1”.").arg(name); break;
    }
    if (!keep) {
        Preferences preferences = controller_.CurrentPreferences();
        if (preferences.Material == identity) {
            preferences.Material.clear();
            preferences.MaterialPosition.clear();
            changePreferences_(preferences);
        }
    }
    QMessageBox box(QMessageBox::Warning, tr("Material"), why, QMessageBox::Ok, &window_);
    box.setObjectName(QStringLiteral("MaterialRefused"));
    box.setInformativeText(keep ? tr("The next groups are random groups from the character set. Rivek keeps the "
                                     "text and the place you reached: once the file is back, choose Retry, or "
                                     "start Rivek again.")
                                : tr("The next groups are random groups from the character set."));
    QAbstractButton* retry = keep ? box.addButton(QMessageBox::Retry) : nullptr;
    QAbstractButton* another =
        text ? box.addButton(tr("Choose Another Text…"), QMessageBox::ActionRole) : nullptr;
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
    if (box.clickedButton() == retry && retry != nullptr) {
        Make(identity, controller_.CurrentPreferences().MaterialPosition);
    } else if (box.clickedButton() == another && another != nullptr) {
        ChooseTextFile();
        ShowChoice();
    }
}

void MaterialMenu::ChooseTextFile() {
    const QString file = QFileDialog::getOpenFileName(&window_, tr("Practise a Text"), QString(),
                                                      tr("Text files (*.txt);;All files (*)"));
    if (!file.isEmpty()) Choose(MaterialId{std::string(kTextKind), QFile::encodeName(file).toStdString()}.Text());
}

void MaterialMenu::UseMaterial(std::unique_ptr<Material> material) {
    const Preferences before = controller_.CurrentPreferences();
    controller_.SetMaterial(std::move(material));
    // The speed Adaptive Speed reached with the kind left, kept.
    if (controller_.CurrentPreferences() != before) changePreferences_(controller_.CurrentPreferences());
}

void MaterialMenu::WaitUntilMade() { queries_->WaitUntilIdle(); }

void MaterialMenu::ShowChoice() {
    const std::string kind = controller_.CurrentMaterial().Id().Kind;
    for (const auto& [item, key] : kindItems_) item->setChecked(key == kind);
    for (const OptionEntry& entry : optionItems_) {
        const MaterialKind* owner = kinds_.Find(entry.kind);
        const std::vector<const MaterialOption*> picked = PickedOptions(*owner, ChoiceOf(entry.kind));
        entry.item->setChecked(std::find(picked.begin(), picked.end(), entry.option) != picked.end());
    }
    extendedSigns_->setChecked(controller_.CurrentPreferences().ExtendedSigns);
    internationalBrackets_->setChecked(controller_.CurrentPreferences().InternationalBrackets);
    lessonItemsOnly_->setChecked(controller_.CurrentPreferences().LessonItemsOnly);
    ShowLength();
}

QString MaterialMenu::CurrentName() const {
    const MaterialId& id = controller_.CurrentMaterial().Id();
    const std::string pool = controller_.PoolText();
    if (id.Kind != kRandomGroupsKind) {
        QString name = MaterialName(id.Text(), characterSets_.Sets(), kinds_);
        // The lesson, where it picks the items sent, and how few there are
        // when it cannot.
        const DrawRequest request = LessonRequest();
        const Material& material = controller_.CurrentMaterial();
        const KochLessonFound lesson = FindKochLesson(characterSets_.Sets(), pool);
        const std::optional<std::size_t> items = material.LessonItems(request);
        if (lesson.Lesson > 0 && items) {
            const QString lessonName = SetTitle(KochLessonName(lesson.Lesson));
            if (*items >= kEnoughLessonItems) {
                name += QStringLiteral(" - ") + lessonName;
            } else if (material.KeepsToLesson(request)) {
                name += QStringLiteral(" - ") + (*items == 1 ? tr("%1, one item only").arg(lessonName)
                                                             : tr("%1, %2 items only").arg(lessonName).arg(*items));
            } else {
                name += QStringLiteral(" - ") + tr("too few items for %1").arg(lessonName);
            }
        }
        return name;
    }
    // Random groups: a Koch lesson, or another set that ships with Rivek,
    // by its name; the letters A to Z, the design's pool, or a set of the
    // learner's own leave the caption as designed.
    if (pool == kLettersPool) return {};
    for (const ExampleSet& set : characterSets_.Sets()) {
        if (set.Pool == pool) return SetTitle(set.Name);
    }
    return {};
}

QString MaterialMenu::Progress() const {
    const SessionLength& length = controller_.CurrentPreferences().Session;
    switch (length.Kind) {
    case SessionKind::Endless: break;
    case SessionKind::Groups: {
        // The group being answered, as No. counts it.
        const std::int64_t group = std::clamp<std::int64_t>(controller_.Counters().TrialNo, 1, length.Count);
        return QStringLiteral("%1/%2").arg(group).arg(length.Count);
    }
    case SessionKind::Minutes: {
        const std::int64_t whole = std::int64_t{length.Count} * 60'000;
        const std::int64_t seconds = std::clamp<std::int64_t>(controller_.SessionElapsedMs(), 0, whole) / 1000;
        return QStringLiteral("%1:%2/%3:00")
            .arg(seconds / 60)
            .arg(seconds % 60, 2, 10, QLatin1Char('0'))
            .arg(length.Count);
    }
    }
    return {};
}

QString MaterialMenu::Caption() const {
    QString caption = kCaption;
    for (const QString& part : {CurrentName(), Progress()}) {
        if (!part.isEmpty()) caption += QStringLiteral(" - ") + part;
    }
    return caption;
}

MaterialMade MaterialMenu::MakeForExport() const {
    const Material& current = controller_.CurrentMaterial();
    if (current.Id().Kind == kRandomGroupsKind) return {};
    if (std::unique_ptr<Material> copy = current.Copy()) return MaterialMade(std::move(copy));
    return kinds_.Make(current.Id(), current.Position());
}

void MaterialMenu::UpdateCaption() {
    window_.setWindowTitle(Caption());
    // The group-length field counts the items of other material.
    if (auto* name = window_.findChild<StaticText*>(QStringLiteral("StaticText3"))) {
        const bool groups = controller_.CurrentMaterial().Id().Kind == kRandomGroupsKind;
        name->SetText(groups ? QStringLiteral("Characters") : tr("Items"));
    }
}

QAction* MaterialMenu::KindItem(const std::string& key) const {
    for (const auto& [item, k] : kindItems_) {
        if (k == key) return item;
    }
    return nullptr;
}

void MaterialMenu::KeepPosition() {
    const std::string position = controller_.CurrentMaterial().Position();
    Preferences preferences = controller_.CurrentPreferences();
    // Only the material kept is at a place of its own: while random groups
    // stand in for a text that could not be read, its place stays.
    if (preferences.Material.empty() || controller_.CurrentMaterial().Id().Text() != preferences.Material ||
        position == preferences.MaterialPosition) {
        return;
    }
    preferences.MaterialPosition = position;
    changePreferences_(preferences);
}

}  // namespace rivek
