// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/qt_sound_service.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

#include "sound/server_socket.h"

namespace rivek {

QtSoundService::QtSoundService() = default;

QtSoundService::~QtSoundService() { Stop(); }

void QtSoundService::Play(const WaveStream& image) {
    // One image at a time: whatever still plays ends first.
    Stop();

    const std::span<const std::int16_t> samples = image.Samples();
    if (samples.empty()) return;

    if (!audioLayerStarted_) {
        // Qt Multimedia connects to the sound server once, when it is first
        // used, and never tries again if that first attempt fails: so it is
        // first used only once a server answers.
        if (!SoundServerMayBeThere()) return;
        audioLayerStarted_ = true;
    }
    // Asked afresh every time: a server that went away since the last Play
    // may be back now (Qt reconnects by itself a few seconds after a loss).
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    if (output.isNull()) return;

    QAudioFormat format;
    format.setSampleRate(kSampleRateHz);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);

    samples_ = QByteArray::fromRawData(reinterpret_cast<const char*>(samples.data()),
                                       static_cast<qsizetype>(samples.size_bytes()));
    device_ = std::make_unique<QBuffer>(&samples_);
    device_->open(QIODevice::ReadOnly);
    // A new sink for every image: one that failed with its server stays
    // failed, while a new one connects to whatever is there now. In pull
    // mode the sink reads the buffer from this thread's event loop and
    // returns from start() at once.
    sink_ = std::make_unique<QAudioSink>(output, format);
    sink_->start(device_.get());
}

void QtSoundService::Stop() {
    if (sink_) {
        // stop() disconnects the stream at once: the sound ends, and the
        // sink reads nothing after it returns. Deleting it releases the
        // stream before the buffer it read from goes.
        sink_->stop();
        sink_.reset();
    }
    device_.reset();
    samples_.clear();
}

}  // namespace rivek
