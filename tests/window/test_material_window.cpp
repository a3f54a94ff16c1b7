// SPDX-License-Identifier: GPL-3.0-or-later
// Practice > Material and Practice > Session Length through the real
// window on Qt's offscreen platform: the kinds listed and the choice kept
// for the next start, the title bar naming the material or the Koch
// lesson, Character Set's way back to the letters A to Z, and a session of
// 10 groups that ends with its summary (no further group; Enter starts the
// next). RIVEK_SCREENSHOT_DIR names a folder for pictures of the summary
// and the menu, light and dark.
#include <QAbstractButton>
#include <QActionGroup>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QImage>
#include <QPalette>
#include <QStyleFactory>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fakes/history_samples.h"
#include "material/reading_kind.h"
#include "morse/code_table.h"
#include "morse/signs.h"
#include "dark_palette.h"
#include "practice_test.h"
#include "window/main_form/result_box.h"
#include "window/practice/character_set_menu.h"
#include "window/practice/material_menu.h"
#include "window/export/practice_export.h"
#include "window/practice/session_summary.h"

// Texts in a failure as text.
static void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace rivek {
namespace {

namespace fs = std::filesystem;
using testing::PracticeRig;
using testing::RecordingSound;
using testing::TempWorkingDir;

constexpr const char* kReading = "reading:CQ DE JA1ABC K";

MaterialKinds KindsWithReading() {
    MaterialKinds kinds = RivekMaterialKinds();
    EXPECT_TRUE(kinds.Add(testing::ReadingKind()));
    return kinds;
}

QStringList ItemTexts(QMenu& menu) {
    QStringList texts;
    for (QAction* action : menu.actions()) {
        if (!action->isSeparator()) texts << action->text();
    }
    return texts;
}

// Saves `widget` as NAME-light.png and NAME-dark.png in
// RIVEK_SCREENSHOT_DIR, when that is set.
void SaveLightAndDark(QWidget& widget, const QString& name) {
    const QString folder = qEnvironmentVariable("RIVEK_SCREENSHOT_DIR");
    if (folder.isEmpty()) return;
    const QPalette light = QApplication::palette();
    EXPECT_TRUE(widget.grab().save(folder + QLatin1Char('/') + name + QStringLiteral("-light.png")));
    const QPalette dark = testing::DarkTestPalette();
    QApplication::setPalette(dark);
    QTest::qWait(50);
    EXPECT_TRUE(widget.grab().save(folder + QLatin1Char('/') + name + QStringLiteral("-dark.png")));
    QApplication::setPalette(light);
}

class MaterialWindowTest : public ::testing::Test {
protected:
    TempWorkingDir dir_{"rivek-material"};
    MemoryHistoryStore memory_;
    RecordingSound sound_;
};

// The menus list the kinds and the lengths, the defaults ticked; with them
// the window is the designed one.
TEST_F(MaterialWindowTest, MenusListTheKindsAndTheLengthsWithTheDefaultsTicked) {
    PracticeRig rig(memory_, sound_);
    auto* material = rig.Find<QMenu>("Material1");
    auto* length = rig.Find<QMenu>("SessionLength1");
    ASSERT_TRUE(material && length);
    // Three sections: the kinds, their options, the signs; every item with
    // an access key of its own.
    QStringList shown;
    for (QAction* action : material->actions()) shown << (action->isSeparator() ? "[" + action->text() + "]" : action->text());
    EXPECT_EQ(shown.join('|'),
              (QStringList{"[Kind]", "Random Groups (&R)", "Words (&W)", "Callsigns (&C)", "QSO (&Q)", "Text… (&T)",
                           "Wabun (&B)", "Single Characters (&S)", "[Options]", "Word List (&L)",
                           "Callsigns: Portable and Special Calls (/P, /QRP, /MM, F/) (&P)", "QSO Style (&O)",
                           "Wabun List (&U)", "Single Characters Pace (&A)",
                           "Keep to the Koch Lesson, However Few Items (&K)", "[Signs]",
                           "Extended Signs: / = + - \" : ; @ ! and Prosigns (&X)",
                           "International Brackets: ( -.--. and ) -.--.- (&I)"})
                  .join('|'));
    EXPECT_EQ(ItemTexts(*rig.Find<QMenu>("MaterialOptions_words")).join('|'),
              "Top 100 Words (&T)|Top 500 Words (&5)|Top 1000 Words (&1)|Abbreviations and Q-Codes (&A)");
    EXPECT_EQ(ItemTexts(*rig.Find<QMenu>("MaterialOptions_qso")).join('|'),
              "Ragchew (&R)|Contest Exchange (&C)|Cut Numbers (5NN, T for 0) (&N)");
    EXPECT_EQ(ItemTexts(*length).join('|'),
              (QStringList{"Endless (&E)", "10 Groups (&1)", "25 Groups (&2)", "50 Groups (&3)", "5 Minutes (&4)",
                           "10 Minutes (&5)", "15 Minutes (&6)", "Other Length… (&O)"})
                  .join('|'));
    emit rig.Find<QMenu>("Practice1")->aboutToShow();
    EXPECT_TRUE(rig.Find<QAction>("Material_groups")->isChecked());
    EXPECT_TRUE(rig.Find<QAction>("Session_endless")->isChecked());
    // Each kind's default choice, the signs off.
    for (const char* item : {"MaterialOption_words_100", "MaterialOption_qso_ragchew", "MaterialOption_wabun_words"}) {
        EXPECT_TRUE(rig.Find<QAction>(item)->isChecked()) << item;
    }
    for (const char* item : {"MaterialOption_words_500", "MaterialOption_callsigns_portable", "MaterialOption_qso_cut",
                             "ExtendedSigns1", "InternationalBrackets1"}) {
        EXPECT_FALSE(rig.Find<QAction>(item)->isChecked()) << item;
    }
    // Both radio groups.
    EXPECT_TRUE(rig.Find<QAction>("Material_groups")->actionGroup()->isExclusive());
    EXPECT_TRUE(rig.Find<QAction>("Session_groups:10")->actionGroup()->isExclusive());
    EXPECT_EQ(rig.Form().windowTitle(), "Rivek");
    EXPECT_EQ(rig.Label("StaticText3"), "Characters");
    EXPECT_EQ(rig.Controller().CurrentPreferences(), Preferences{});

    // Material and Session Length follow Character Set in the menu;
    // Adaptive Speed comes after Practise Weak Characters.
    QStringList order;
    for (QAction* action : rig.Find<QMenu>("Practice1")->actions()) {
        if (action->menu()) order << action->menu()->objectName();
    }
    EXPECT_EQ(order, (QStringList{"CharacterSet1", "Material1", "SessionLength1", "AdaptiveSpeed1"}));
}

// Another material is sent from the next group on, named in the title bar,
// its items counted by the group-length field; the choice and the place
// reached are kept for the next start; Random Groups goes back to the
// designed window.
TEST_F(MaterialWindowTest, AMaterialChosenIsSentNamedAndKeptForTheNextStart) {
    const fs::path file = dir_.Path() / "rivek.conf";
    PreferencesStore store(QString::fromStdString(file.string()));
    TempWorkingDir::WriteFile(kSettingsFileName, "800\r\n100\r\n2\r\n");
    {
        PracticeRig rig(memory_, sound_, QStringLiteral("/tmp/history.sqlite3"), &store, KindsWithReading());
        MaterialMenu& menu = rig.Practice().Material();
        menu.Choose(MaterialId::FromText(kReading));
        menu.WaitUntilMade();
        EXPECT_EQ(rig.Form().windowTitle(), "Rivek - Reading");
        EXPECT_EQ(rig.Label("StaticText3"), "Items");
        rig.Enter();
        EXPECT_EQ(rig.Controller().SentText(), "CQ DE");
        rig.Answer("CQ DE");
        EXPECT_EQ(rig.Controller().SentText(), "JA1ABC K");
        ASSERT_EQ(memory_.Trials().size(), 1u);
        EXPECT_EQ(memory_.Trials()[0].Material, kReading);
        emit rig.Find<QMenu>("Practice1")->aboutToShow();
        EXPECT_TRUE(rig.Find<QAction>("Material_reading")->isChecked());
        EXPECT_FALSE(rig.Find<QAction>("Material_groups")->isChecked());
        menu.KeepPosition();  // as Rivek quits
    }
    const Preferences kept = store.Load();
    EXPECT_EQ(kept.Material, MaterialId::FromText(kReading));
    EXPECT_EQ(kept.MaterialPosition, "0");  // four words sent of four: on from the first
    {
        PracticeRig rig(memory_, sound_, QStringLiteral("/tmp/history.sqlite3"), &store, KindsWithReading());
        rig.Practice().Material().WaitUntilMade();
        EXPECT_EQ(rig.Controller().CurrentMaterial().Id().Text(), kReading);
        EXPECT_EQ(rig.Form().windowTitle(), "Rivek - Reading");
        rig.Find<QAction>("Material_groups")->trigger();
        EXPECT_EQ(rig.Controller().CurrentMaterial().Id().Text(), "groups:ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        EXPECT_EQ(rig.Form().windowTitle(), "Rivek");
        EXPECT_EQ(rig.Label("StaticText3"), "Characters");
    }
    EXPECT_EQ(store.Load(), Preferences{});
}

// A sentence longer than the result box shows on a row goes in parts cut
// between words: each trial's sent line and its correction, typed right,
// half typed or not at all, stand on one row each at a size that reads.
TEST_F(MaterialWindowTest, ALongSentenceGoesInPartsTheResultBoxShowsWhole) {
    TempWorkingDir::WriteFile(kSettingsFileName, "800\r\n100\r\n5\r\n");
    const fs::path book = dir_.Path() / "book.txt";
    TempWorkingDir::WriteFile(book.string(), "The quick brown fox jumps over the lazy dog. Waltz, bad nymph, "
                                             "for quick jigs vex! Who wove my awkward swimwear?\n");
    PracticeRig rig(memory_, sound_);
    rig.Practice().Material().Choose(MaterialId::FromText("text:" + book.string()));
    rig.Practice().Material().WaitUntilMade();
    auto* box = rig.Find<ResultBox>("RichEdit1");
    std::string sent;
    rig.Enter();
    for (int trial = 0; trial < 9; ++trial) {
        const std::string group = rig.Controller().SentText();
        SCOPED_TRACE(group);
        sent += group + " ";
        switch (trial % 3) {
        case 0: rig.Answer(group); break;
        case 1: rig.Answer(group.substr(0, group.size() / 2)); break;
        default: rig.Enter(); break;
        }
        box->FitContent();
        EXPECT_GE(box->ContentFontHeight(), ResultBox::kLegibleFontHeight);
        for (QTextBlock line = box->document()->begin(); line.isValid(); line = line.next()) {
            EXPECT_EQ(line.layout()->lineCount(), 1) << line.text().toStdString();
        }
    }
    EXPECT_TRUE(sent.starts_with("THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG. WALTZ, BAD NYMPH, FOR QUICK JIGS VEX"))
        << sent;
}

// A material that cannot be made says so and leaves random groups.
TEST_F(MaterialWindowTest, AMaterialThatCannotBeMadeLeavesRandomGroups) {
    PracticeRig rig(memory_, sound_, QStringLiteral("/tmp/history.sqlite3"), nullptr, KindsWithReading());
    QString told;
    testing::AnswerNextBox(told, [](QMessageBox& box) { return box.button(QMessageBox::Ok); });
    rig.Practice().Material().Choose(MaterialId::FromText("reading:"));
    rig.Practice().Material().WaitUntilMade();
    QTest::qWait(50);
    EXPECT_TRUE(told.contains("Reading")) << told.toStdString();
    EXPECT_EQ(rig.Controller().CurrentMaterial().Id().Kind, "groups");
    EXPECT_FALSE(rig.Controller().CurrentPreferences().Material.has_value());
}

// Picks `file` in the next file dialog once it has opened in its own
// event loop, typed into its name field as the user does.
void PickInNextFileDialog(const QString& file, int triesLeft = 300) {
    QTimer::singleShot(10, [file, triesLeft] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            if (triesLeft > 0) PickInNextFileDialog(file, triesLeft - 1);
            return;
        }
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(file);
        static_cast<QDialog*>(dialog)->accept();  // as its Open button does
    });
}

// The button of a message box that reads `text`.
QAbstractButton* ButtonReading(QMessageBox& box, const QString& text) {
    for (QAbstractButton* button : box.buttons()) {
        if (button->text() == text) return button;
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return box.buttons().front();
}

// A text that is away when Rivek starts (a disk not mounted yet) is named
// with its file; random groups stand in, and its choice and place stay in
// rivek.conf for when it is back: the next start, or Retry, goes on from
// the sentence it stood at; Choose Another Text… practises another.
TEST_F(MaterialWindowTest, ATextAwayAtStartKeepsItsChoiceAndPlace) {
    TempWorkingDir::WriteFile(kSettingsFileName, "800\r\n100\r\n1\r\n");
    fs::create_directories(dir_.Path() / "disk");
    const fs::path book = dir_.Path() / "disk" / "book.txt";
    const std::string text = "First one. Second one. Third one.\n";
    PreferencesStore store(QString::fromStdString((dir_.Path() / "rivek.conf").string()));
    Preferences away;
    away.Material = MaterialId::FromText("text:" + book.string());
    away.MaterialPosition = std::to_string(text.find("Second"));
    ASSERT_TRUE(store.Save(away));
    const auto start = [&](std::function<QAbstractButton*(QMessageBox&)> answer,
                           QString& told) -> std::unique_ptr<PracticeRig> {
        // The message comes while the window starts: once it has gone, the
        // window is given back its activation, as a desktop does.
        testing::AnswerNextBox(told, [answer](QMessageBox& box) {
            QTimer::singleShot(20, [] {
                for (QWidget* window : QApplication::topLevelWidgets()) {
                    if (qobject_cast<TForm1*>(window) != nullptr) window->activateWindow();
                }
            });
            return answer(box);
        });
        auto rig = std::make_unique<PracticeRig>(memory_, sound_, QStringLiteral("/tmp/history.sqlite3"), &store);
        rig->Practice().Material().WaitUntilMade();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }));
        rig->Practice().Material().WaitUntilMade();
        return rig;
    };
    {
        QString told;
        auto rig = start([](QMessageBox& box) { return box.button(QMessageBox::Ok); }, told);
        EXPECT_TRUE(told.contains(QString::fromStdString(book.string()))) << told.toStdString();
        EXPECT_EQ(rig->Controller().CurrentMaterial().Id().Kind, "groups");
        EXPECT_EQ(rig->Form().windowTitle(), "Rivek");
        rig->Enter();
        rig->Answer(rig->Controller().SentText());
        rig->Practice().Material().KeepPosition();  // as Rivek quits
    }
    EXPECT_EQ(store.Load().Material, away.Material);
    EXPECT_EQ(store.Load().MaterialPosition, away.MaterialPosition);

    // Back on the next start: on from the sentence it stood at.
    TempWorkingDir::WriteFile(book, text);
    {
        PracticeRig rig(memory_, sound_, QStringLiteral("/tmp/history.sqlite3"), &store);
        rig.Practice().Material().WaitUntilMade();
        EXPECT_EQ(rig.Form().windowTitle(), "Rivek - Text");
        rig.Enter();
        EXPECT_EQ(rig.Controller().SentText(), "SECOND ONE.");
    }

    // Back while the message shows: Retry reads it.
    fs::remove(book);
    {
        QString told;
        auto rig = start(
            [&](QMessageBox& box) {
                TempWorkingDir::WriteFile(book, text);
                return box.button(QMessageBox::Retry);
            },
            told);
        EXPECT_EQ(rig->Controller().CurrentMaterial().Id(), away.Material);
        rig->Enter();
        EXPECT_EQ(rig->Controller().SentText(), "SECOND ONE.");
    }

    // Another text chosen in its place, from its start.
    fs::remove(book);
    const fs::path other = dir_.Path() / "other.txt";
    TempWorkingDir::WriteFile(other, "Another text.\n");
    {
        QString told;
        auto rig = start(
            [&](QMessageBox& box) {
                PickInNextFileDialog(QString::fromStdString(other.string()));
                return ButtonReading(box, QStringLiteral("Choose Another Text…"));
            },
            told);
        EXPECT_EQ(rig->Controller().CurrentMaterial().Id().Text(), "text:" + other.string());
        rig->Enter();
        EXPECT_EQ(rig->Controller().SentText(), "ANOTHER TEXT.");
    }
    EXPECT_EQ(store.Load().Material, MaterialId::FromText("text:" + other.string()));
    EXPECT_EQ(store.Load().MaterialPosition, "");
}

