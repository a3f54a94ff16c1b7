// SPDX-License-Identifier: GPL-3.0-or-later
// Rivek's entry: the sound service, the history and the preferences' file
// handed to the program's objects (Program), then the session's other
// endings; runs the event loop until the window has closed.
#include <QApplication>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sound/pulse_key_listener.h"
#include "sound/pulse_sidetone.h"
#include "storage/history_path.h"
#include "storage/sqlite_history_store.h"
#include "window/app/command_line.h"
#include "window/app/program.h"
#include "window/app/session_end.h"
#include "window/app/translations.h"
#include "window/parts/window_fonts.h"
#include "window/preferences/preferences_store.h"

// The program plays through libpulse. scripts/measure builds the same entry
// with the earlier Qt Multimedia back end (rivek_qt_sound) to compare them.
#ifdef RIVEK_QT_SOUND
#include "sound/qt_sound_service.h"
using ProgramSound = rivek::QtSoundService;
#else
#include "sound/pulse_sound_service.h"
using ProgramSound = rivek::PulseSoundService;
#endif

// How the volume preference reaches the sound service. The Qt Multimedia
// back end of the measurement build has no volume of its own.
template <typename Sound>
std::function<void(int percent)> VolumeControl(Sound& sound) {
    if constexpr (requires { sound.SetVolumePercent(100); }) {
        return [&sound](int percent) { sound.SetVolumePercent(percent); };
    } else {
        return {};
    }
}

int main(int argc, char* argv[]) {
    // The user's language (English where Rivek has no translation), from
    // the command line on; installed once the application exists, which
    // it outlives.
    rivek::Translations translations;
    // --help, --version, unknown arguments and a missing display end the
    // program here, before Qt would abort for want of a display.
    if (const std::optional<int> exitStatus = rivek::CheckStart(argc, argv, &translations)) return *exitStatus;

    QApplication application(argc, argv);
    rivek::CloseDisplayProbe();  // Qt has its own connection now
    translations.Install();
    // Latin text of the menus and dialogs in a proportional face, also
    // where the locale's first choice is a typewriter's.
    QApplication::setFont(rivek::InterfaceFont(QApplication::font()));
    // Ties the window to the desktop entry (icon, name) on Wayland too.
    QGuiApplication::setDesktopFileName(QStringLiteral("rivek"));

    ProgramSound sound;
    rivek::PreferencesStore preferences;  // $XDG_CONFIG_HOME/rivek/rivek.conf
    // The history of trials, $XDG_DATA_HOME/rivek/history.sqlite3. A file
    // that cannot be kept turns recording off, never the drill.
    const std::filesystem::path historyFile = rivek::DefaultHistoryPath();
    rivek::SqliteHistoryStore historyStore(historyFile);
    rivek::Program program(sound, historyStore,
                           {.preferences = &preferences,
                            .setVolume = VolumeControl(sound),
                            .historyFile = QString::fromStdString(historyFile.string()),
                            .keySound = [](const rivek::KeySetup& setup) -> std::unique_ptr<rivek::KeySound> {
                                return std::make_unique<rivek::PulseSidetone>(setup);
                            },
                            .keyListener = [](const std::string& source) -> std::unique_ptr<rivek::KeyListener> {
                                return std::make_unique<rivek::PulseKeyListener>(rivek::KeyListenerSetup{source});
                            },
                            .soundSources = [] {
                                std::vector<rivek::SoundSourceChoice> choices;
                                for (const rivek::SoundSourceInfo& source : rivek::ListSoundSources()) {
                                    choices.push_back({source.Name, source.Description, source.Monitor});
                                }
                                return choices;
                            }});
    rivek::SessionEnd sessionEnd(program.Form());  // signals, logout, a lost display
    program.Form().show();
    const int status = application.exec();
    // Before the windows that ask the history go: whatever it was asked
    // ends now, and the trials waiting are written.
    historyStore.Stop();
    return status;
}
