// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/parts/sending_key.h"

#include <unistd.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSocketNotifier>

#include <algorithm>
#include <utility>

#include "keying/key_names.h"
#include "platform/monotonic_clock.h"

// After Qt's headers: xkb.h names a member "explicit".
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace rivek {
namespace {

// Asks the X server for detectable auto-repeat on the window's connection
// while any SendingKey lives (see the header); nothing off X.
void DetectAutoRepeat(bool on) {
    static int keys = 0;
    keys += on ? 1 : -1;
    if (keys != (on ? 1 : 0)) return;
    if (qGuiApp == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) return;
    const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(connection, &xcb_xkb_id);
    if (xkb == nullptr || xkb->present == 0) return;
    const std::uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    const xcb_xkb_per_client_flags_cookie_t cookie =
        xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD, flag, on ? flag : 0, 0, 0, 0);
    xcb_discard_reply(connection, cookie.sequence);
    xcb_flush(connection);
}

}  // namespace

SendingKey::SendingKey(KeySoundMaker maker, const SendingSettings& settings, QObject* parent)
    : QObject(parent), maker_(std::move(maker)), settings_(LimitSending(settings)) {
    setup_.Mode = settings_.Mode;
    setup_.WeightPercent = settings_.WeightPercent;
    DetectAutoRepeat(true);
}

SendingKey::~SendingKey() {
    Stop();
    DetectAutoRepeat(false);
}

void SendingKey::SetSettings(const SendingSettings& settings) {
    // The keys held keep the inputs they were pressed as until they come up.
    settings_ = LimitSending(settings);
    setup_.Mode = settings_.Mode;
    setup_.WeightPercent = settings_.WeightPercent;
    if (sound_) sound_->Configure(setup_);
}

void SendingKey::SetSound(std::int32_t speedParis, std::int32_t frequencyHz, std::int32_t volumePercent,
                          std::int32_t riseTimeMs) {
    const KeySetup before = setup_;
    setup_.SpeedParis = speedParis;
    setup_.FrequencyHz = frequencyHz;
    setup_.VolumePercent = volumePercent;
    setup_.RiseTimeMs = riseTimeMs;
    // The window asks at every press; the sound hears only of a change.
    if (sound_ && setup_ != before) sound_->Configure(setup_);
}

KeySound* SendingKey::Sound() {
    if (!sound_ && maker_) {
        sound_ = maker_(setup_);
        if (sound_ && sound_->NotifyFd() >= 0) {
            notifier_ = new QSocketNotifier(sound_->NotifyFd(), QSocketNotifier::Read, this);
            connect(notifier_, &QSocketNotifier::activated, this, [this] {
                std::uint64_t count = 0;
                [[maybe_unused]] const ssize_t got = ::read(sound_->NotifyFd(), &count, sizeof count);
                Poll();
            });
        }
    }
    return sound_.get();
}

bool SendingKey::TakeKey(const QKeyEvent& event) {
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::KeyRelease) return false;
    const std::uint32_t keysym = event.nativeVirtualKey();
    const std::optional<KeyName> key = KeyOfKeysym(keysym);
    std::optional<KeyInput> input;
    if (key && settings_.Keyboard) input = InputOfKey(settings_, key->Name);
    const bool down = event.type() == QEvent::KeyPress;
    // An auto-repeat comes as a release and a press of a key still down;
    // Qt marks both. They are the learner's key, but no change.
    if (event.isAutoRepeat()) {
        return input.has_value() || std::any_of(held_.begin(), held_.end(), [&](const Held& held) {
                   return !held.Button && held.Code == (key ? key->Keysym : keysym);
               });
    }
    return Change(false, key ? key->Keysym : keysym, input, down, event.timestamp());
}

bool SendingKey::TakeButton(const QMouseEvent& event) {
    // A quick second press comes as a double click: a press all the same.
    const bool down = event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonDblClick;
    if (!down && event.type() != QEvent::MouseButtonRelease) return false;
    std::optional<KeyInput> input;
    if (settings_.Mouse) {
        switch (event.button()) {
        case Qt::LeftButton: input = InputOfButton(settings_, MouseButton::Left); break;
        case Qt::RightButton: input = InputOfButton(settings_, MouseButton::Right); break;
        case Qt::MiddleButton: input = InputOfButton(settings_, MouseButton::Middle); break;
        default: break;
        }
    }
    return Change(true, static_cast<std::uint32_t>(event.button()), input, down, event.timestamp());
}

// A press takes the input the settings give now; its release is the same
// input's, even when the settings changed between.
bool SendingKey::Change(bool button, std::uint32_t code, std::optional<KeyInput> input, bool down,
                        std::uint64_t stampMs) {
    const auto held = std::find_if(held_.begin(), held_.end(),
                                   [&](const Held& h) { return h.Button == button && h.Code == code; });
    if (down) {
        if (!input) return false;
        if (held != held_.end()) return true;  // a second press of a key down
        held_.push_back({button, code, *input});
    } else {
        if (held == held_.end()) return input.has_value();  // its press came before; nothing to release
        input = held->Input;
        held_.erase(held);
    }
    if (KeySound* sound = Sound()) sound->Key({*input, down, EventMomentUs(stampMs, MonotonicMicroseconds())});
    Poll();
    return true;
}

void SendingKey::ReleaseAll() {
    if (held_.empty()) return;
    held_.clear();
    if (sound_) sound_->ReleaseAll(MonotonicMicroseconds());
    Poll();
}

void SendingKey::Stop() {
    held_.clear();
    if (sound_) sound_->Stop(MonotonicMicroseconds());
}

bool SendingKey::AnyDown() const { return !held_.empty(); }

void SendingKey::StartRecord() {
    Poll();
    record_.clear();
    recordStartUs_ = MonotonicMicroseconds();
}

KeySoundState SendingKey::State() const { return sound_ ? sound_->State() : KeySoundState{}; }

std::optional<std::int64_t> SendingKey::QuietFromUs() {
    if (!sound_ || !held_.empty()) return std::nullopt;
    // Asked before the elements are taken: all that came before it are.
    const std::optional<std::int64_t> quiet = sound_->QuietFromUs();
    Poll();
    return quiet;
}

void SendingKey::Poll() {
    if (!sound_) return;
    std::vector<KeyedElement> elements = sound_->TakeElements();
    if (!elements.empty()) {
        record_.insert(record_.end(), elements.begin(), elements.end());
        // Trimmed half a limit at a time, not at every element.
        if (record_.size() > kRecordLimit + kRecordLimit / 2) {
            record_.erase(record_.begin(), record_.end() - static_cast<std::ptrdiff_t>(kRecordLimit));
        }
        emit ElementsReceived(elements);
    }
    const KeySoundState state = sound_->State();
    if (state != lastState_) {
        lastState_ = state;
        emit StateChanged(state);
    }
}

}  // namespace rivek
