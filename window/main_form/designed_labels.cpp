// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/main_form/designed_labels.h"

#include <QWidget>

#include <iterator>
#include <utility>

namespace rivek {
namespace {

// The designed words and their English; a count follows the first three,
// a space of either width comes before the prompt, the last. Fixed English, the
// words a learner meets in English guides, whatever the locale.
constexpr std::pair<const char*, const char*> kEnglish[] = {
    {"誤字：", "Wrong: "},  {"脱字：", "Missing: "}, {"減点：", "Penalty: "},
    {"正解", "Sent"},       {"添削", "Corrected"},   {"入力", "Answer"},
    {"数字略体", "Short digits"}, {"Enter で開始", "Press Enter to start"},
};

// `text` with `from` replaced by `to` where `text` is `from` itself, `from`
// and a count (the words end in a colon), or a space of either width and
// `from` (the prompt); false for any other text, a typed answer among them.
bool Swap(const QString& text, const QString& from, const QString& to, QString& out) {
    if (text == from) {
        out = to;
        return true;
    }
    const bool counted = from.endsWith(u'：') || from.endsWith(u' ');
    if (counted && text.startsWith(from)) {
        bool number = false;
        text.mid(from.size()).toLongLong(&number);
        if (!number) return false;
        out = to + text.mid(from.size());
        return true;
    }
    if (text.size() == from.size() + 1 && (text[0] == u' ' || text[0] == u'\u3000') && text.mid(1) == from) {
        out = text.left(1) + to;
        return true;
    }
    return false;
}

}  // namespace

void DesignedLabels::Explain(QWidget& client) {
    const std::pair<const char*, QString> explained[] = {
        {"StaticText4", tr("Wrong: characters of this drill taken for another one")},
        {"StaticText5", tr("Missing: characters of this drill that were sent but not typed")},
        {"StaticText6", tr("Penalty: 3 × wrong + missing")},
        {"StaticText7", tr("No.: the number of the group being answered")},
        {"StaticText8", tr("Sent: the group as it was sent")},
        {"StaticText9", tr("Corrected: your answer checked against the group, each error marked")},
        {"StaticText10", tr("Answer: type what you heard, then press Enter")},
        {"CheckBox1", tr("Short digits: 1, 2, 3, 7, 8, 9 and 0 are sent in their short codes "
                         "(1 ·−, 9 −·, 0 −)")},
        {"Edit1", tr("Answer: type what you heard, then press Enter")},
    };
    for (const auto& [name, text] : explained) {
        QWidget* widget = client.findChild<QWidget*>(QString::fromLatin1(name));
        if (widget == nullptr) continue;
        widget->setToolTip(text);
        widget->setAccessibleDescription(text);
    }
}

QString DesignedLabels::Shown(const QString& designed, bool english) {
    if (!english) return designed;
    QString out;
    for (const auto& [words, inEnglish] : kEnglish) {
        if (Swap(designed, QString::fromUtf8(words), QString::fromLatin1(inEnglish), out)) return out;
    }
    return designed;
}

bool DesignedLabels::IsPrompt(const QString& text) {
    const auto& [words, inEnglish] = kEnglish[std::size(kEnglish) - 1];
    QString out;
    return Swap(text, QString::fromUtf8(words), QString::fromLatin1(inEnglish), out) ||
           Swap(text, QString::fromLatin1(inEnglish), QString::fromUtf8(words), out);
}

QString DesignedLabels::Designed(const QString& shown) {
    QString out;
    for (const auto& [words, inEnglish] : kEnglish) {
        if (Swap(shown, QString::fromLatin1(inEnglish), QString::fromUtf8(words), out)) return out;
    }
    return shown;
}

}  // namespace rivek
