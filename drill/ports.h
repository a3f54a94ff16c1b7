// SPDX-License-Identifier: GPL-3.0-or-later
// What the drill needs of the window and of the sound device. The window
// (TForm1) implements WindowPort and sound/ implements SoundService; tests
// use fakes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "checking/scoring.h"
#include "drill/spin_range.h"
#include "tone/wave_stream.h"

namespace rivek {

// The three spin fields, as the settings file reads and writes them.
class SettingsFields {
public:
    virtual ~SettingsFields() = default;
    // The field's text as a whole number, or its minimum when the text is
    // not a number. Never clamps.
    virtual std::int32_t SpinValue(Setting setting) const = 0;
    // The value, limited to the field's range, becomes its decimal text.
    virtual void SetSpinValue(Setting setting, std::int32_t value) = 0;
};

// Everything the trial controller needs of the main window.
class WindowPort : public SettingsFields, public ResultView, public ScoreLabels {
public:
    // The answer field's text, code page 932.
    virtual std::string AnswerText() const = 0;
    virtual void SetAnswerText(std::string_view text) = 0;
    // Gives the answer field the keyboard focus with its whole text selected.
    virtual void FocusAnswer() = 0;
    // Paints the window at once, handling no input.
    virtual void RepaintNow() = 0;
    // Whether the abbreviated-numerals box is ticked.
    virtual bool NumeralsAbbreviated() const = 0;
};

// What a trial needs from audio. Play() returns at once and the image keeps
// playing; the image must stay unchanged until Stop() has returned. Stop()
// returns only when nothing reads the old image any more. Neither reports
// failure: without a sound device the drill goes on silently.
class SoundService {
public:
    virtual ~SoundService() = default;
    // The image's samples, in its own format (tone/wave_stream.h).
    virtual void Play(const WaveStream& image) = 0;
    virtual void Stop() = 0;
    // Plays `image` right after the image that plays now, its first sample
    // following the other's last with no gap, as a reply follows the
    // message it answers; at once when that image has ended or nothing
    // plays. One given before it that has not begun is dropped. Both
    // images must stay unchanged until Stop() or the next Play() has
    // returned. By default, a service that cannot join images plays it at
    // once.
    virtual void PlayNext(const WaveStream& image) { Play(image); }
    // When the first sample of the image last given to Play was heard (or
    // is due to be), on the monotonic clock (platform/monotonic_clock.h)
    // [us], as the sound server's own timing tells it; kept after Stop
    // until the next Play. None while it is not known: nothing played yet,
    // no server, or a service that cannot tell, as by default.
    virtual std::optional<std::int64_t> HeardFromUs() const { return std::nullopt; }
};

}  // namespace rivek
