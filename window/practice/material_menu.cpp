// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/practice/material_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

#include "drill/session.h"
#include "drill/trial_controller.h"
#include "history/koch.h"
#include "history/material_id.h"
#include "material/callsigns.h"
#include "material/qso.h"
#include "material/single_characters.h"
#include "material/wabun.h"
#include "material/words.h"
#include "window/main_form/static_text.h"
#include "window/parts/background_queries.h"
#include "window/parts/history_feed.h"
#include "window/parts/material_names.h"
#include "window/practice/character_set_menu.h"
#include "window/practice/session_summary.h"

namespace rivek {
namespace {

// The design's caption, and what follows it for other material.
const QString kCaption = QStringLiteral("Rivek");
// The kind whose choice is a file the user picks.
constexpr const char* kTextKind = "text";

QString LengthText(const SessionLength& length) {
    switch (length.Kind) {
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

// The sessions a summary compares with. After the texts above: lupdate's
// parser, meeting a constant of a type qualified by its namespace, filed
// the next MaterialMenu::tr under a context the menu never looks up, and
// its items stayed in English under Japanese.
constexpr std::int32_t kEarlierSessions = 5;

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
                const QString file = QFileDialog::getOpenFileName(&window_, tr("Practise a Text"), QString(),
                                                                  tr("Text files (*.txt);;All files (*)"));
                if (!file.isEmpty()) Choose(MaterialId{key, QFile::encodeName(file).toStdString()}.Text());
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
        lengthGroup_->addAction(item);
        lengthItems_.emplace_back(item, length.Text());
        if (length.Kind == SessionKind::Endless) length_->addSeparator();
        connect(item, &QAction::triggered, this, [this, length] { ChooseSessionLength(length); });
    }
    length_->addSeparator();
    otherLength_ = length_->addAction(tr("Other Length…"));
    otherLength_->setObjectName(QStringLiteral("Session_other"));
    otherLength_->setCheckable(true);
    otherLength_->setStatusTip(tr("A number of groups or minutes of your own."));
    lengthGroup_->addAction(otherLength_);
    connect(otherLength_, &QAction::triggered, this, &MaterialMenu::AskOtherLength);

    connect(&practice, &QMenu::aboutToShow, this, &MaterialMenu::ShowChoice);
    connect(&characterSets_, &CharacterSetMenu::PoolChanged, this, &MaterialMenu::PoolChanged);
    controller_.OnSessionOver([this] {
        // Not inside the Enter that ended it.
        QTimer::singleShot(0, this, &MaterialMenu::SessionOver);
    });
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
}

void MaterialMenu::Make(const std::string& identity, const std::string& position) {
    if (identity.empty() || MaterialId::FromText(identity).Kind == kRandomGroupsKind) {
        // The pool's own draw, kept up to date with Character Set.
        controller_.SetMaterial(nullptr);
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
                controller_.SetMaterial(std::move(made->Made));
            } else {
                controller_.SetMaterial(nullptr);
                const QString name = MaterialName(identity, characterSets_.Sets(), kinds_);
                QString why;
                switch (made->Problem) {
                case MaterialProblem::Unreadable:
                    why = tr("Rivek could not read the material “%1”. The next groups are random groups from the "
                             "character set.")
                              .arg(name);
                    break;
                default:
                    why = tr("This version of Rivek has no material “%1”. The next groups are random groups from "
                             "the character set.")
                              .arg(name);
                    break;
                }
                QMessageBox::warning(&window_, tr("Material"), why);
                Preferences preferences = controller_.CurrentPreferences();
                preferences.Material.clear();
                preferences.MaterialPosition.clear();
                changePreferences_(preferences);
            }
            ShowChoice();
            UpdateCaption();
            emit MaterialChanged();
        };
    });
}

void MaterialMenu::WaitUntilMade() { queries_->WaitUntilIdle(); }

void MaterialMenu::ChooseSessionLength(const SessionLength& length) {
    Preferences preferences = controller_.CurrentPreferences();
    preferences.Session = LimitedToRange(length);
    changePreferences_(preferences);
    ShowChoice();
}

void MaterialMenu::AskOtherLength() {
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
    const SessionLength current = controller_.CurrentPreferences().Session;
    const auto limit = [count, unit] {
        count->setRange(1, unit->currentData().toInt() == static_cast<int>(SessionKind::Minutes) ? kMaxSessionMinutes
                                                                                                : kMaxSessionGroups);
    };
    connect(unit, &QComboBox::currentIndexChanged, &dialog, limit);
    unit->setCurrentIndex(current.Kind == SessionKind::Minutes ? 1 : 0);
    limit();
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
    ShowChoice();
}

