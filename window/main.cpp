// Rivek's entry: wires the sound service, the history, the main window,
// the trial controller and the Practice menu, then runs the event loop
// until the window has closed.
#include <QApplication>

#include <filesystem>
#include <optional>

#include "drill/example_sets.h"
#include "drill/trial_controller.h"
#include "storage/history_path.h"
#include "storage/sqlite_history_store.h"
#include "window/command_line.h"
#include "window/form1.h"
#include "window/history_feed.h"
#include "window/practice_menu.h"

// The program plays through libpulse. scripts/measure builds the same entry
// with the earlier Qt Multimedia back end (rivek_qt_sound) to compare them.
#ifdef RIVEK_QT_SOUND
#include "sound/qt_sound_service.h"
using ProgramSound = rivek::QtSoundService;
#else
#include "sound/pulse_sound_service.h"
using ProgramSound = rivek::PulseSoundService;
#endif

int main(int argc, char* argv[]) {
    // --help, --version, unknown arguments and a missing display end the
    // program here, before Qt would abort for want of a display.
    if (const std::optional<int> exitStatus = rivek::CheckStart(argc, argv)) return *exitStatus;

    QApplication application(argc, argv);
    // Ties the window to the desktop entry (icon, name) on Wayland too.
    QGuiApplication::setDesktopFileName(QStringLiteral("rivek"));

    ProgramSound sound;
    // The history of trials, $XDG_DATA_HOME/rivek/history.sqlite3. A file
    // that cannot be kept turns recording off, never the drill.
    const std::filesystem::path historyFile = rivek::DefaultHistoryPath();
    rivek::SqliteHistoryStore historyStore(historyFile);
    rivek::HistoryFeed history(historyStore);
    rivek::TForm1 form1;
    rivek::TrialController controller(form1, sound, history);
    form1.Attach(controller);  // FormCreate runs here, before the window shows
    rivek::PracticeMenu practice(
        form1, controller, history,
        [&controller](const rivek::Preferences& preferences) { controller.SetPreferences(preferences); },
        QString::fromStdString(historyFile.string()), rivek::ReadExampleSets(rivek::ExampleSetsFolder()));
    form1.show();
    return application.exec();
}
