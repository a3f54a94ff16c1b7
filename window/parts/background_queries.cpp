// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/parts/background_queries.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

#include <utility>

namespace rivek {

BackgroundQueries::BackgroundQueries(QObject* parent) : QObject(parent) {
    thread_.setMaxThreadCount(1);
    // The thread stays for the next question instead of starting anew.
    thread_.setExpiryTimeout(-1);
}

BackgroundQueries::~BackgroundQueries() {
    waiting_ = nullptr;
    // The answer posted to this object is dropped with it.
    thread_.waitForDone();
}

void BackgroundQueries::Ask(Query query) {
    if (running_) {
        waiting_ = std::move(query);
        return;
    }
    Start(std::move(query));
}

void BackgroundQueries::Start(Query query) {
    running_ = true;
    thread_.start([this, query = std::move(query)] {
        std::function<void()> answer = query();
        // Queued to the window's thread; dropped if this object is gone.
        QMetaObject::invokeMethod(
            this, [this, answer = std::move(answer)] { Finished(answer); }, Qt::QueuedConnection);
    });
}

void BackgroundQueries::Finished(const std::function<void()>& answer) {
    running_ = false;
    // The newer question is asked before this answer is shown, so that its
    // answer comes after and stands last.
    if (waiting_) Start(std::exchange(waiting_, nullptr));
    if (answer) answer();
}

void BackgroundQueries::WaitUntilIdle() {
    while (Busy()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(1);
    }
}

}  // namespace rivek
