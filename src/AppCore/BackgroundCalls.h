#pragma once
// Blocking work that honours a stop token (git, the assistant client, the process runner, known hosts), run
// on a thread of its own, with its answer handed back to the GUI thread. An owner sees an answer only while
// it lives and only for the newest call under a key; destroying the owner stops every call it still has out.

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stop_token>
#include <string>
#include <type_traits>
#include <utility>

namespace ravlen {

class BackgroundCalls {
public:
    // `owner` lives on the GUI thread and owns this object.
    explicit BackgroundCalls(QObject* owner);
    // Stops every call still out; their answers are dropped.
    ~BackgroundCalls();
    BackgroundCalls(const BackgroundCalls&) = delete;
    BackgroundCalls& operator=(const BackgroundCalls&) = delete;

    // Called on the GUI thread. Runs `work(stop)` on its own thread, then `deliver(answer)` on the GUI
    // thread. A call started under a key that already has one out supersedes it: the older call is stopped
    // and its answer dropped. `work` must own everything it touches and must not throw; `deliver` runs only
    // while the owner lives.
    template <class Work, class Deliver> void run(const std::string& key, Work work, Deliver deliver);

    bool isRunning(const std::string& key) const;
    // Stops the call under `key`, if any; its answer is dropped.
    void stop(const std::string& key);

    // Waits, at most `bound`, until no call of any owner is still on its thread; true when none is. For
    // shut-down (the process must not end under a running call) and for tests.
    static bool waitForAll(std::chrono::milliseconds bound);

private:
    struct Call {
        std::uint64_t generation = 0;
        std::stop_source stop;
    };
    // Touched only on the GUI thread; shared so that an answer arriving after the owner has gone can still
    // look itself up.
    struct State {
        std::map<std::string, Call> running;
        std::uint64_t nextGeneration = 0;
    };

    // Starts `body` on a detached thread counted for waitForAll().
    static void launch(std::function<void()> body);
    // True when the call is still the newest under its key; forgets it then.
    static bool takeCurrent(State& state, const std::string& key, std::uint64_t generation);

    QPointer<QObject> owner_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

template <class Work, class Deliver>
void BackgroundCalls::run(const std::string& key, Work work, Deliver deliver) {
    using Answer = std::invoke_result_t<Work&, std::stop_token>;
    Call& call = state_->running[key];
    call.stop.request_stop();
    call = Call{++state_->nextGeneration, std::stop_source{}};

    auto body = [work = std::move(work), deliver = std::move(deliver), token = call.stop.get_token(),
                 generation = call.generation, key, owner = owner_, state = state_]() mutable {
        auto answer = std::make_shared<Answer>(work(token));
        // Posted to the application object, which outlives every owner: the owner itself may be deleted on
        // the GUI thread at any moment, so only the GUI thread looks at it, through the QPointer.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [deliver = std::move(deliver), answer = std::move(answer), generation, key = std::move(key),
             owner = std::move(owner), state = std::move(state)]() mutable {
                if (!owner || !takeCurrent(*state, key, generation))
                    return;
                deliver(std::move(*answer));
            },
            Qt::QueuedConnection);
    };
    launch([shared = std::make_shared<decltype(body)>(std::move(body))] { (*shared)(); });
}

} // namespace ravlen
