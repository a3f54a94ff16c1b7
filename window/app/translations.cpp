// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

#include "platform/program_folder.h"

namespace rivek {

QString TranslationsFolder() {
    // Not QCoreApplication::applicationDirPath(): the command line is
    // translated before the application object exists.
    const QString program = QString::fromStdString(ProgramFolder());
    return program.isEmpty() ? QString() : program + QStringLiteral("/../share/rivek/translations");
}

QString Translations::QtTranslationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

Translations::Translations(const QLocale& locale, const QString& folder, const QString& qtFolder) {
    loaded_ = !folder.isEmpty() && rivek_.load(locale, QStringLiteral("rivek"), QStringLiteral("_"), folder);
    // Qt's texts only in a language Rivek speaks too: a German desktop gets
    // English buttons under English texts, not German ones.
    if (loaded_) {
        qtLoaded_ = qt_.load(QLocale(rivek_.language()), QStringLiteral("qtbase"), QStringLiteral("_"), qtFolder);
    }
}

Translations::~Translations() {
    if (!installed_ || !QCoreApplication::instance()) return;
    QCoreApplication::removeTranslator(&qt_);
    QCoreApplication::removeTranslator(&rivek_);
}

void Translations::Install() {
    if (installed_) return;
    installed_ = true;
    // The one installed last is asked first: Rivek's own texts before Qt's.
    if (qtLoaded_) QCoreApplication::installTranslator(&qt_);
    if (loaded_) QCoreApplication::installTranslator(&rivek_);
}

QString Translations::Text(const char* context, const char* source) const {
    const QString translated = loaded_ ? rivek_.translate(context, source) : QString();
    return translated.isEmpty() ? QString::fromUtf8(source) : translated;
}

}  // namespace rivek
