// SPDX-License-Identifier: GPL-3.0-or-later
// The signal a character came at on the air: how strong the wanted signal
// was while its key was down (tone/character_signals.h works it out from a
// trial's plan, options and seed). The history keeps one with each
// outcome of a trial on the air (TrialRecord::Signals), to a tenth of a dB.
#pragma once

#include <optional>

namespace rivek {

struct CharacterSignal {
    std::optional<double> SnrDb;  // [dB] its signal-to-noise ratio; none without noise
    double FadingDb = 0;          // [dB] its fading level; 0 without fading

    friend bool operator==(const CharacterSignal&, const CharacterSignal&) = default;
};

}  // namespace rivek