// Each text Rivek cannot send is named with its file and why; only a text
// that could not be read keeps its place, for the others cannot change by
// waiting.
TEST_F(MaterialWindowTest, EachTextRefusedIsNamedWithItsFile) {
    const fs::path nothing = dir_.Path() / "dashes.txt";
    TempWorkingDir::WriteFile(nothing, "----\n....\n");
    const std::string missing = (dir_.Path() / "missing.txt").string();
    const struct {
        std::string identity;
        const char* says;
        bool kept;
    } cases[] = {
        {"text:" + missing, "Rivek could not read the text “", true},
        {"text:" + nothing.string(), "has nothing that Morse code sends", false},
        {"text:" + dir_.Path().string() + std::string("/a\0b.txt", 8), "has a NUL byte in it", false},
        {"reading:", "This version of Rivek has no material “Reading”", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identity);
        PracticeRig rig(memory_, sound_, QStringLiteral("/tmp/history.sqlite3"), nullptr, KindsWithReading());
        QString told;
        testing::AnswerNextBox(told, [](QMessageBox& box) { return box.button(QMessageBox::Ok); });
        rig.Practice().Material().Choose(MaterialId::FromText(c.identity));
        rig.Practice().Material().WaitUntilMade();
        QTRY_VERIFY(!told.isEmpty());
        EXPECT_TRUE(told.contains(QString::fromUtf8(c.says))) << told.toStdString();
        if (c.identity.starts_with("text:")) {
            const std::string path = MaterialId::FromText(c.identity).Choice;
            EXPECT_TRUE(told.contains(QString::fromStdString(path.substr(0, path.find('\0'))))) << told.toStdString();
        }
        EXPECT_EQ(rig.Controller().CurrentMaterial().Id().Kind, "groups");
        EXPECT_EQ(rig.Controller().CurrentPreferences().Material,
                  c.kept ? std::optional(MaterialId::FromText(c.identity)) : std::nullopt);
    }
}

