// SPDX-License-Identifier: GPL-3.0-or-later
// Where the desktop's sound server would be, judged without its client
// library and without waiting.
#pragma once

namespace rivek {

// Whether a sound server may be reachable where the PulseAudio client
// library looks by default: $PULSE_SERVER when it names a local socket,
// otherwise $XDG_RUNTIME_DIR/pulse/native. A listening socket takes a
// connection at once (or has a full backlog); a missing or stale one
// refuses. Any other address (a network server, a list) may always be
// there, so it gives true. Costs one non-blocking connect.
bool SoundServerMayBeThere();

}  // namespace rivek
