// SPDX-License-Identifier: GPL-3.0-or-later
// Questions to the history asked off the window's thread, so that typing
// goes on while they run: the query runs on a thread of its own, and what
// it returns is then run on the window's thread. One query runs at a time;
// of the requests made meanwhile only the latest is kept, since it asks
// the newer question, and its answer comes last.
#pragma once

#include <QObject>
#include <QThreadPool>

#include <functional>

namespace rivek {

class BackgroundQueries : public QObject {
    Q_OBJECT

public:
    // Runs on the query thread; returns what to do with the answer on the
    // window's thread (an empty function does nothing).
    using Query = std::function<std::function<void()>()>;

    explicit BackgroundQueries(QObject* parent = nullptr);
    // Waits for the query that runs; its answer is dropped.
    ~BackgroundQueries() override;

    void Ask(Query query);
    // Whether a query runs or waits.
    bool Busy() const { return running_ || static_cast<bool>(waiting_); }
    // Runs the event loop until no query runs or waits (for tests and
    // benchmarks).
    void WaitUntilIdle();

private:
    void Start(Query query);
    void Finished(const std::function<void()>& answer);

    QThreadPool thread_;
    bool running_ = false;
    Query waiting_;
};

}  // namespace rivek
