#include "TerminalEngine/ParseThread.h"

#include "TerminalEngine/Terminal.h"

#include <pthread.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace ravlen::vt {

namespace {

// An idle pane keeps no buffer larger than this.
constexpr std::size_t keptWhileIdle = 4096;

} // namespace

// What the thread and its owner share; the thread holds it too, so a thread left to end by itself (see the
// destructor) never touches freed memory.
struct ParseThread::Shared {
    std::shared_ptr<Terminal> terminal;
    std::size_t capacity = 0;

    std::mutex mutex;              // guards everything below
    std::condition_variable work;  // output or a step queued, or stopping
    std::condition_variable taken; // the queue was taken, or a batch is done
    std::string queued;
    std::vector<std::function<void()>> steps;
    bool parsing = false; // a batch taken from the queue is being parsed or its steps run
    bool stopping = false;

    void run() {
        pthread_setname_np(pthread_self(), "ravlen.parse");
        std::string batch;
        std::vector<std::function<void()>> dueSteps;
        std::unique_lock lock(mutex);
        while (true) {
            if (queued.empty() && steps.empty()) {
                // Going idle: give back what a burst of output made the buffers grow to.
                if (queued.capacity() > keptWhileIdle)
                    std::string().swap(queued);
                if (batch.capacity() > keptWhileIdle)
                    std::string().swap(batch);
            }
            work.wait(lock, [&] { return stopping || !queued.empty() || !steps.empty(); });
            if (stopping)
                return;
            // A step taken now follows output that is in this batch or an earlier one: it runs after the
            // batch.
            batch.swap(queued);
            dueSteps.swap(steps);
            parsing = true;
            lock.unlock();
            taken.notify_all();
            if (!batch.empty())
                terminal->feed(batch);
            batch.clear();
            lock.lock();
            if (stopping)
                return;
            lock.unlock();
            for (auto& step : dueSteps)
                step();
            dueSteps.clear();
            lock.lock();
            parsing = false;
            taken.notify_all();
        }
    }
};

ParseThread::ParseThread(std::shared_ptr<Terminal> terminal, std::size_t capacity)
    : shared_(std::make_shared<Shared>()) {
    shared_->terminal = std::move(terminal);
    shared_->capacity = capacity;
    thread_ = std::thread([shared = shared_] { shared->run(); });
}

ParseThread::~ParseThread() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        shared_->queued.clear();
        shared_->steps.clear();
    }
    shared_->work.notify_all();
    shared_->taken.notify_all();
    // Dropped by one of its own steps: the thread ends by itself once the step returns.
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();
    else
        thread_.join();
}

void ParseThread::push(std::string_view bytes) {
    if (bytes.empty())
        return;
    {
        std::unique_lock lock(shared_->mutex);
        shared_->taken.wait(lock,
                            [&] { return shared_->stopping || shared_->queued.size() < shared_->capacity; });
        if (shared_->stopping)
            return;
        shared_->queued.append(bytes);
    }
    shared_->work.notify_one();
}

void ParseThread::then(std::function<void()> step) {
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->stopping)
            return;
        shared_->steps.push_back(std::move(step));
    }
    shared_->work.notify_one();
}

void ParseThread::waitUntilParsed() {
    std::unique_lock lock(shared_->mutex);
    shared_->taken.wait(lock, [&] {
        return shared_->stopping || (shared_->queued.empty() && shared_->steps.empty() && !shared_->parsing);
    });
}

} // namespace ravlen::vt
