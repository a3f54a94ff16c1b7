// SPDX-License-Identifier: GPL-3.0-or-later
// Rivek's texts in the user's language. English is the language of the
// sources; a language with a translation of Rivek's own texts
// (rivek_<language>.qm, built from translations/rivek_<language>.ts) gets
// those and, with them, Qt's own texts in the same language (the buttons
// of the message boxes, the file dialog: Qt's qtbase_<language>.qm). Any
// other locale stays in English throughout, never half translated.
// The main window's own texts (its caption, labels, prompt, menu captions
// and About box) are no translation's business: they never go through
// tr() and read the same in every locale.
#pragma once

#include <QLocale>
#include <QString>
#include <QTranslator>

namespace rivek {

// Where the installed translations lie: <exe dir>/../share/rivek/translations
// (in the build tree as in an installed one). Works before the application
// object exists.
QString TranslationsFolder();

class Translations {
public:
    // Loads the translation of Rivek's texts for `locale` from `folder`
    // (the locale's languages in their order, as QTranslator looks them
    // up: "ja_JP", then "ja"), and when there is one, Qt's own translation
    // of the same language from `qtFolder`. Neither is installed yet.
    explicit Translations(const QLocale& locale = QLocale::system(), const QString& folder = TranslationsFolder(),
                          const QString& qtFolder = QtTranslationsFolder());
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;
    ~Translations();

    // Qt's own translations as Debian installs them (qt6-translations-l10n).
    static QString QtTranslationsFolder();

    // Whether a translation of Rivek's texts was found for the locale.
    bool Loaded() const { return loaded_; }

    // Makes tr() and QCoreApplication::translate() use both translations;
    // the application object must exist, and this object must outlive it.
    void Install();

    // A text marked with QT_TRANSLATE_NOOP, in the loaded language, for the
    // command line, which runs before the application object (and so before
    // Install()) exists; the source text when it has no translation.
    QString Text(const char* context, const char* source) const;

private:
    QTranslator rivek_;
    QTranslator qt_;
    bool loaded_ = false;
    bool qtLoaded_ = false;
    bool installed_ = false;
};

}  // namespace rivek
