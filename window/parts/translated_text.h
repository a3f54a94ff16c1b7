// SPDX-License-Identifier: GPL-3.0-or-later
// A text the core declared for the user (settings/translatable_text.h),
// in the language Rivek runs in.
#pragma once

#include <QCoreApplication>
#include <QString>

#include <string>

#include "settings/translatable_text.h"

namespace rivek {

inline QString Translated(const TranslatableText& text) {
    if (text.Empty()) return {};
    return QCoreApplication::translate(text.Context, text.Source, text.Comment[0] != '\0' ? text.Comment : nullptr);
}

// A text with its %1, %2 ... filled in, in the language Rivek runs in.
inline QString Translated(const FormattedText& text) {
    QString translated = Translated(text.Text);
    for (const std::string& arg : text.Args) translated = translated.arg(QString::fromStdString(arg));
    return translated;
}

}  // namespace rivek
