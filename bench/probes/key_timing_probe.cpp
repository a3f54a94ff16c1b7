// SPDX-License-Identifier: GPL-3.0-or-later
// key_timing_probe: how fast and how true a program's sidetone follows a
// key, from outside the program, the way test_recognition_xvfb times
// recognition. Keys go to a window through XTEST, each at a moment known
// on the monotonic clock (taken as the request leaves for the X server);
// the null sink's monitor is read as it plays, in blocks of 128 samples at
// 48000 Hz, every sample placed on the same clock (the moment its block
// was read less the recording stream's latency); and that placing is
// calibrated in the same run against a playback stream of the probe's own
// whose timing the server reports (Calibration below): short tones at
// known bytes of the stream, the monitor's onset of each less the moment
// the server's word places it at. The median of that difference is taken
// off every time measured.
//
// Any window that sounds a tone while a key is down can be measured: the
// program is started by the caller, which passes its window and the names
// (X keysyms) of its straight key and paddles. So key_probe (a bare window
// on Rivek's sidetone), xcwcp, and Rivek's main window in its sending mode
// are measured alike.
//
// Usage:
//   key_timing_probe WINDOW_ID MONITOR_SOURCE STRAIGHT_KEY DIT_KEY DAH_KEY PRESSES
//     prints, each from PRESSES presses:
//       calibration MEDIAN_MS SPREAD_MS
//       straight_rest|straight_running ONSET_MEDIAN ONSET_P95 SILENCE_MEDIAN SILENCE_P95 COUNT
//       paddle_rest|paddle_running ONSET_MEDIAN ONSET_P95 COUNT
//       iambic ELEMENT_MEDIAN_ERR ELEMENT_MAX_ERR GAP_MEDIAN_ERR GAP_MAX_ERR COUNT
//       clicks COUNT
//     [ms]. Onset: the key-down to the first sample of the tone louder than
//     a tenth of its peak; silence: the key-up to the last such sample.
//     "rest": presses 1.6 s apart, after the sidetone has rested; "running":
//     0.3 to 0.5 s apart. iambic: both paddles held for a second, the dah
//     first, at 300 characters a minute (a unit of 20 ms), 800 Hz: every
//     element and gap measured at half level against 20 and 60 ms. clicks:
//     steps between samples steeper than the tone's sine with a 2 ms edge
//     allows, over the whole run. RIVEK_KEY_TIMING_DUMP=FILE writes every
//     sample heard with its moment, and the keys' moments, into FILE.
//   key_timing_probe WINDOW_ID - squeeze DIT_KEY DAH_KEY SECONDS
//     holds both paddles down for SECONDS, for measuring CPU while keying.
#include <pulse/error.h>
#include <pulse/pulseaudio.h>
#include <pulse/simple.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int kRate = 48000;
constexpr int kBlock = 128;  // [samples] 2.67 ms
constexpr int kPitchHz = 800;
constexpr int kPeriod = kRate / kPitchHz;

std::int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SleepUntil(std::int64_t us) {
    const std::int64_t left = us - NowUs();
    if (left > 0) std::this_thread::sleep_for(std::chrono::microseconds(left));
}

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return NAN;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
    return values[std::min(std::max<std::size_t>(at, 1) - 1, values.size() - 1)];
}

// The monitor, read on a thread of its own as it plays.
class Monitor {
public:
    explicit Monitor(const char* source) {
        const pa_sample_spec format{PA_SAMPLE_S16LE, kRate, 1};
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.fragsize = kBlock * 2;
        int error = 0;
        stream_ = pa_simple_new(nullptr, "key_timing_probe", PA_STREAM_RECORD, source, "monitor", &format, nullptr,
                                &attr, &error);
        if (stream_ == nullptr) {
            std::fprintf(stderr, "key_timing_probe: the monitor: %s\n", pa_strerror(error));
            return;
        }
        reader_ = std::thread([this] { Read(); });
    }
    ~Monitor() {
        stop_ = true;
        if (reader_.joinable()) reader_.join();
        if (stream_ != nullptr) pa_simple_free(stream_);
    }
    bool Open() const { return stream_ != nullptr; }

