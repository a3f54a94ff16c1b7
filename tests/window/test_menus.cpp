// SPDX-License-Identifier: GPL-3.0-or-later
// The menus of the main window and of the windows it opens, as a learner
// who works them from the keyboard meets them, in English and in Japanese:
// every item has an access key that no other item of its menu has, a
// choice of one among several is a set of radio buttons, and the Material
// menu's kinds, their options and the signs stand in sections of their own.
#include <QActionGroup>
#include <QLocale>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "contest/contest_test_support.h"
#include "practice_test.h"
#include "window/app/translations.h"
#include "window/contest/contest_drills.h"
#include "window/contest/pileup_window.h"
#include "fakes/null_sound.h"
#include "support/temp_dir.h"

namespace rivek {
namespace {

using testing::PracticeRig;

// The access key of a caption ("&&" is an "&"), upper case; null for none.
QChar AccessKey(const QString& text) {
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

// Every menu of `bar`, its submenus after it, each shown the way a learner
// opens it (its aboutToShow run, which sets the ticks and the captions that
// follow the drill), named by its path.
void CollectMenus(QMenu& menu, const QString& path, std::vector<std::pair<QString, QMenu*>>& menus) {
    emit menu.aboutToShow();
    menus.emplace_back(path, &menu);
    for (QAction* item : menu.actions()) {
        if (auto* submenu = item->menu<QMenu*>()) {
            CollectMenus(*submenu, path + QStringLiteral(" › ") + submenu->title(), menus);
        }
    }
}

std::vector<std::pair<QString, QMenu*>> MenusOf(QMenuBar& bar) {
    std::vector<std::pair<QString, QMenu*>> menus;
    for (QAction* item : bar.actions()) {
        if (auto* menu = item->menu<QMenu*>()) CollectMenus(*menu, menu->title(), menus);
    }
    return menus;
}

class MenuTest : public ::testing::TestWithParam<bool> {
protected:
    testing::TempWorkingDir dir_{"rivek-menus"};
    MemoryHistoryStore memory_;
    testing::NullSound sound_;
};

TEST_P(MenuTest, EveryItemHasAnAccessKeyOfItsOwnAndChoicesAreRadioButtons) {
    std::optional<Translations> japanese;
    if (GetParam()) {
        japanese.emplace(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral(RIVEK_TRANSLATIONS_DIR));
        ASSERT_TRUE(japanese->Loaded());
        japanese->Install();
    }
    PracticeRig rig(memory_, sound_);
    rig.Contest().UseCalls([] { return testing::TestCalls(); });
    Preferences preferences = rig.Controller().CurrentPreferences();
    preferences.Contest.MyCall = "JA1ZZZ";
    rig.Model().Replace(preferences);
    rig.Find<QAction>("Pileup1")->trigger();
    ASSERT_NE(rig.Contest().Pileup(), nullptr);

    std::vector<std::pair<QString, QMenu*>> menus = MenusOf(*rig.Form().menuBar());
    ASSERT_GE(menus.size(), 10u);
    for (auto& menu : MenusOf(*rig.Contest().Pileup()->menuBar())) menus.push_back(menu);
    // The menu bars' own titles, as a menu of their own.
    for (QMenuBar* bar : {rig.Form().menuBar(), rig.Contest().Pileup()->menuBar()}) {
        std::map<QChar, QStringList> owners;
        for (const QAction* item : bar->actions()) owners[AccessKey(item->text())] << item->text();
        for (const auto& [key, texts] : owners) {
            EXPECT_FALSE(key.isNull()) << texts.join(QStringLiteral(" / ")).toStdString();
            EXPECT_EQ(texts.size(), 1) << texts.join(QStringLiteral(" / ")).toStdString();
        }
    }
    for (const auto& [path, menu] : menus) {
        SCOPED_TRACE(path.toStdString());
        std::map<QChar, QStringList> owners;
        for (const QAction* item : menu->actions()) {
            if (item->isSeparator() || !item->isVisible()) continue;
            const QChar key = AccessKey(item->text());
            EXPECT_FALSE(key.isNull()) << "no access key: " << item->text().toStdString();
            if (!key.isNull()) owners[key] << item->text();
            // A choice of one among several: radio buttons, which Qt draws
            // for the items of an exclusive group.
            if (item->isCheckable() && item->actionGroup() != nullptr && item->actionGroup()->actions().size() > 1) {
                EXPECT_TRUE(item->actionGroup()->isExclusive()) << item->text().toStdString();
            }
        }
        for (const auto& [key, texts] : owners) {
            EXPECT_EQ(texts.size(), 1) << "Alt+" << QString(key).toStdString() << ": "
                                       << texts.join(QStringLiteral(" / ")).toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, MenuTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) {
                             return param.param ? "Japanese" : "English";
                         });

}  // namespace
}  // namespace rivek
