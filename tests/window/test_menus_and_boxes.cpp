// SPDX-License-Identifier: GPL-3.0-or-later
// The menus, closing, the About box, the support page and the error box.
#include "window/window_test.h"
#include "window/app/session_end.h"
#include "window/app/translations.h"
#include "window/write_watch.h"

#include <QFileInfo>
#include <QTranslator>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace rivek {
namespace {

using namespace rivek::testing;

TEST_F(WindowTest, ExitAndTheCloseBoxBothSaveTheSettings) {
    struct Case {
        const char* how;
        std::function<void(TForm1&)> close;
    };
    const Case cases[] = {
        {"File > Exit by access keys",
         [](TForm1& form) {
             QTest::keyClick(&form, Qt::Key_F, Qt::AltModifier);
             auto* menu = form.findChild<QMenu*>("F1");
             ASSERT_TRUE(menu->isVisible());
             QTest::keyClick(menu, Qt::Key_X);
         }},
        {"close box", [](TForm1& form) { form.close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        QFile::remove("Rivek.ini");
        Open();
        TypeOver(Find<QWidget>("SpinEdit1"), "1234");
        TypeOver(Find<QWidget>("SpinEdit2"), "55");
        form_->SetSpinValue(Setting::GroupLength, 3);
        c.close(*form_);
        EXPECT_FALSE(form_->isVisible());
        EXPECT_EQ(ReadFile("Rivek.ini"), "1234\r\n55\r\n3\r\n");
        // Closing an already closed window saves nothing more.
        QFile::remove("Rivek.ini");
        form_->close();
        EXPECT_FALSE(QFile::exists("Rivek.ini"));
        form_.reset();
    }
}

// The event loop ends without the window having closed: the closing steps
// run once as it ends, and a close after that saves nothing more.
// QCoreApplication::exit() ends it so, as Qt or a library may. (quit() is
// no such ending: Qt 6 closes the windows first, and the closing steps run
// as the window closes, as the tests above show; it also leaves the test
// program unable to run the modal boxes of the tests after it.)
TEST_F(WindowTest, AnEventLoopEndedWithoutClosingTheWindowSavesOnce) {
    WriteFile("Rivek.ini", "800\r\n100\r\n8\r\n");
    Open();
    SessionEnd sessionEnd(*form_);
    WriteWatch watch(workDir_.Path(), "Rivek.ini");
    TypeOver(Find<QWidget>("SpinEdit1"), "1234");
    EXPECT_EQ(watch.Writes(), 0);

    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QApplication::exec();
    ASSERT_TRUE(form_->isVisible()) << "the window closed: the ending under test was not reached";
    EXPECT_EQ(ReadFile("Rivek.ini"), "1234\r\n100\r\n8\r\n");
    EXPECT_EQ(watch.Writes(), 1) << "saves of Rivek.ini";

    form_->close();
    QTest::qWait(10);
    EXPECT_EQ(watch.Writes(), 1) << "saves of Rivek.ini";
}

TEST_F(WindowTest, MenuItemsHaveAccessKeysAndNoShortcuts) {
    Open();
    struct Case {
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {"Exit1", "Exit (&X)"}, {"S1", "Support Page (&S)"}, {"About1", "About (&A)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* action = Find<QAction>(c.name);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), c.text);
        EXPECT_TRUE(action->shortcut().isEmpty());
    }
    EXPECT_EQ(Find<QMenu>("F1")->title(), "File (&F)");
    EXPECT_EQ(Find<QMenu>("Help1")->title(), "Help (&H)");
}

// The About box is the window's own: the same text in every locale, with
// the English guide's address even where Support Page opens the Japanese one.
TEST_F(WindowTest, AboutShowsNameVersionAuthorshipAndTheGuidesAddressInEveryLocale) {
    Open();
    const QString english = TForm1::SupportPageAddress().toLocalFile();
    EXPECT_TRUE(english.endsWith("/share/doc/rivek/guide.html")) << english.toStdString();
    struct Case {
        const char* name;
        bool japanese;     // the Japanese translation loaded, as under ja_JP.UTF-8
        const char* guide;  // the file Support Page opens
    };
    const Case cases[] = {{"LANG=C", false, "guide.html"}, {"ja_JP.UTF-8", true, "guide-ja.html"}};
    QStringList texts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Translations japanese(QLocale(QLocale::Japanese, QLocale::Japan));
        if (c.japanese) {
            ASSERT_TRUE(japanese.Loaded());
            japanese.Install();
        }
        // The translation is live: Support Page follows it.
        EXPECT_EQ(QFileInfo(TForm1::GuideInLanguage().toLocalFile()).fileName(), c.guide);

        SeenBox seen;
        QString button;
        OnModal<QMessageBox> box([&](QMessageBox& shown) {
            button = shown.buttons().value(0) ? shown.buttons().value(0)->text() : QString();
            Note(shown, seen);
        });
        // The desktop gives the window back its activation after a box.
        form_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
        QTest::keyClick(form_.get(), Qt::Key_H, Qt::AltModifier);
        auto* help = Find<QMenu>("Help1");
        ASSERT_TRUE(help->isVisible());
        QTest::keyClick(help, Qt::Key_A);

        ASSERT_TRUE(seen.seen);
        EXPECT_EQ(seen.title, U("情報"));
        EXPECT_EQ(seen.icon, QMessageBox::Information);
        EXPECT_EQ(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_EQ(button, "OK");
        const QStringList lines = seen.text.split(u'\n');
        ASSERT_EQ(lines.size(), 3);
        EXPECT_TRUE(lines[0].startsWith("Rivek " RIVEK_VERSION " ")) << lines[0].toStdString();
        EXPECT_TRUE(lines[0].contains("Rivek developers"));
        EXPECT_TRUE(lines[0].contains("GNU General Public License, version 3 or later")) << lines[0].toStdString();
        EXPECT_EQ(lines[1], "");
        EXPECT_EQ(lines[2].toStdString(), QUrl::fromLocalFile(english).toString().toStdString());
        EXPECT_TRUE(form_->isVisible());
        texts << seen.text;
    }
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0].toStdString(), texts[1].toStdString());
}

TEST_F(WindowTest, MenusAndTheAboutBoxLeaveTheFieldsAsTheyWere) {
    Open();
    struct Case {
        const char* field;
        QString typed;
    };
    const Case cases[] = {{"SpinEdit3", "9999"}, {"Edit1", "ABC"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        QWidget* field = Find<QWidget>(c.field);
        TypeOver(field, c.typed);
        SeenBox seen;
        CloseNextMessageBox(seen);
        QTest::keyClick(form_.get(), Qt::Key_H, Qt::AltModifier);
        QTest::keyClick(Find<QMenu>("Help1"), Qt::Key_A);
        ASSERT_TRUE(seen.seen);
        // The desktop gives the window back its activation.
        form_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
        EXPECT_EQ(Focused(), field);
        // The text stands, unselected: the next key adds to it.
        QTest::keyClicks(field, "1");
        const QString expected = c.typed + "1";
        EXPECT_EQ(field->findChild<QLineEdit*>() ? field->findChild<QLineEdit*>()->text()
                                                 : qobject_cast<QLineEdit*>(field)->text(),
                  expected);
    }
    EXPECT_EQ(sound_.Plays(), 0);
}

// PATH for as long as it lives: a folder of the test's own, so that the
// desktop's opener is the one the test puts there, or none.
class PathForTest {
public:
    explicit PathForTest(const std::filesystem::path& folder) : old_(qgetenv("PATH")) {
        qputenv("PATH", QByteArray::fromStdString(folder.string()));
    }
    ~PathForTest() { qputenv("PATH", old_); }
    PathForTest(const PathForTest&) = delete;
    PathForTest& operator=(const PathForTest&) = delete;

private:
    QByteArray old_;
};

// Receives the addresses handed to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void Open(const QUrl& url) { opened << url; }
};

TEST_F(WindowTest, SupportPageWithoutXdgOpenHandsTheShippedGuideToTheDesktop) {
    const TempDir noPrograms("rivek-path");
    const PathForTest path(noPrograms.Path());
    Open();
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "Open");
    QTest::keyClick(form_.get(), Qt::Key_H, Qt::AltModifier);
    QTest::keyClick(Find<QMenu>("Help1"), Qt::Key_S);
    // F1 opens it too, as on every desktop.
    QTest::keyClick(Find<QLineEdit>("Edit1"), Qt::Key_F1);
    QDesktopServices::unsetUrlHandler("file");

    ASSERT_EQ(catcher.opened.size(), 2);
    EXPECT_EQ(catcher.opened.back(), catcher.opened.front());
    const QUrl url = catcher.opened.front();
    EXPECT_EQ(url, TForm1::GuideInLanguage());
    EXPECT_TRUE(url.isLocalFile());
    EXPECT_TRUE(url.toLocalFile().endsWith("/share/doc/rivek/guide.html"));
    // The build puts the guide there, beside bin/ as an installation does.
    EXPECT_TRUE(QFile::exists(url.toLocalFile())) << url.toLocalFile().toStdString();
}

// A translation that names the guide's file and nothing else.
class GuideNaming : public QTranslator {
public:
    explicit GuideNaming(QString name) : name_(std::move(name)) {}
    QString translate(const char*, const char* source, const char*, int) const override {
        return qstrcmp(source, "guide.html") == 0 ? name_ : QString();
    }
    bool isEmpty() const override { return false; }

private:
    QString name_;
};

// The guide in the language of the loaded translation, and the English one
// where that is not installed.
TEST_F(WindowTest, SupportPageOpensTheGuideInTheTranslationsLanguage) {
    const auto guide = [] { return QFileInfo(TForm1::GuideInLanguage().toLocalFile()).fileName(); };
    EXPECT_EQ(guide(), "guide.html");
    {
        Translations japanese(QLocale(QLocale::Japanese, QLocale::Japan));
        ASSERT_TRUE(japanese.Loaded());
        japanese.Install();
        EXPECT_EQ(guide(), "guide-ja.html");
        EXPECT_TRUE(QFile::exists(TForm1::GuideInLanguage().toLocalFile()));
    }
    EXPECT_EQ(guide(), "guide.html");
    for (const char* named : {"guide-xx.html", "../rivek/guide-ja.html"}) {
        SCOPED_TRACE(named);
        GuideNaming translation{QString::fromLatin1(named)};
        QCoreApplication::installTranslator(&translation);
        EXPECT_EQ(guide(), "guide.html");
        QCoreApplication::removeTranslator(&translation);
    }
}

TEST_F(WindowTest, SupportPageWithoutAnOpenerTellsTheGuidesPathAndCopiesIt) {
    // The offscreen platform has no program that opens a file, as a desktop
    // without xdg-open or a browser has none.
    const TempDir noPrograms("rivek-path");
    const PathForTest programs(noPrograms.Path());
    Open();
    const QString path = TForm1::GuideInLanguage().toLocalFile();
    QGuiApplication::clipboard()->clear();
    struct Case {
        const char* button;
        bool copies;
    };
    const Case cases[] = {{"Close", false}, {"Copy Path", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        bool seen = false;
        QString text;
        QStringList buttons;
        QTimer::singleShot(10, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr) << "no message box";
            seen = true;
            text = box->text();
            for (QAbstractButton* button : box->buttons()) buttons << button->text();
            for (QAbstractButton* button : box->buttons()) {
                if (button->text() == c.button) button->click();
            }
        });
        QTest::keyClick(form_.get(), Qt::Key_H, Qt::AltModifier);
        QTest::keyClick(Find<QMenu>("Help1"), Qt::Key_S);
        ASSERT_TRUE(seen);
        EXPECT_TRUE(text.endsWith("\n" + path)) << text.toStdString();
        EXPECT_TRUE(text.startsWith("No program was found to open the user guide.")) << text.toStdString();
        EXPECT_TRUE(buttons.contains("Copy Path"));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), c.copies ? path : QString());
    }
    EXPECT_TRUE(form_->isVisible());
}