    // The samples so far and the moment each ended [us].
    void Copy(std::vector<std::int16_t>& samples, std::vector<std::int64_t>& endsUs) {
        std::lock_guard lock(mutex_);
        samples = samples_;
        endsUs.resize(samples_.size());
        for (std::size_t i = 0; i < samples_.size(); ++i) {
            const std::size_t block = i / kBlock;
            endsUs[i] = blockEndsUs_[block] -
                        static_cast<std::int64_t>(kBlock - 1 - i % kBlock) * 1'000'000 / kRate;
        }
    }

private:
    void Read() {
        std::int16_t block[kBlock];
        while (!stop_) {
            int error = 0;
            if (pa_simple_read(stream_, block, sizeof block, &error) < 0) return;
            const std::int64_t readUs = NowUs();
            const pa_usec_t latency = pa_simple_get_latency(stream_, &error);
            std::lock_guard lock(mutex_);
            samples_.insert(samples_.end(), block, block + kBlock);
            blockEndsUs_.push_back(readUs - static_cast<std::int64_t>(latency));
        }
    }

    pa_simple* stream_ = nullptr;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::int16_t> samples_;
    std::vector<std::int64_t> blockEndsUs_;
};

// Keys through XTEST, as xdotool sends them.
class Keyboard {
public:
    explicit Keyboard(Window window) : display_(XOpenDisplay(nullptr)), window_(window) {}
    ~Keyboard() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    bool Open() const { return display_ != nullptr; }
    void Focus() {
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        XSync(display_, False);
    }
    KeyCode Code(const char* name) { return XKeysymToKeycode(display_, XStringToKeysym(name)); }
    // Moves a key; returns the moment the request left.
    std::int64_t Move(KeyCode code, bool down) {
        XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
        XFlush(display_);
        return NowUs();
    }

private:
    Display* display_;
    Window window_;
};

// The recording with every sample's moment, calibrated.
struct Heard {
    std::vector<std::int16_t> samples;
    std::vector<std::int64_t> atUs;

