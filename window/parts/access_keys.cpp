// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/parts/access_keys.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>

#include <vector>

namespace rivek {
namespace {

constexpr const char* kSource = "rivekAccessKeySource";
// Set on an item whose key GiveAccessKeys added, which it may change.
constexpr const char* kGiven = "rivekAccessKeyGiven";
// Set on a menu whose keys are kept each time it shows.
constexpr const char* kKept = "rivekAccessKeysKept";

const QString kEveryKey = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890");

// The access key of `text`, upper case; null for none ("&&" is an "&").
QChar KeyIn(const QString& text) {
    for (qsizetype k = 0; k + 1 < text.size(); ++k) {
        if (text[k] != QLatin1Char('&')) continue;
        if (text[k + 1] == QLatin1Char('&')) {
            ++k;
            continue;
        }
        return text[k + 1].toUpper();
    }
    return {};
}

// A key of `source` that `taken` lacks: the first letter of a word, else
// another letter or digit, else any; a letter or digit of ASCII, which
// every keyboard layout that types Rivek's answers has.
QChar FreeKey(const QString& source, const QString& taken) {
    QString starts;
    QString others;
    bool wordStart = true;
    for (const QChar c : source) {
        const QChar key = c.toUpper();
        if (kEveryKey.contains(key)) (wordStart ? starts : others) += key;
        wordStart = !c.isLetterOrNumber();
    }
    for (const QString& candidates : {starts, others, kEveryKey}) {
        for (const QChar key : candidates) {
            if (!taken.contains(key)) return key;
        }
    }
    return {};
}

void Keep(QMenu& menu) {
    GiveAccessKeys(menu);
    for (QAction* item : menu.actions()) {
        if (auto* submenu = item->menu<QMenu*>()) Keep(*submenu);
    }
    if (menu.property(kKept).toBool()) return;
    menu.setProperty(kKept, true);
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&menu] { GiveAccessKeys(menu); });
}

}  // namespace

void SetAccessKeySource(QAction& item, const QString& source) { item.setProperty(kSource, source); }

QString WithoutAccessKey(const QString& text) {
    // " (&K)" at the end.
    if (text.size() >= 5 && text.endsWith(QLatin1Char(')')) && text[text.size() - 5] == QLatin1Char(' ') &&
        text[text.size() - 4] == QLatin1Char('(') && text[text.size() - 3] == QLatin1Char('&') &&
        text[text.size() - 2] != QLatin1Char('&')) {
        return text.left(text.size() - 5);
    }
    return text;
}

void GiveAccessKeys(QMenu& menu) {
    // The keys written in captions first, then the others in order.
    QString taken;
    std::vector<std::pair<QAction*, QString>> needing;
    for (QAction* item : menu.actions()) {
        if (item->isSeparator() || !item->isVisible()) continue;
        const QString caption = item->property(kGiven).toBool() ? WithoutAccessKey(item->text()) : item->text();
        if (const QChar key = KeyIn(caption); !key.isNull()) {
            taken += key;
            item->setProperty(kGiven, false);
            continue;
        }
        needing.emplace_back(item, caption);
    }
    for (const auto& [item, caption] : needing) {
        const QVariant source = item->property(kSource);
        const QChar key = FreeKey(source.isValid() ? source.toString() : caption, taken);
        if (key.isNull()) continue;
        taken += key;
        const QString text = caption + QStringLiteral(" (&") + key + QLatin1Char(')');
        if (item->text() != text) item->setText(text);
        item->setProperty(kGiven, true);
    }
}

void KeepAccessKeys(QMenuBar& bar) {
    for (QAction* item : bar.actions()) {
        if (auto* menu = item->menu<QMenu*>()) Keep(*menu);
    }
}

}  // namespace rivek