void MaterialMenu::ShowChoice() {
    const std::string kind = controller_.CurrentMaterial().Id().Kind;
    for (const auto& [item, key] : kindItems_) item->setChecked(key == kind);
    const SessionLength& current = controller_.CurrentPreferences().Session;
    const std::string length = current.Text();
    bool preset = false;
    for (const auto& [item, text] : lengthItems_) {
        item->setChecked(text == length);
        preset = preset || text == length;
    }
    for (const OptionEntry& entry : optionItems_) {
        const MaterialKind* owner = kinds_.Find(entry.kind);
        const std::vector<const MaterialOption*> picked = PickedOptions(*owner, ChoiceOf(entry.kind));
        entry.item->setChecked(std::find(picked.begin(), picked.end(), entry.option) != picked.end());
    }
    extendedSigns_->setChecked(controller_.CurrentPreferences().ExtendedSigns);
    internationalBrackets_->setChecked(controller_.CurrentPreferences().InternationalBrackets);
    // A length of the learner's own is named on the item that chose it.
    otherLength_->setChecked(!preset);
    otherLength_->setText(preset ? tr("Other Length…") : tr("Other Length: %1…").arg(LengthText(current)));
}

QString MaterialMenu::CurrentName() const {
    const MaterialId& id = controller_.CurrentMaterial().Id();
    const std::string pool = controller_.PoolText();
    if (id.Kind != kRandomGroupsKind) {
        QString name = MaterialName(id.Text(), characterSets_.Sets(), kinds_);
        // The lesson, where it picks the items sent.
        DrawRequest request;
        request.Lesson = controller_.Lesson();
        request.Codes = &controller_.Codes();
        const KochLessonFound lesson = FindKochLesson(characterSets_.Sets(), pool);
        if (lesson.Lesson > 0 && controller_.CurrentMaterial().KeepsToLesson(request)) {
            name += QStringLiteral(" - ") + SetTitle(KochLessonName(lesson.Lesson));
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

QString MaterialMenu::Caption() const {
    const QString name = CurrentName();
    return name.isEmpty() ? kCaption : kCaption + QStringLiteral(" - ") + name;
}

MaterialMade MaterialMenu::MakeForExport() const {
    const Material& current = controller_.CurrentMaterial();
    if (current.Id().Kind == kRandomGroupsKind) return {};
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

SessionSummary* MaterialMenu::Summary() const { return summary_.data(); }

QAction* MaterialMenu::KindItem(const std::string& key) const {
    for (const auto& [item, k] : kindItems_) {
        if (k == key) return item;
    }
    return nullptr;
}

QAction* MaterialMenu::OptionItem(const std::string& key, const std::string& part) const {
    for (const OptionEntry& entry : optionItems_) {
        if (entry.kind == key && entry.option->Part == part) return entry.item;
    }
    return nullptr;
}

QAction* MaterialMenu::LengthItem(const std::string& length) const {
    for (const auto& [item, text] : lengthItems_) {
        if (text == length) return item;
    }
    return nullptr;
}

void MaterialMenu::KeepPosition() {
    const std::string position = controller_.CurrentMaterial().Position();
    Preferences preferences = controller_.CurrentPreferences();
    if (preferences.Material.empty() || position == preferences.MaterialPosition) return;
    preferences.MaterialPosition = position;
    changePreferences_(preferences);
}

void MaterialMenu::SessionOver() {
    if (!controller_.SessionOver()) return;
    KeepPosition();
    delete summary_.data();
    const std::string material = controller_.CurrentMaterial().Id().Text();
    SessionSummary::Session session;
    session.material = MaterialName(material, characterSets_.Sets(), kinds_);
    session.summary = controller_.Session().Summary();
    session.lengthMs = controller_.Session().LengthMs();
    summary_ = new SessionSummary(session, &window_);
    summary_->setAttribute(Qt::WA_DeleteOnClose);
    connect(summary_.data(), &SessionSummary::NextSessionRequested, this, &MaterialMenu::StartNextSession);
    connect(summary_.data(), &SessionSummary::LessonRequested, this, [this](std::int32_t lesson) {
        for (const ExampleSet& set : characterSets_.Sets()) {
            if (KochLessonOf(set.Name) == lesson && characterSets_.Choose(set)) break;
        }
        StartNextSession();
    });
    summary_->show();
    summary_->raise();
    summary_->activateWindow();

    // The history has the session's trials by the time it is asked.
    HistoryStore& history = history_;
    const std::int64_t drill = controller_.DrillId();
    const KochLessonFound lesson = material.starts_with(RandomGroupsId("").Text())
                                       ? FindKochLesson(characterSets_.Sets(), controller_.PoolText())
                                       : KochLessonFound{};
    QPointer<SessionSummary> summary = summary_;
    summaryQueries_->Ask([&history, material, drill, lesson, summary]() -> std::function<void()> {
        const std::vector<DrillTotals> earlier = history.RecentDrills(material, kEarlierSessions, drill);
        const bool offer = lesson.NextShipped && OfferNextLesson(history.Koch(material));
        return [summary, earlier, offer, lesson] {
            if (!summary) return;
            summary->ShowEarlierSessions(earlier);
            summary->ShowKoch(offer ? lesson.Lesson + 1 : 0);
        };
    });
}

void MaterialMenu::StartNextSession() {
    if (summary_) summary_->close();
    window_.activateWindow();
    controller_.StartNextSession();
}

}  // namespace rivek
