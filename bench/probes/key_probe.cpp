// SPDX-License-Identifier: GPL-3.0-or-later
// key_probe: a bare window that sounds the key through Rivek's sidetone
// (sound/pulse_sidetone.h), as the main window's sending mode will: each
// key event taken at its own moment (the X server's time stamp, read by
// EventMomentUs), auto-repeat ignored, every key let go when the window
// loses the focus. scripts/measure keys it with key_timing_probe beside
// xcwcp; the main window takes its place once it has a sending mode.
// Usage: key_probe [--mode straight|iambic-a|iambic-b|bug|ultimatic]
//                  [--speed CPM] [--pitch HZ] [--rise MS]
//                  [--buffer US] [--sink US] [--margin US] [--rewrite 0|1]
// (the last four: the sidetone's SidetoneTuning, for measuring others)
// Keys as SendingSettings{} has them: Left Ctrl the dit paddle, Right Ctrl
// the dah paddle, space the straight key; the mouse's left and right
// buttons the paddles, the middle one the straight key.
// Prints each element as the record has it, one a line,
//   element KIND KEYED_START_US KEYED_LENGTH_US HEARD SOUNDED_START_US SOUNDED_LENGTH_US
// when it ends (SIGTERM or the window closed), and then what the server gave:
//   granted TARGET_US REQUEST_US SINK_LATENCY_US MARGIN_US UNDERRUNS RUNS REWRITES LATE_REWRITES
#include <signal.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "keying/sending_settings.h"
#include "platform/monotonic_clock.h"
#include "sound/pulse_sidetone.h"

namespace {

using namespace rivek;

// The keysyms of the keys SendingSettings may name here, as X11 and xkb
// number them (a key event's native virtual key on the xcb platform).
const char* KeysymName(std::uint32_t keysym) {
    switch (keysym) {
        case 0xffe3: return "Control_L";
        case 0xffe4: return "Control_R";
        case 0x0020: return "space";
        case 0xff51: return "Left";
        case 0xff53: return "Right";
        case 0x005b: return "bracketleft";
        case 0x005d: return "bracketright";
        default: return "";
    }
}

class ProbeWindow final : public QWidget {
public:
    explicit ProbeWindow(PulseSidetone& sidetone) : sidetone_(sidetone) {
        setWindowTitle("key_probe");
        resize(200, 100);
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override { Key(event, true); }
    void keyReleaseEvent(QKeyEvent* event) override { Key(event, false); }
    void mousePressEvent(QMouseEvent* event) override { Button(event, true); }
    void mouseReleaseEvent(QMouseEvent* event) override { Button(event, false); }
    void focusOutEvent(QFocusEvent*) override { sidetone_.ReleaseAll(MonotonicMicroseconds()); }

private:
    void Key(QKeyEvent* event, bool down) {
        if (event->isAutoRepeat()) return;
        const std::optional<KeyInput> input = InputOfKey(settings_, KeysymName(event->nativeVirtualKey()));
        if (!input) return;
        sidetone_.Key({*input, down, EventMomentUs(event->timestamp(), MonotonicMicroseconds())});
    }

    void Button(QMouseEvent* event, bool down) {
        MouseButton button = MouseButton::Middle;
        if (event->button() == Qt::LeftButton) button = MouseButton::Left;
        else if (event->button() == Qt::RightButton) button = MouseButton::Right;
        else if (event->button() != Qt::MiddleButton) return;
        sidetone_.Key({InputOfButton(settings_, button), down,
                       EventMomentUs(event->timestamp(), MonotonicMicroseconds())});
    }

    PulseSidetone& sidetone_;
    const SendingSettings settings_;
};

void PrintElements(const std::vector<KeyedElement>& elements) {
    for (const KeyedElement& e : elements) {
        const char* kind = e.Kind == ElementKind::Dit ? "dit" : e.Kind == ElementKind::Dah ? "dah" : "hand";
        std::printf("element %s %lld %lld %d %lld %lld\n", kind, static_cast<long long>(e.KeyedStartUs),
                    static_cast<long long>(e.KeyedLengthUs), e.Heard ? 1 : 0,
                    static_cast<long long>(e.SoundedStartUs), static_cast<long long>(e.SoundedLengthUs));
    }
    std::fflush(stdout);
}

int quitPipe[2] = {-1, -1};

void OnTerm(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(quitPipe[1], &byte, 1);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    KeySetup setup;
    setup.FrequencyHz = 800;
    setup.SpeedParis = 300;
    SidetoneTuning tuning;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--mode") {
            if (value == "straight") setup.Mode = KeyerMode::Straight;
            else if (value == "iambic-a") setup.Mode = KeyerMode::IambicA;
            else if (value == "iambic-b") setup.Mode = KeyerMode::IambicB;
            else if (value == "bug") setup.Mode = KeyerMode::Bug;
            else if (value == "ultimatic") setup.Mode = KeyerMode::Ultimatic;
        } else if (option == "--speed") {
            setup.SpeedParis = std::atoi(value.c_str());
        } else if (option == "--pitch") {
            setup.FrequencyHz = std::atoi(value.c_str());
        } else if (option == "--rise") {
            setup.RiseTimeMs = std::atoi(value.c_str());
        } else if (option == "--buffer") {
            tuning.BufferUs = std::atoll(value.c_str());
        } else if (option == "--sink") {
            tuning.SinkLatencyUs = std::atoll(value.c_str());
        } else if (option == "--margin") {
            tuning.MarginUs = std::atoll(value.c_str());
        } else if (option == "--rewrite") {
            tuning.Rewrite = value != "0";
        }
    }
    PulseSidetone sidetone(setup, "key_probe", tuning);
    ProbeWindow window(sidetone);

    // The elements as the sound thread hands them over, kept as the main
    // window keeps its record, and printed when the probe ends: what the
    // window does at each batch, and no more.
    std::vector<KeyedElement> record;
    QSocketNotifier elements(sidetone.NotifyFd(), QSocketNotifier::Read);
    QObject::connect(&elements, &QSocketNotifier::activated, [&] {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = ::read(sidetone.NotifyFd(), &count, sizeof count);
        const std::vector<KeyedElement> taken = sidetone.TakeElements();
        record.insert(record.end(), taken.begin(), taken.end());
    });
    // SIGTERM ends the event loop, so that the figures are printed.
    if (::pipe(quitPipe) != 0) return 1;
    std::signal(SIGTERM, OnTerm);
    QSocketNotifier quit(quitPipe[0], QSocketNotifier::Read);
    QObject::connect(&quit, &QSocketNotifier::activated, &application, &QApplication::quit);

    window.show();
    const int status = application.exec();
    const std::vector<KeyedElement> last = sidetone.TakeElements();
    record.insert(record.end(), last.begin(), last.end());
    PrintElements(record);
    if (const auto granted = sidetone.Granted()) {
        std::printf("granted %lld %lld %lld %lld %lld %lld %lld %lld\n", static_cast<long long>(granted->TargetUs),
                    static_cast<long long>(granted->RequestUs), static_cast<long long>(granted->SinkLatencyUs),
                    static_cast<long long>(granted->MarginUs), static_cast<long long>(sidetone.Underruns()),
                    static_cast<long long>(sidetone.Runs()), static_cast<long long>(sidetone.Rewrites()),
                    static_cast<long long>(sidetone.LateRewrites()));
    }
    std::fflush(stdout);
    return status;
}
