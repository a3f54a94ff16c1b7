// SPDX-License-Identifier: GPL-3.0-or-later
// Rivek under a Japanese locale (LANG=ja_JP.UTF-8, which main() sets)
// with a translation made for the test (rivek_ja.ts beside this file, a few
// texts translated, among them the main window's own texts as a trap): the
// translated texts reach the screen and Qt's own buttons speak Japanese,
// while the main window's own texts stay as they are in every locale.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>

#include <sstream>

#include "window/app/command_line.h"
#include "window/preferences/preferences_dialog.h"
#include "window/main_form/static_text.h"
#include "window/app/translations.h"
#include "window/window_test.h"

namespace rivek::testing {
namespace {

Translations* gTranslations = nullptr;

// The window's own texts, which no translation touches.
void ExpectDesignedTexts(TForm1& form) {
    EXPECT_EQ(form.windowTitle(), "Rivek");
    const struct {
        const char* name;
        const char* text;
    } labels[] = {
        {"StaticText1", "Frequency [Hz]"}, {"StaticText2", "Speed [PARIS]"}, {"StaticText3", "Characters"},
        {"StaticText4", "誤字：0"},         {"StaticText5", "脱字：0"},        {"StaticText6", "減点：0"},
        {"StaticText7", "No.1"},           {"StaticText8", "正解"},           {"StaticText9", "添削"},
        {"StaticText10", "入力"},
    };
    for (const auto& label : labels) {
        SCOPED_TRACE(label.name);
        auto* widget = form.findChild<StaticText*>(QString::fromLatin1(label.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->text(), U(label.text));
    }
    EXPECT_EQ(form.findChild<QPushButton*>("Button1")->text(), "Reset");
    EXPECT_EQ(form.findChild<QCheckBox*>("CheckBox1")->text(), U("数字略体"));
    EXPECT_EQ(form.findChild<QLineEdit*>("Edit1")->text(), U("　Enter で開始"));
    EXPECT_EQ(form.findChild<QMenu*>("F1")->title(), "File (&F)");
    EXPECT_EQ(form.findChild<QMenu*>("Help1")->title(), "Help (&H)");
    EXPECT_EQ(form.findChild<QAction*>("Exit1")->text(), "Exit (&X)");
    EXPECT_EQ(form.findChild<QAction*>("S1")->text(), "Support Page (&S)");
    EXPECT_EQ(form.findChild<QAction*>("About1")->text(), "About (&A)");
}

TEST_F(WindowTest, TheAddedTextsSpeakJapaneseTheWindowsOwnStayAsTheyAre) {
    ASSERT_TRUE(gTranslations->Loaded()) << "the test's translation was not found for " 
                                         << QLocale::system().name().toStdString();
    Open();
    ExpectDesignedTexts(*form_);
    EXPECT_EQ(Find<QAction>("ExportPracticeAudio1")->text(), U("練習音声の書き出し… (&E)"));
    EXPECT_EQ(Find<QAction>("Preferences1")->text(), U("設定… (&P)"));

    // On the screen: the File menu open, the added items in Japanese under
    // the window's own caption.
    QTest::keyClick(form_.get(), Qt::Key_F, Qt::AltModifier);
    auto* file = Find<QMenu>("F1");
    ASSERT_TRUE(QTest::qWaitFor([file] { return file->isVisible(); }));
    SaveScreenshot(file->grab().toImage(), "file-menu-ja");
    file->close();

    // The About box is the window's own too.
    SeenBox seen;
    CloseNextMessageBox(seen);
    Find<QAction>("About1")->trigger();
    ASSERT_TRUE(seen.seen);
    EXPECT_EQ(seen.title, U("情報"));
    EXPECT_EQ(seen.text, TForm1::AboutText());
}

TEST_F(WindowTest, DialogsAndQtsOwnButtonsSpeakJapanese) {
    Open();
    bool shown = false;
    OnModal<PreferencesDialog> inPreferences([&](PreferencesDialog& dialog) {
        shown = true;
        EXPECT_EQ(dialog.windowTitle(), U("設定"));
        EXPECT_EQ(dialog.findChild<QGroupBox*>("SoundGroup")->title(), U("音"));
        // Qt's own translation, loaded with Rivek's.
        auto* buttons = dialog.findChild<QDialogButtonBox*>("Buttons");
        EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), U("キャンセル"));
        SaveScreenshot(dialog.grab().toImage(), "preferences-dialog-ja");
        dialog.reject();
    });
    Find<QAction>("Preferences1")->trigger();
    EXPECT_TRUE(shown);
}

TEST(CommandLineTest, ItsLinesSpeakJapanese) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(ReadCommandLine({"rivek", "--frobnicate"}, out, err, gTranslations), kExitUsage);
    EXPECT_EQ(err.str(), "rivek: 不明なオプション 'frobnicate'。\n詳しくは 'rivek --help' を見てください。\n");
    // Without translations, the source's English.
    std::ostringstream english;
    EXPECT_EQ(ReadCommandLine({"rivek", "--frobnicate"}, out, english), kExitUsage);
    EXPECT_EQ(english.str(), "rivek: Unknown option 'frobnicate'.\nTry 'rivek --help' for more information.\n");
}

}  // namespace
}  // namespace rivek::testing

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The locale as a Japanese desktop sets it, whatever the runner's is,
    // before anything reads it.
    qputenv("LANG", "ja_JP.UTF-8");
    for (const char* overriding : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) qunsetenv(overriding);
    // Loaded before the application exists, as the program does.
    rivek::Translations translations(QLocale::system(), QStringLiteral(RIVEK_TEST_TRANSLATIONS_DIR));
    rivek::testing::gTranslations = &translations;
    QApplication app(argc, argv);
    translations.Install();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