    std::size_t IndexAt(std::int64_t us) const {
        return static_cast<std::size_t>(std::lower_bound(atUs.begin(), atUs.end(), us) - atUs.begin());
    }
    // The first sample louder than `threshold` from `fromUs` on, before
    // `toUs`.
    std::optional<std::size_t> FirstLoud(std::int64_t fromUs, std::int64_t toUs, int threshold) const {
        for (std::size_t i = IndexAt(fromUs); i < samples.size() && atUs[i] < toUs; ++i) {
            if (std::abs(samples[i]) > threshold) return i;
        }
        return std::nullopt;
    }
    // The last sample louder than `threshold` that is followed by `quietUs`
    // of quiet, from `fromUs` on.
    std::optional<std::size_t> LastLoudBeforeQuiet(std::int64_t fromUs, std::int64_t quietUs, int threshold) const {
        std::optional<std::size_t> last;
        for (std::size_t i = IndexAt(fromUs); i < samples.size(); ++i) {
            if (std::abs(samples[i]) > threshold) {
                last = i;
            } else if (last && atUs[i] - atUs[*last] > quietUs) {
                return last;
            } else if (!last && atUs[i] - fromUs > quietUs) {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }
};

// A playback stream of our own that plays silence with a tone of 10 ms
// every 300 ms, and asks the server, right after writing each tone, where
// it stands: at the server's moment `timestamp` (the wall clock) it had
// read read_index bytes and its sink held sink_usec of them, so byte B is
// heard at timestamp + sink_usec + (B - read_index) / rate. The server's
// word is stamped by the server, so a busy machine that holds this thread
// up does not blur it. The sidetone places its elements by the same word.
class Calibration {
public:
    explicit Calibration(int tones) : tones_(tones) {
        mainloop_ = pa_threaded_mainloop_new();
        context_ = pa_context_new(pa_threaded_mainloop_get_api(mainloop_), "key_timing_probe");
        pa_context_set_state_callback(context_, &Calibration::OnContext, this);
        pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
        pa_threaded_mainloop_start(mainloop_);
    }
    ~Calibration() {
        pa_threaded_mainloop_stop(mainloop_);
        if (stream_) pa_stream_unref(stream_);
        pa_context_unref(context_);
        pa_threaded_mainloop_free(mainloop_);
    }
    // When each tone was to be heard [us, monotonic], once all have played.
    std::vector<std::int64_t> Wait() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (done_.load() < tones_ && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(50ms);
        std::this_thread::sleep_for(200ms);
        pa_threaded_mainloop_lock(mainloop_);
        std::vector<std::int64_t> heard = heardUs_;
        pa_threaded_mainloop_unlock(mainloop_);
        return heard;
    }

private:
    static constexpr pa_sample_spec kFormat{PA_SAMPLE_S16LE, kRate, 1};
    static constexpr std::size_t kToneBytes = kRate / 100 * 2;  // 10 ms
    static constexpr std::size_t kEveryBytes = kRate * 3 / 10 * 2;  // 300 ms

    static void OnContext(pa_context* c, void* userdata) {
        auto* self = static_cast<Calibration*>(userdata);
        if (pa_context_get_state(c) != PA_CONTEXT_READY) return;
        self->stream_ = pa_stream_new(c, "calibration", &kFormat, nullptr);
        pa_stream_set_write_callback(self->stream_, &Calibration::OnWrite, self);
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(20'000, &kFormat));
        attr.minreq = static_cast<std::uint32_t>(-1);
        attr.prebuf = 2;
        attr.fragsize = static_cast<std::uint32_t>(-1);
        pa_stream_connect_playback(self->stream_, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr, nullptr);
    }

    static void OnWrite(pa_stream* s, std::size_t bytes, void* userdata) {
        auto* self = static_cast<Calibration*>(userdata);
        std::vector<std::int16_t> samples(bytes / 2, 0);
        std::optional<std::int64_t> toneAt;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const std::uint64_t byte = self->written_ + 2 * i;
            // A tone in each 300 ms after the first second, for tones_ of them.
            const std::uint64_t k = byte / kEveryBytes;
            const std::uint64_t into = byte % kEveryBytes;
            if (k >= 3 && k < 3 + static_cast<std::uint64_t>(self->tones_) && into < kToneBytes) {
                if (into == 0) toneAt = static_cast<std::int64_t>(byte);
                samples[i] = static_cast<std::int16_t>(
                    std::lround(16000 * std::sin(2 * std::numbers::pi * kPitchHz * static_cast<double>(into / 2) / kRate)));
            }
        }
        pa_stream_write(s, samples.data(), samples.size() * 2, nullptr, 0, PA_SEEK_RELATIVE);
        self->written_ += samples.size() * 2;
        if (toneAt) {
            self->pending_.push_back(*toneAt);
            if (pa_operation* op = pa_stream_update_timing_info(s, &Calibration::OnTiming, self)) pa_operation_unref(op);
        }
    }

    static void OnTiming(pa_stream* s, int success, void* userdata) {
        auto* self = static_cast<Calibration*>(userdata);
        const pa_timing_info* info = pa_stream_get_timing_info(s);
        if (!success || info == nullptr || info->read_index_corrupt || !info->playing || self->pending_.empty()) return;
        timeval wallNow{};
        pa_gettimeofday(&wallNow);
        const std::int64_t nowUs = NowUs();
        const auto answerUs = nowUs - (static_cast<std::int64_t>(pa_timeval_load(&wallNow)) -
                                       static_cast<std::int64_t>(pa_timeval_load(&info->timestamp)));
        for (const std::int64_t byte : self->pending_) {
            self->heardUs_.push_back(answerUs + static_cast<std::int64_t>(info->sink_usec) +
                                     (byte - info->read_index) / 2 * 1'000'000 / kRate);
            self->done_.fetch_add(1);
        }
        self->pending_.clear();
    }

    int tones_;
    pa_threaded_mainloop* mainloop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    std::uint64_t written_ = 0;
    std::vector<std::int64_t> pending_;
    std::vector<std::int64_t> heardUs_;
    std::atomic<int> done_{0};
};

// The monitor's error against the calibration stream's word [us], one a
// tone.
std::vector<double> Calibrate(Monitor& monitor, int tones) {
    std::vector<std::int64_t> expectedUs;
    {
        Calibration calibration(tones);
        expectedUs = calibration.Wait();
    }
    std::vector<double> errorsUs;
    Heard heard;
    monitor.Copy(heard.samples, heard.atUs);
    for (const std::int64_t atUs : expectedUs) {
        if (const auto i = heard.FirstLoud(atUs - 80'000, atUs + 80'000, 1600)) {
            errorsUs.push_back(static_cast<double>(heard.atUs[*i] - atUs));
        }
    }
    return errorsUs;
}

// Where the level (the mean magnitude over one period around a sample)
// crosses half its peak, up or down, in [from, to) [us].
std::vector<double> HalfLevelEdgesUs(const Heard& heard, std::size_t from, std::size_t to) {
    std::vector<double> level(to - from, 0.0);
    double sum = 0;
    for (std::size_t n = from; n < to; ++n) {
        sum += std::abs(static_cast<double>(heard.samples[n]));
        if (n >= from + kPeriod) sum -= std::abs(static_cast<double>(heard.samples[n - kPeriod]));
        if (n + 1 >= from + kPeriod) level[n + 1 - kPeriod / 2 - from] = sum / kPeriod;
    }
    const double peak = *std::max_element(level.begin(), level.end());
    std::vector<double> edges;
    bool up = false;
    for (std::size_t n = 1; n < level.size(); ++n) {
        const double a = level[n - 1] - peak / 2;
        const double b = level[n] - peak / 2;
        if ((!up && a < 0 && b >= 0) || (up && a >= 0 && b < 0)) {
            const double at = static_cast<double>(from + n - 1) + a / (a - b);
            edges.push_back(at * 1e6 / kRate);
            up = !up;
        }
    }
    return edges;
}

struct Press {
    std::int64_t downUs = 0;
    std::int64_t upUs = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 7 && std::string(argv[3]) == "squeeze") {
        Keyboard keyboard(std::strtoul(argv[1], nullptr, 0));
        if (!keyboard.Open()) return 1;
        keyboard.Focus();
        const KeyCode dit = keyboard.Code(argv[4]);
        const KeyCode dah = keyboard.Code(argv[5]);
        keyboard.Move(dah, true);
        keyboard.Move(dit, true);
        std::this_thread::sleep_for(std::chrono::seconds(std::atoi(argv[6])));
        keyboard.Move(dit, false);
        keyboard.Move(dah, false);
        return 0;
    }
    if (argc != 7) {
        std::fprintf(stderr,
                     "usage: key_timing_probe WINDOW_ID MONITOR_SOURCE STRAIGHT_KEY DIT_KEY DAH_KEY PRESSES\n"
                     "       key_timing_probe WINDOW_ID - squeeze DIT_KEY DAH_KEY SECONDS\n");
        return 2;
    }
    Keyboard keyboard(std::strtoul(argv[1], nullptr, 0));
    Monitor monitor(argv[2]);
    if (!keyboard.Open() || !monitor.Open()) return 1;
    const KeyCode straight = keyboard.Code(argv[3]);
    const KeyCode dit = keyboard.Code(argv[4]);
    const KeyCode dah = keyboard.Code(argv[5]);
    const int presses = std::clamp(std::atoi(argv[6]), 2, 1000);
    std::mt19937 random(1);
    std::this_thread::sleep_for(300ms);

    const std::vector<double> calibration = Calibrate(monitor, 10);
    const double offsetUs = calibration.empty() ? 0.0 : Percentile(calibration, 0.5);
    std::printf("calibration %.2f %.2f\n", offsetUs / 1000,
                calibration.empty() ? NAN : (Percentile(calibration, 1.0) - Percentile(calibration, 0.0)) / 1000);

    keyboard.Focus();
    std::this_thread::sleep_for(1500ms);
    // The presses, in rounds: the straight key from rest and running, a
    // paddle from rest and running.
    struct Round {
        const char* name;
        KeyCode key;
        bool rest;
        bool paddle;
        std::vector<Press> presses;
    };
    std::vector<Round> rounds = {{"straight_rest", straight, true, false, {}},
                                 {"straight_running", straight, false, false, {}},
                                 {"paddle_rest", dit, true, true, {}},
                                 {"paddle_running", dit, false, true, {}}};
    for (Round& round : rounds) {
        std::int64_t atUs = NowUs() + 300'000;
        for (int k = 0; k < presses; ++k) {
            // A straight key held 40 to 120 ms; a paddle tapped for 10 ms
            // (a dot sounds whole).
            const std::int64_t holdUs =
                round.paddle ? 10'000 : std::uniform_int_distribution<std::int64_t>(40'000, 120'000)(random);
            SleepUntil(atUs);
            Press press;
            press.downUs = keyboard.Move(round.key, true);
            SleepUntil(press.downUs + holdUs);
            press.upUs = keyboard.Move(round.key, false);
            round.presses.push_back(press);
            atUs = press.downUs + (round.rest ? 1'600'000
                                              : std::uniform_int_distribution<std::int64_t>(300'000, 500'000)(random));
        }
        SleepUntil(atUs);
    }
    // The squeeze, from rest.
    const std::int64_t squeezeFromUs = keyboard.Move(dah, true);
    std::this_thread::sleep_for(10ms);
    keyboard.Move(dit, true);
    std::this_thread::sleep_for(1000ms);
    keyboard.Move(dit, false);
    const std::int64_t squeezeToUs = keyboard.Move(dah, false);
    std::this_thread::sleep_for(600ms);

    Heard heard;
    monitor.Copy(heard.samples, heard.atUs);
    for (std::int64_t& at : heard.atUs) at -= static_cast<std::int64_t>(offsetUs);
    // Every sample with its moment, and the keys, for a closer look.
    if (const char* dump = std::getenv("RIVEK_KEY_TIMING_DUMP")) {
        if (FILE* out = std::fopen(dump, "w")) {
            for (std::size_t i = 0; i < heard.samples.size(); ++i) {
                std::fprintf(out, "%lld %d\n", static_cast<long long>(heard.atUs[i]), heard.samples[i]);
            }
            for (const Round& round : rounds) {
                for (const Press& press : round.presses) {
                    std::fprintf(out, "# %s %lld %lld\n", round.name, static_cast<long long>(press.downUs),
                                 static_cast<long long>(press.upUs));
                }
            }
            std::fclose(out);
        }
    }
    int peak = 0;
    for (const std::int16_t s : heard.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    const int threshold = peak / 10;

    for (const Round& round : rounds) {
        std::vector<double> onsets;
        std::vector<double> silences;
        for (const Press& press : round.presses) {
            const auto onset = heard.FirstLoud(press.downUs - 2'000, press.downUs + 200'000, threshold);
            if (!onset) continue;
            onsets.push_back(static_cast<double>(heard.atUs[*onset] - press.downUs) / 1000);
            if (round.paddle) continue;
            if (const auto last = heard.LastLoudBeforeQuiet(press.upUs - 2'000, 10'000, threshold)) {
                silences.push_back(static_cast<double>(heard.atUs[*last] - press.upUs) / 1000);
            }
        }
        if (round.paddle) {
            std::printf("%s %.2f %.2f %zu\n", round.name, Percentile(onsets, 0.5), Percentile(onsets, 0.95),
                        onsets.size());
        } else {
            std::printf("%s %.2f %.2f %.2f %.2f %zu\n", round.name, Percentile(onsets, 0.5),
                        Percentile(onsets, 0.95), Percentile(silences, 0.5), Percentile(silences, 0.95),
                        onsets.size());
        }
    }

    // The squeeze: dah, dit, dah... each mark and gap against 60, 20 and
    // 20 ms. The last element may have been cut by the key's release in
    // some keyers; the marks and gaps before it are measured.
    const std::vector<double> edges =
        HalfLevelEdgesUs(heard, heard.IndexAt(squeezeFromUs - 2'000), heard.IndexAt(squeezeToUs + 400'000));
    std::vector<double> elementErrors;
    std::vector<double> gapErrors;
    for (std::size_t k = 1; k + 2 < edges.size(); ++k) {
        const double lengthMs = (edges[k] - edges[k - 1]) / 1000;
        if (k % 2 == 1) {
            const double nominal = ((k - 1) / 2) % 2 == 0 ? 60.0 : 20.0;
            elementErrors.push_back(std::abs(lengthMs - nominal));
        } else {
            gapErrors.push_back(std::abs(lengthMs - 20.0));
        }
    }
    std::printf("iambic %.3f %.3f %.3f %.3f %zu\n", Percentile(elementErrors, 0.5), Percentile(elementErrors, 1.0),
                Percentile(gapErrors, 0.5), Percentile(gapErrors, 1.0), elementErrors.size());
    // Clicks: steps from one sample to the next steeper than the tone's
    // own sine (at its peak) with an edge of 2 ms may take,
    //   peak * (2 pi F / r + pi / (2 R)),   R = 96 samples.
    const double steepest = peak * (2 * std::numbers::pi * kPitchHz / kRate + std::numbers::pi / (2.0 * 96)) * 1.05;
    int clicks = 0;
    for (std::size_t n = 1; n < heard.samples.size(); ++n) {
        if (std::abs(static_cast<double>(heard.samples[n]) - heard.samples[n - 1]) > steepest) ++clicks;
    }
    std::printf("clicks %d\n", clicks);
    std::fflush(stdout);
    return 0;
}