// xdg-open is run without a shell and without waiting for it: the window
// goes on while it runs, and only an opener that cannot start or that ends
// with a failure (3: no program for the file, as on a desktop without a
// browser) brings up the box with the guide's path. Each opener that fails
// waits for the test's word to end, so that the window is seen free while
// it runs however the machine schedules the two.
TEST_F(WindowTest, SupportPageTellsTheGuidesPathWhenXdgOpenFails) {
    // How long the opener's start or the box may take before the test
    // calls it stuck: a liveness limit, as a loaded machine starts a shell
    // slowly; each wait ends as soon as it is there.
    constexpr int kStuckMs = 60'000;
    struct Case {
        const char* name;
        const char* script;  // xdg-open; "$ran" gets its arguments, "$go" lets it end
        const char* shown;   // the box's first sentence; nullptr: no box
    };
    const Case cases[] = {
        {"opened", "#!/bin/sh\nprintf '%s\\n' \"$@\" >\"$ran\"\nexit 0\n", nullptr},
        {"no method available",
         "#!/bin/sh\nprintf '%s\\n' \"$@\" >\"$ran\"\nwhile [ ! -e \"$go\" ]; do /bin/sleep 0.05; done\nexit 3\n",
         "The desktop could not open the user guide (xdg-open ended with status 3)."},
        {"killed",
         "#!/bin/sh\nprintf '%s\\n' \"$@\" >\"$ran\"\nwhile [ ! -e \"$go\" ]; do /bin/sleep 0.05; done\nkill -KILL $$\n",
         "The desktop could not open the user guide (xdg-open stopped unexpectedly)."},
        {"cannot start", "#!/nonexistent/interpreter\n",
         "The desktop could not open the user guide (xdg-open could not be started)."},
    };
    Open();
    const QString guide = TForm1::GuideInLanguage().toLocalFile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir programs("rivek-path");
        const std::filesystem::path ran = programs / "ran";
        const std::filesystem::path go = programs / "go";
        std::string script = c.script;
        for (const auto& [name, value] : {std::pair{"\"$ran\"", ran}, std::pair{"\"$go\"", go}}) {
            for (std::size_t at; (at = script.find(name)) != std::string::npos;) {
                script.replace(at, std::string_view(name).size(), "'" + value.string() + "'");
            }
        }
        TempDir::WriteFile(programs / "xdg-open", script);
        std::filesystem::permissions(programs / "xdg-open", std::filesystem::perms(0755));
        const PathForTest path(programs.Path());

        SeenBox seen;
        QString boxName;
        OnModal<QMessageBox> box([&](QMessageBox& shown) {
            boxName = shown.objectName();
            Note(shown, seen, QMessageBox::Close);
        });
        Find<QAction>("S1")->trigger();
        const bool starts = std::string_view(c.name) != "cannot start";
        if (starts) {
            // The opener got the guide's address, and the window is free
            // while it runs.
            // The whole line: the shell makes the file before it writes it.
            ASSERT_TRUE(QTest::qWaitFor([&] { return TempDir::ReadFile(ran).ends_with('\n'); }, kStuckMs));
            EXPECT_EQ(TempDir::ReadFile(ran), TForm1::GuideInLanguage().toString().toStdString() + "\n");
            EXPECT_FALSE(seen.seen);
            TempDir::WriteFile(go, "");
        }
        if (c.shown == nullptr) {
            QTest::qWait(1000);
            EXPECT_FALSE(seen.seen) << seen.text.toStdString();
            continue;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen.seen; }, kStuckMs)) << "no box";
        EXPECT_EQ(boxName, "GuidePathBox");
        EXPECT_TRUE(seen.text.startsWith(U(c.shown))) << seen.text.toStdString();
        EXPECT_TRUE(seen.text.endsWith("\n" + guide)) << seen.text.toStdString();
        EXPECT_TRUE(form_->isVisible());
    }
}