// The title bar names a Koch lesson or another shipped set; Letters A-Z
// (default) goes back to the design's pool and caption.
TEST_F(MaterialWindowTest, TheTitleNamesTheLessonAndLettersGoBack) {
    PracticeRig rig(memory_, sound_);
    CharacterSetMenu& sets = rig.Practice().CharacterSets();
    const auto set = [&](const std::string& name) {
        for (const ExampleSet& s : sets.Sets()) {
            if (s.Name == name) return s;
        }
        ADD_FAILURE() << name;
        return ExampleSet{};
    };
    ASSERT_TRUE(sets.Choose(set("koch-05")));
    EXPECT_EQ(rig.Form().windowTitle(), "Rivek - Koch lesson 5");
    ASSERT_TRUE(sets.Choose(set("digits")));
    EXPECT_EQ(rig.Form().windowTitle(), "Rivek - Digits");

    QAction* letters = rig.Find<QAction>("Set_letters");
    ASSERT_NE(letters, nullptr);
    // One set at a time: the items are radio buttons.
    ASSERT_NE(letters->actionGroup(), nullptr);
    EXPECT_TRUE(letters->actionGroup()->isExclusive());
    EXPECT_EQ(letters->text(), "Letters A-Z (default) (&L)");
    letters->trigger();
    EXPECT_EQ(rig.Controller().PoolText(), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    EXPECT_EQ(rig.Form().windowTitle(), "Rivek");
    EXPECT_TRUE(letters->isChecked());
    EXPECT_EQ(TempWorkingDir::ReadFile(kCharSetFileName), "ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n");
}

// Every title bar that names Rivek parts its words as the main window's
// does ("Rivek - Koch lesson 5"); the statistics window once wrote "—".
TEST_F(MaterialWindowTest, TitleBarsPartTheirWordsAlike) {
    PracticeRig rig(memory_, sound_);
    rig.Practice().Statistics1Click();
    ASSERT_NE(rig.Practice().Statistics(), nullptr);
    QStringList titles;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->windowTitle().startsWith(QStringLiteral("Rivek "))) titles << window->windowTitle();
    }
    EXPECT_TRUE(titles.contains(QStringLiteral("Rivek - Statistics"))) << titles.join('|').toStdString();
    for (const QString& title : titles) {
        EXPECT_TRUE(title.startsWith(QStringLiteral("Rivek - "))) << title.toStdString();
        EXPECT_FALSE(title.contains(QChar(0x2014))) << title.toStdString();
    }
}

