// SPDX-License-Identifier: GPL-3.0-or-later
// A text the core declared for the user (settings/translatable_text.h),
// in the language Rivek runs in.
#pragma once

#include <QCoreApplication>
#include <QString>

#include "settings/translatable_text.h"

namespace rivek {

inline QString Translated(const TranslatableText& text) {
    if (text.Empty()) return {};
    return QCoreApplication::translate(text.Context, text.Source, text.Comment[0] != '\0' ? text.Comment : nullptr);
}

}  // namespace rivek