// An error that escapes a trial is shown in the standard error box in words
// meant for the user: the stream's own message when memory runs out, a
// plain sentence for anything else, never the error's text (which may name
// a function).
TEST_F(WindowTest, AnErrorInATrialShowsTheErrorBoxAndRivekGoesOn) {
    struct Case {
        const char* name;
        std::exception_ptr error;
        const char* shown;
    };
    const Case cases[] = {
        {"out of memory", std::make_exception_ptr(std::bad_alloc()),
         "メモリストリームの拡大中にメモリが足りなくなりました"},
        {"a developer's error", std::make_exception_ptr(std::length_error("AlignAnswer: texts too long to align")),
         "Rivek could not finish this step. The drill goes on from where it was."},
        {"not even an exception", std::make_exception_ptr(42),
         "Rivek could not finish this step. The drill goes on from where it was."},
    };
    Open();
    auto* edit = Find<QLineEdit>("Edit1");
    int trials = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sound_.failNextPlay = c.error;
        SeenBox seen;
        CloseNextMessageBox(seen);
        PressEnter(edit);
        ++trials;
        ASSERT_TRUE(seen.seen);
        EXPECT_EQ(seen.icon, QMessageBox::Critical);
        EXPECT_EQ(seen.text, U(c.shown));
        EXPECT_EQ(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

        // The next Enter runs an ordinary trial.
        PressEnter(edit);
        ++trials;
        EXPECT_EQ(sound_.Plays(), trials);
        EXPECT_EQ(controller_->Counters().TrialNo, trials);
        EXPECT_TRUE(form_->isVisible());
        EXPECT_EQ(edit->text(), "");
    }
}

}  // namespace
}  // namespace rivek

#include "test_menus_and_boxes.moc"