// A kind's options in its own menu: choosing one practises the kind with
// it, names it in the title bar, and is kept for the kind, also while
// another is practised, and for the next start. Portable calls bring the
// extended signs with them, which they need.
TEST_F(MaterialWindowTest, EachKindsOptionsAreChosenNamedAndKept) {
    const fs::path file = dir_.Path() / "rivek.conf";
    PreferencesStore store(QString::fromStdString(file.string()));
    struct Step {
        const char* item;
        const char* identity;
        const char* title;
    };
    const Step steps[] = {
        {"MaterialOption_words_500", "words:500", "Rivek - Words 500"},
        {"MaterialOption_callsigns_portable", "callsigns:portable", "Rivek - Callsigns /P"},
        {"MaterialOption_qso_cut", "qso:ragchew,cut", "Rivek - QSO 5NN"},
        {"MaterialOption_qso_contest", "qso:contest,cut", "Rivek - QSO Contest 5NN"},
        {"MaterialOption_wabun_phrases", "wabun:phrases", "Rivek - Wabun Phrases"},
        {"Material_groups", "groups:ABCDEFGHIJKLMNOPQRSTUVWXYZ", "Rivek"},
        // The kind again, with the options it had.
        {"Material_qso", "qso:contest,cut", "Rivek - QSO Contest 5NN"},
        {"Material_words", "words:500", "Rivek - Words 500"},
    };
    {
        PracticeRig rig(memory_, sound_, QStringLiteral("/tmp/history.sqlite3"), &store);
        EXPECT_FALSE(rig.Controller().CurrentPreferences().ExtendedSigns);
        for (const Step& step : steps) {
            SCOPED_TRACE(step.item);
            rig.Find<QAction>(step.item)->trigger();
            rig.Practice().Material().WaitUntilMade();
            EXPECT_EQ(rig.Controller().CurrentMaterial().Id().Text(), step.identity);
            EXPECT_EQ(rig.Form().windowTitle(), step.title);
            emit rig.Find<QMenu>("Practice1")->aboutToShow();
            const MaterialId id = MaterialId::FromText(step.identity);
            EXPECT_TRUE(rig.Find<QAction>(("Material_" + id.Kind).c_str())->isChecked());
        }
        EXPECT_TRUE(rig.Controller().CurrentPreferences().ExtendedSigns);
        EXPECT_TRUE(rig.Find<QAction>("ExtendedSigns1")->isChecked());
        rig.Enter();
        EXPECT_EQ(rig.Controller().SentText().find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ "), std::string::npos)
            << rig.Controller().SentText();
        EXPECT_NE(rig.Controller().SentText().find(' '), std::string::npos) << rig.Controller().SentText();
    }
    const Preferences kept = store.Load();
    EXPECT_EQ(kept.Material, MaterialId::FromText("words:500"));
    EXPECT_EQ(kept.MaterialChoices,
              (std::map<std::string, std::string, std::less<>>{
                  {"callsigns", "portable"}, {"qso", "contest,cut"}, {"wabun", "phrases"}, {"words", "500"}}));
    EXPECT_TRUE(kept.ExtendedSigns);
    {
        PracticeRig rig(memory_, sound_, QStringLiteral("/tmp/history.sqlite3"), &store);
        rig.Practice().Material().WaitUntilMade();
        EXPECT_EQ(rig.Controller().CurrentMaterial().Id().Text(), "words:500");
        EXPECT_EQ(rig.Form().windowTitle(), "Rivek - Words 500");
        emit rig.Find<QMenu>("Practice1")->aboutToShow();
        for (const char* item : {"MaterialOption_words_500", "MaterialOption_callsigns_portable",
                                 "MaterialOption_qso_contest", "MaterialOption_qso_cut",
                                 "MaterialOption_wabun_phrases"}) {
            EXPECT_TRUE(rig.Find<QAction>(item)->isChecked()) << item;
        }
        for (const char* item : {"MaterialOption_words_100", "MaterialOption_qso_ragchew"}) {
            EXPECT_FALSE(rig.Find<QAction>(item)->isChecked()) << item;
        }
        // A switch goes off again; the kind in use stays another.
        rig.Find<QAction>("MaterialOption_callsigns_portable")->trigger();
        rig.Practice().Material().WaitUntilMade();
        EXPECT_EQ(rig.Controller().CurrentMaterial().Id().Text(), "callsigns:");
        EXPECT_EQ(rig.Form().windowTitle(), "Rivek - Callsigns");
    }
}

// The signs' switches: off by default, the design's table then byte for
// byte; on, the table has them from the next group, and the choice is kept.
TEST_F(MaterialWindowTest, TheSignsSwitchesChangeTheTableAndAreKept) {
    const fs::path file = dir_.Path() / "rivek.conf";
    PreferencesStore store(QString::fromStdString(file.string()));
    CodeTable designed;
    ResetCodeTable(designed);
    CodeTable extended = designed;
    SetExtendedSigns(extended, true);
    CodeTable both = extended;
    SetInternationalBrackets(both, true);
    {
        PracticeRig rig(memory_, sound_, QStringLiteral("/tmp/history.sqlite3"), &store);
        EXPECT_EQ(rig.Controller().Codes().Entries(), designed.Entries());
        rig.Find<QAction>("ExtendedSigns1")->trigger();
        EXPECT_EQ(rig.Controller().Codes().Entries(), extended.Entries());
        rig.Find<QAction>("InternationalBrackets1")->trigger();
        EXPECT_EQ(rig.Controller().Codes().Entries(), both.Entries());
        emit rig.Find<QMenu>("Practice1")->aboutToShow();
        EXPECT_TRUE(rig.Find<QAction>("ExtendedSigns1")->isChecked());
        EXPECT_TRUE(rig.Find<QAction>("InternationalBrackets1")->isChecked());
    }
    EXPECT_TRUE(store.Load().ExtendedSigns);
    EXPECT_TRUE(store.Load().InternationalBrackets);
    {
        PracticeRig rig(memory_, sound_, QStringLiteral("/tmp/history.sqlite3"), &store);
        EXPECT_EQ(rig.Controller().Codes().Entries(), both.Entries());
        rig.Find<QAction>("ExtendedSigns1")->trigger();
        rig.Find<QAction>("InternationalBrackets1")->trigger();
        EXPECT_EQ(rig.Controller().Codes().Entries(), designed.Entries());
    }
    EXPECT_EQ(store.Load(), Preferences{});
}

// A Koch lesson chosen under Character Set: Words and Callsigns keep to
// its characters and the title names it; QSO text goes on as it is.
TEST_F(MaterialWindowTest, AKochLessonPicksTheWordsAndTheCalls) {
    TempWorkingDir::WriteFile(kSettingsFileName, "800\r\n100\r\n3\r\n");
    PracticeRig rig(memory_, sound_);
    CharacterSetMenu& sets = rig.Practice().CharacterSets();
    for (const ExampleSet& set : sets.Sets()) {
        if (set.Name == "koch-12") {
            ASSERT_TRUE(sets.Choose(set));
        }
    }
    const std::string lesson = rig.Controller().PoolText();
    ASSERT_EQ(lesson, "KMURESNAPTLWI");
    EXPECT_EQ(rig.Controller().Lesson(), lesson);
    rig.Find<QAction>("Material_words")->trigger();
    rig.Practice().Material().WaitUntilMade();
    EXPECT_EQ(rig.Form().windowTitle(), "Rivek - Words 100 - Koch lesson 12");
    rig.Enter();
    for (int trial = 0; trial < 20; ++trial) {
        const std::string sent = rig.Controller().SentText();
        EXPECT_EQ(sent.find_first_not_of(lesson + " "), std::string::npos) << sent;
        rig.Answer(sent);
    }
    // A lesson of whose letters too few words of the list are made: a note
    // says so once and lets the learner keep to them; the title bar says
    // which way it went, and the menu's switch changes it later.
    const auto lessonSet = [&](const char* name) {
        for (const ExampleSet& set : sets.Sets()) {
            if (set.Name == name) {
                ASSERT_TRUE(sets.Choose(set));
            }
        }
    };
    QString told;
    testing::AnswerNextBox(told, [](QMessageBox& box) { return ButtonReading(box, QStringLiteral("Only These")); });
    lessonSet("koch-05");
    QTRY_VERIFY(!told.isEmpty());
    EXPECT_TRUE(told.startsWith(QStringLiteral("Only one item of “Words 100” is made of the letters of Koch lesson 5 "
                                               "(KMURES) alone")))
        << told.toStdString();
    EXPECT_TRUE(rig.Controller().CurrentPreferences().LessonItemsOnly);
    EXPECT_EQ(rig.Form().windowTitle(), "Rivek - Words 100 - Koch lesson 5, one item only");
    rig.Answer(rig.Controller().SentText());
    EXPECT_EQ(rig.Controller().SentText(), "ME ME ME");
    rig.Find<QAction>("LessonItemsOnly1")->trigger();
    EXPECT_FALSE(rig.Controller().CurrentPreferences().LessonItemsOnly);
    EXPECT_EQ(rig.Form().windowTitle(), "Rivek - Words 100 - too few items for Koch lesson 5");
    // None at all: said, and the title says so.
    told.clear();
    testing::AnswerNextBox(told, [](QMessageBox& box) { return box.button(QMessageBox::Ok); });
    lessonSet("koch-03");
    QTRY_VERIFY(!told.isEmpty());
    EXPECT_TRUE(told.startsWith(QStringLiteral("No item of “Words 100” is made of the letters of Koch lesson 3")))
        << told.toStdString();
    EXPECT_EQ(rig.Form().windowTitle(), "Rivek - Words 100 - too few items for Koch lesson 3");
    // The same lesson again is not told twice.
    lessonSet("koch-05");
    EXPECT_EQ(rig.Form().windowTitle(), "Rivek - Words 100 - too few items for Koch lesson 5");
    rig.Find<QAction>("Material_qso")->trigger();
    rig.Practice().Material().WaitUntilMade();
    EXPECT_EQ(rig.Form().windowTitle(), "Rivek - QSO");
    // Letters A-Z: no lesson.
    rig.Find<QAction>("Set_letters")->trigger();
    EXPECT_EQ(rig.Controller().Lesson(), "");
    rig.Find<QAction>("Material_callsigns")->trigger();
    rig.Practice().Material().WaitUntilMade();
    EXPECT_EQ(rig.Form().windowTitle(), "Rivek - Callsigns");
}

// File > Export Practice Audio draws from the material in use, with the
// signs and the lesson of the drill, and leaves the drill's own material
// where it was.
TEST_F(MaterialWindowTest, ExportDrawsFromTheMaterialInUse) {
    TempWorkingDir::WriteFile(kSettingsFileName, "800\r\n100\r\n2\r\n");
    PracticeRig rig(memory_, sound_);
    rig.Find<QAction>("ExtendedSigns1")->trigger();
    rig.Find<QAction>("MaterialOption_words_abbreviations")->trigger();
    rig.Practice().Material().WaitUntilMade();
    const fs::path audio = dir_.Path() / "words.wav";
    QString summary;
    QTimer::singleShot(50, [&] {
        auto* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        summary = dialog->findChild<QLabel*>("Summary")->text();
        dialog->findChild<QSpinBox*>("Groups")->setValue(40);
        dialog->findChild<QLineEdit*>("File")->setText(QString::fromStdString(audio.string()));
        qobject_cast<QDialog*>(dialog)->accept();
    });
    rig.Find<QAction>("ExportPracticeAudio1")->trigger();
    EXPECT_TRUE(summary.contains("Words (Abbreviations), 2 items a group")) << summary.toStdString();
    EXPECT_TRUE(summary.contains("Standard numerals, extended signs and prosigns")) << summary.toStdString();
    auto* exporter = rig.Form().findChild<PracticeExport*>();
    QTRY_VERIFY_WITH_TIMEOUT(!exporter->Running(), 30'000);
    const std::string key = TempWorkingDir::ReadFile(dir_.Path() / "words.txt");
    int lines = 0;
    bool prosign = false;
    for (std::size_t at = 0; at < key.size(); at = key.find('\n', at) + 1) {
        ++lines;
        const std::string line = key.substr(at, key.find('\n', at) - at);
        // The number and two items (an item may be words of its own: PSE QSL).
        EXPECT_GE(std::count(line.begin(), line.end(), ' '), 2) << line;
        prosign = prosign || line.find("<") != std::string::npos;
    }
    EXPECT_EQ(lines, 40);
    EXPECT_TRUE(prosign) << "the abbreviations' prosigns, with the extended signs on:\n" << key;
}

// The export of a text copies the drill's material where it stands: the
// file is not read again on the window's thread (it may be gone by then),
// and the drill goes on from its own place.
TEST_F(MaterialWindowTest, ExportCopiesTheTextWithoutReadingItAgain) {
    TempWorkingDir::WriteFile(kSettingsFileName, "800\r\n100\r\n1\r\n");
    const fs::path book = dir_.Path() / "book.txt";
    TempWorkingDir::WriteFile(book, "One. Two. Three. Four.\n");
    PracticeRig rig(memory_, sound_);
    rig.Practice().Material().Choose(MaterialId::FromText("text:" + book.string()));
    rig.Practice().Material().WaitUntilMade();
    rig.Enter();
    rig.Answer("ONE.");
    fs::remove(book);
    const fs::path audio = dir_.Path() / "export.wav";
    QTimer::singleShot(50, [&] {
        auto* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QSpinBox*>("Groups")->setValue(2);
        dialog->findChild<QLineEdit*>("File")->setText(QString::fromStdString(audio.string()));
        qobject_cast<QDialog*>(dialog)->accept();
    });
    rig.Find<QAction>("ExportPracticeAudio1")->trigger();
    auto* exporter = rig.Form().findChild<PracticeExport*>();
    QTRY_VERIFY_WITH_TIMEOUT(!exporter->Running(), 30'000);
    // TWO. sounds in the drill: the export goes on after it.
    EXPECT_EQ(TempWorkingDir::ReadFile(dir_.Path() / "export.txt"), "1 THREE.\n2 FOUR.\n");
    EXPECT_EQ(rig.Controller().SentText(), "TWO.");
    rig.Answer("TWO.");
    EXPECT_EQ(rig.Controller().SentText(), "THREE.");
}

// A session of 10 groups: after the tenth answer no group follows and the
// summary shows the session's numbers; Enter starts the next session.
TEST_F(MaterialWindowTest, ATenGroupSessionEndsWithItsSummary) {
    TempWorkingDir::WriteFile(kSettingsFileName, "800\r\n100\r\n5\r\n");
    TempWorkingDir::WriteFile(kCharSetFileName, "KMRSU\r\n");
    // Two earlier sessions of the same material to compare with.
    for (const std::int64_t drill : {-2, -1}) {
        for (int k = 0; k < 10; ++k) {
            memory_.Record(testing::ScoredRecord("KMRSU", drill == -2 ? "KMRSX" : "KMRSU", drill, 20'000, 100, "KMRSU"));
        }
    }
    PracticeRig rig(memory_, sound_);
    rig.Find<QAction>("Session_groups:10")->trigger();
    EXPECT_EQ(rig.Controller().CurrentPreferences().Session, (SessionLength{SessionKind::Groups, 10}));
    // A length of one's own, asked for in a dialog, is named on its item.
    QTimer::singleShot(50, [] {
        auto* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QComboBox*>("LengthUnit")->setCurrentIndex(1);
        dialog->findChild<QSpinBox*>("LengthCount")->setValue(7);
        SaveLightAndDark(*dialog, QStringLiteral("other-length"));
        qobject_cast<QDialog*>(dialog)->accept();
    });
    rig.Find<QAction>("Session_other")->trigger();
    EXPECT_EQ(rig.Controller().CurrentPreferences().Session, (SessionLength{SessionKind::Minutes, 7}));
    EXPECT_TRUE(rig.Find<QAction>("Session_other")->isChecked());
    EXPECT_EQ(rig.Find<QAction>("Session_other")->text().toStdString(), "Other Length: 7 Minutes… (&O)");
    rig.Find<QAction>("Session_groups:10")->trigger();
    EXPECT_EQ(rig.Find<QAction>("Session_other")->text().toStdString(), "Other Length… (&O)");

    rig.Enter();
    int sent = 0, right = 0;
    std::map<char, std::pair<int, int>> perCharacter;  // right, sent
    for (int trial = 0; trial < 10; ++trial) {
        const std::string group = rig.Controller().SentText();
        std::string answer = group;
        if (trial % 3 == 0) answer[1] = 'X';
        for (std::size_t i = 0; i < group.size(); ++i) {
            ++sent;
            perCharacter[group[i]].second += 1;
            if (answer[i] == group[i]) {
                ++right;
                perCharacter[group[i]].first += 1;
            }
        }
        rig.Answer(answer);
    }
    EXPECT_EQ(sound_.Plays(), 10) << "no group after the session's last";
    QTRY_VERIFY(rig.Practice().Material().Summary() != nullptr);
    SessionSummary& summary = *rig.Practice().Material().Summary();
    QTRY_VERIFY(summary.isVisible());
    EXPECT_EQ(summary.findChild<QLabel*>("SessionRight")->text(),
              QString::number(100.0 * right / sent, 'f', 1) + QStringLiteral(" % right"));
    EXPECT_EQ(summary.findChild<QLabel*>("SessionCharacters")->text(),
              QStringLiteral("%1 of %2 characters right.").arg(right).arg(sent));
    EXPECT_TRUE(summary.findChild<QLabel*>("SessionHeading")->text().startsWith("KMRSU: 10 groups in 0:"));
    const QString worst = summary.findChild<QLabel*>("SessionWorst")->text();
    EXPECT_TRUE(worst.startsWith("Worst characters: ")) << worst.toStdString();
    // Earlier sessions: 80 % and 100 %, oldest first.
    QTRY_VERIFY(!summary.findChild<QLabel*>("SessionEarlier")->text().contains("asking"));
    EXPECT_TRUE(summary.findChild<QLabel*>("SessionEarlier")->text().startsWith(
        "The last 2 sessions of this material: 80.0 %, 100.0 % (oldest first); this one is"))
        << summary.findChild<QLabel*>("SessionEarlier")->text().toStdString();
    SaveLightAndDark(summary, QStringLiteral("session-summary"));

    // Enter in the main window while the summary is away: still no group.
    EXPECT_EQ(rig.Label("StaticText7"), "No.11");
    // Enter on the summary starts the next session.
    QTest::keyClick(&summary, Qt::Key_Return);
    EXPECT_EQ(sound_.Plays(), 11);
    EXPECT_EQ(rig.Label("StaticText7"), "No.1");
    EXPECT_FALSE(rig.Controller().SessionOver());
    QTRY_VERIFY(rig.Practice().Material().Summary() == nullptr);
}

// The summary of a session of a text names what the text had that Morse
// code does not send, each character with how often it came, in the
// session's groups only.
TEST_F(MaterialWindowTest, TheSummaryNamesWhatTheTextLeftOut) {
    TempWorkingDir::WriteFile(kSettingsFileName, "800\r\n100\r\n1\r\n");
    const fs::path book = dir_.Path() / "book.txt";
    TempWorkingDir::WriteFile(book.string(), "Café costs $5 & more! Tea costs $3. Go home. See you.\n");
    PracticeRig rig(memory_, sound_);
    rig.Practice().Material().Choose(MaterialId::FromText("text:" + book.string()));
    rig.Practice().Material().WaitUntilMade();
    rig.Practice().Material().ChooseSessionLength({SessionKind::Groups, 2});
    rig.Enter();
    EXPECT_EQ(rig.Controller().SentText(), "CAFE COSTS 5 MORE");
    rig.Answer("CAFE");
    rig.Answer("TEA");
    QTRY_VERIFY(rig.Practice().Material().Summary() != nullptr);
    SessionSummary& summary = *rig.Practice().Material().Summary();
    auto* leftOut = summary.findChild<QLabel*>("SessionLeftOut");
    ASSERT_NE(leftOut, nullptr);
    EXPECT_EQ(leftOut->text(), "Left out of the text: no Morse code for “$” (2), “&” (1); “!” (1) only with "
                               "Practice › Material › Extended Signs.");
    SaveLightAndDark(summary, QStringLiteral("session-summary-left-out"));

    // The next session, of sentences that lose nothing, has no such line.
    QTest::keyClick(&summary, Qt::Key_Return);
    QTRY_VERIFY(rig.Practice().Material().Summary() == nullptr);
    rig.Answer("GO");
    rig.Answer("SEE");
    QTRY_VERIFY(rig.Practice().Material().Summary() != nullptr);
    EXPECT_EQ(rig.Practice().Material().Summary()->findChild<QLabel*>("SessionLeftOut"), nullptr);
}

// A summary shows no empty button while it waits for the history, and
// the button of a Koch lesson only while one is offered.
TEST_F(MaterialWindowTest, ASummaryShowsOnlyButtonsThatSaySomething) {
    SessionSummary::Session session;
    session.material = QStringLiteral("Koch lesson 4");
    session.summary.ThisDrill.Groups = 1;
    SessionSummary summary(session);
    summary.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&summary));
    const auto shown = [&summary] {
        QStringList texts;
        for (const QAbstractButton* button : summary.findChildren<QAbstractButton*>()) {
            if (button->isVisible()) texts << button->text();
        }
        texts.sort();
        return texts.join('|');
    };
    EXPECT_EQ(shown(), "&Next Session|Close");
    summary.ShowKoch(5);
    EXPECT_EQ(shown(), "&Next Session|Close|Go to Lesson 5");
    summary.ShowKoch(0);
    EXPECT_EQ(shown(), "&Next Session|Close");
}

// A session with an end shows how far it has come in the title bar,
// outside the designed texts: the group being answered, as No. counts it,
// of the session's groups, or the minutes run; an endless session leaves
// the title as designed.
TEST_F(MaterialWindowTest, TheTitleBarShowsHowFarTheSessionHasCome) {
    TempWorkingDir::WriteFile(kSettingsFileName, "800\r\n100\r\n1\r\n");
    PracticeRig rig(memory_, sound_);
    std::int64_t now = 0;
    rig.Controller().SetSessionClock([&now] { return now; });
    EXPECT_EQ(rig.Form().windowTitle(), "Rivek");
    rig.Find<QAction>("Session_groups:10")->trigger();
    EXPECT_EQ(rig.Form().windowTitle(), "Rivek - 1/10");
    rig.Enter();
    for (int trial = 0; trial < 3; ++trial) rig.Answer(rig.Controller().SentText());
    EXPECT_EQ(rig.Form().windowTitle(), "Rivek - 4/10");
    EXPECT_EQ(rig.Label("StaticText7"), "No.4");
    for (int trial = 3; trial < 10; ++trial) rig.Answer(rig.Controller().SentText());
    EXPECT_TRUE(rig.Controller().SessionOver());
    EXPECT_EQ(rig.Form().windowTitle(), "Rivek - 10/10");
    QTRY_VERIFY(rig.Practice().Material().Summary() != nullptr);
    QTest::keyClick(rig.Practice().Material().Summary(), Qt::Key_Return);  // the next session
    EXPECT_EQ(rig.Form().windowTitle(), "Rivek - 1/10");

    // The title bar's clock ticks only while a session of minutes runs.
    const auto* clock = rig.Practice().Material().findChild<QTimer*>(QStringLiteral("SessionClock"));
    ASSERT_NE(clock, nullptr);
    EXPECT_FALSE(clock->isActive());
    rig.Find<QAction>("Session_minutes:5")->trigger();
    EXPECT_EQ(rig.Form().windowTitle(), "Rivek - 0:00/5:00");
    rig.Find<QPushButton>("Button1")->click();
    EXPECT_FALSE(clock->isActive());
    rig.Enter();
    QTRY_VERIFY(clock->isActive());
    now = 65'000;
    QTRY_COMPARE(rig.Form().windowTitle(), QStringLiteral("Rivek - 1:05/5:00"));
    rig.Find<QAction>("Material_words")->trigger();
    rig.Practice().Material().WaitUntilMade();
    EXPECT_EQ(rig.Form().windowTitle(), "Rivek - Words 100 - 1:05/5:00");

    rig.Find<QAction>("Session_endless")->trigger();
    EXPECT_EQ(rig.Form().windowTitle(), "Rivek - Words 100");
    EXPECT_FALSE(clock->isActive());
}

// A drill of another material in the statistics window: the whole items
// of its kind, counted from the answers typed, and the material in the
// filter by its kind's title.
TEST_F(MaterialWindowTest, StatisticsShowTheWholeItemsOfTheAnswersTyped) {
    TempWorkingDir::WriteFile(kSettingsFileName, "800\r\n100\r\n3\r\n");
    PracticeRig rig(memory_, sound_, QStringLiteral("/tmp/history.sqlite3"), nullptr, KindsWithReading());
    rig.Practice().Material().Choose(MaterialId::FromText("reading:CQ DE JA1ABC K PSE QSL"));
    rig.Practice().Material().WaitUntilMade();
    rig.Practice().Statistics1Click();
    StatisticsWindow& statistics = *rig.Practice().Statistics();
    rig.Enter();
    int items = 0, whole = 0;
    for (int trial = 0; trial < 6; ++trial) {
        std::string answer = rig.Controller().SentText();
        items += 3;
        whole += 3;
        if (trial % 2 == 1) {
            answer[0] = 'X';  // the first word spoilt
            --whole;
        }
        if (trial == 4) {
            answer += "X";  // and the last
            --whole;
        }
        rig.Answer(answer);
    }
    QTest::qWait(1);
    statistics.WaitUntilShown();
    auto* label = statistics.findChild<QLabel*>("WholeItems");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isVisibleTo(&statistics));
    EXPECT_EQ(label->text().toStdString(),
              QStringLiteral("Whole items copied, without a single error: Reading %1 (%2 of %3)")
                  .arg(QString::number(100.0 * whole / items, 'f', 1) + QStringLiteral(" %"))
                  .arg(whole)
                  .arg(items)
                  .toStdString());
    auto* filter = statistics.findChild<QComboBox*>("PoolFilter");
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->itemText(0), "All material");
    QStringList texts;
    for (int k = 0; k < filter->count(); ++k) texts << filter->itemText(k);
    EXPECT_GE(filter->findText("Reading (6 groups)"), 1) << texts.join('|').toStdString();
}

// The Practice menu with Material open, for the guide.
TEST_F(MaterialWindowTest, MenuPicture) {
    PracticeRig rig(memory_, sound_);
    auto* material = rig.Find<QMenu>("Material1");
    material->popup(rig.Form().mapToGlobal(QPoint(40, 40)));
    QTest::qWait(50);
    SaveLightAndDark(*material, QStringLiteral("material-menu"));
    material->hide();
}

}  // namespace
}  // namespace rivek
