// SPDX-License-Identifier: GPL-3.0-or-later
// The sound of a pile-up run: the learner's messages and the callers'
// replies as images (tone/wave_stream.h), each on the run's clock where
// the Over of its message puts it (contest/pileup.h).
//
// The learner's message is the sidetone of the learner's own keyer: the
// message keyed by machine at the run's speed, pitch and rise time, clean,
// nothing of the band in it, as a transmitter's receiver is muted while it
// sends. Its image ends with its last tone, so that the reply's image
// follows it sample for sample.
//
// The reply is the band from the message's end on, Reply::LengthSamples
// long. Each caller's transmission goes on the air (tone/band_steps.h) as
// a keyed carrier (tone/keyed_carrier.h) at its voice's offset from the
// pitch and its level, with 5 ms edges and a carrier phase drawn from its
// seed; where its voice fades, it fades on a path of its own
// (tone/fading.h, drawn from its seed). Then the band's joining steps
// (other stations, static) and the receiver with its noise
// (HearTheBand), drawn from the reply's seed. The same Over gives the same
// images, sample for sample.
//
// Making them: a message's image is a plain keying, a fraction of a
// millisecond; a reply's takes some milliseconds with five callers and
// every condition on (bench/bench_contest.cpp), far less than the message
// before it lasts. So a program plays the message at once and makes the
// reply meanwhile, on a thread of its own, to play it as the message ends.
#pragma once

#include <cstdint>
#include <vector>

#include "contest/pileup.h"
#include "tone/band_steps.h"
#include "tone/wave_stream.h"

namespace rivek {

class PileupSound {
public:
    // The sound of the run of `settings` (as the run limited them: its
    // Settings()). The band goes on as it comes, limited once where it
    // entered the run, as the band's steps take it.
    explicit PileupSound(const PileupSettings& settings);

    // The learner's message; LengthSamples samples.
    void BuildSending(WaveStream& stream, const Sending& sending) const;
    // The reply; LengthSamples samples. Keeps its working memory from one
    // reply to the next; used by one thread at a time.
    void BuildReply(WaveStream& stream, const Reply& reply);

private:
    std::int32_t pitchHz_;
    std::int32_t speedCpm_;
    std::int32_t riseTimeMs_;
    BandConditions band_;
    std::vector<AirSample> air_;
    std::vector<AirSample> path_;
};

}  // namespace rivek
