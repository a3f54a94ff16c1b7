// SPDX-License-Identifier: GPL-3.0-or-later
// What MaterialMenu (material_menu.h) tells the learner of the material:
// the title bar's caption with the session's progress, the note on a Koch
// lesson of whose letters too few items are made, and why a material could
// not be made, with the choice of another text.
#include "window/practice/material_menu.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "drill/trial_controller.h"
#include "history/koch.h"
#include "history/material_id.h"
#include "material/item_draw.h"
#include "material/text_file.h"
#include "platform/shift_jis.h"
#include "window/main_form/static_text.h"
#include "window/parts/file_messages.h"
#include "window/parts/material_names.h"
#include "window/practice/character_set_menu.h"
#include "window/preferences/preferences_model.h"

namespace rivek {
namespace {

// The design's caption, and what follows it for other material.
const QString kCaption = QStringLiteral("Rivek");

}  // namespace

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
    request.LessonOnly = preferences_.Current().LessonItemsOnly;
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
    const QString name = MaterialName(material.Id(), characterSets_.Sets(), kinds_);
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


namespace {

// A path as the user reads it: its bytes in the locale's encoding, a NUL
// byte shown as U+FFFD.
QString ShownPath(const std::string& path) {
    QString shown = QFile::decodeName(QByteArray::fromStdString(path));
    shown.replace(QChar(u'\0'), QChar(0xFFFD));
    return shown;
}

}  // namespace

void MaterialMenu::Refused(const MaterialId& identity, const MaterialMade& made) {
    const QString name = MaterialName(identity, characterSets_.Sets(), kinds_);
    const bool text = identity.Kind == kTextKind;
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
        if (preferences_.Current().Material == identity) {
            preferences_.Apply([](Preferences& preferences) {
                preferences.Material.reset();
                preferences.MaterialPosition.clear();
            });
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
        Make(identity, preferences_.Current().MaterialPosition);
    } else if (box.clickedButton() == another && another != nullptr) {
        ChooseTextFile();
        ShowChoice();
    }
}

void MaterialMenu::ChooseTextFile() {
    const QString file = QFileDialog::getOpenFileName(&window_, tr("Practise a Text"), QString(),
                                                      tr("Text files (*.txt);;All files (*)"));
    if (!file.isEmpty()) Choose(MaterialId{std::string(kTextKind), QFile::encodeName(file).toStdString()});
}


QString MaterialMenu::CurrentName() const {
    const MaterialId& id = controller_.CurrentMaterial().Id();
    const std::string pool = controller_.PoolText();
    if (id.Kind != kRandomGroupsKind) {
        QString name = MaterialName(id, characterSets_.Sets(), kinds_);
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
    const SessionLength& length = preferences_.Current().Session;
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


void MaterialMenu::UpdateCaption() {
    window_.setWindowTitle(Caption());
    // The group-length field counts the items of other material.
    if (auto* name = window_.findChild<StaticText*>(QStringLiteral("StaticText3"))) {
        const bool groups = controller_.CurrentMaterial().Id().Kind == kRandomGroupsKind;
        name->SetText(groups ? QStringLiteral("Characters") : tr("Items"));
    }
}


}  // namespace rivek
