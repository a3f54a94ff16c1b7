// SPDX-License-Identifier: GPL-3.0-or-later
// The built program against a PulseAudio server of its own: the volume in
// the preferences file reaches the sound server's stream through main()'s
// wiring, and a missing file leaves the stream at the server's normal
// volume. The program runs on Qt's offscreen platform; the processes the
// test starts are ended by their pid.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/shell.h"
#include "support/sound_server.h"
#include "support/temp_dir.h"

namespace rivek {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::End;

using testing::Shell;

// The volumes in percent of Rivek's streams on the server, as the mixers
// show them; empty while it has none.
std::vector<int> RivekStreamVolumes() {
    std::vector<int> volumes;
    const std::string list = Shell("pactl list sink-inputs 2>/dev/null");
    std::size_t at = 0;
    while ((at = list.find("Sink Input #", at)) != std::string::npos) {
        const std::size_t end = list.find("Sink Input #", at + 1);
        const std::string input = list.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? list.size() : end;
        if (input.find("application.name = \"Rivek\"") == std::string::npos) continue;
        // "Volume: mono: 19660 /  30% / -31.37 dB"
        const std::size_t volume = input.find("Volume:");
        const std::size_t percent = input.find('%', volume);
        if (volume == std::string::npos || percent == std::string::npos) continue;
        std::size_t digits = percent;
        while (digits > volume && std::isdigit(static_cast<unsigned char>(input[digits - 1])) != 0) --digits;
        volumes.push_back(std::stoi(input.substr(digits, percent - digits)));
    }
    return volumes;
}

TEST(ProgramVolumeTest, TheStoredVolumeReachesTheSoundServer) {
    if (!testing::OnPath("pulseaudio") || !testing::OnPath("pactl")) {
        GTEST_SKIP() << "pulseaudio or pactl is not installed (scripts/deps test installs them)";
    }
    const testing::PrivateRuntime runtime;
    pid_t server = testing::SpawnSoundServer(runtime);
    ASSERT_GT(server, 0);
    ASSERT_TRUE(testing::WaitForSocket(runtime.Socket())) << "the sound server did not start";
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

    struct Case {
        const char* name;
        std::optional<std::string> file;  // the preferences file, if any
        int volume;
    };
    const Case cases[] = {
        {"no preferences file", std::nullopt, 100},
        {"30 %", "[Sound]\nVolumePercent=30\n", 30},
        {"silent", "[Sound]\nVolumePercent=0\n", 0},
        {"unreadable", "[Sound]\nVolumePercent=loud\n", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::TempDir config("rivek-config");
        if (c.file) {
            fs::create_directory(config / "rivek");
            testing::TempDir::WriteFile(config / "rivek" / "rivek.conf", *c.file);
        }
        ::setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);
        const testing::TempWorkingDir work;
        pid_t rivek = testing::Spawn({RIVEK_PATH}, runtime.Path() / "rivek.out");
        ASSERT_GT(rivek, 0);
        // The streams may open before the sound thread has taken the
        // volume; it must come within a moment, before any group is sent.
        std::vector<int> volumes;
        const auto settled = [&] {
            return !volumes.empty() &&
                   std::all_of(volumes.begin(), volumes.end(), [&](int volume) { return volume == c.volume; });
        };
        for (int i = 0; i < 250 && !settled(); ++i) {
            std::this_thread::sleep_for(20ms);
            volumes = RivekStreamVolumes();
        }
        ASSERT_FALSE(volumes.empty()) << "Rivek opened no stream";
        for (const int volume : volumes) EXPECT_EQ(volume, c.volume);
        End(rivek, SIGTERM);
        // Starting reads the preferences and writes none.
        EXPECT_EQ(fs::exists(config / "rivek"), c.file.has_value());
        for (int i = 0; i < 250 && !RivekStreamVolumes().empty(); ++i) std::this_thread::sleep_for(20ms);
    }
    ::unsetenv("XDG_CONFIG_HOME");
    End(server, SIGTERM);
}

}  // namespace
}  // namespace rivek
