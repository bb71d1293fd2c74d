#include "host/stand_in/iteration_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace brimvale::hostsim {

namespace {

using Fn = PF_Err (*)(void*, A_long, A_long, A_long);

std::atomic<std::int64_t> running{0};
std::atomic<int> requestedThreads{0};

// One iterate_generic call; it lives on its caller's stack, and the pool
// touches it only under the pool's lock and only while the caller waits.
struct Call {
    A_long iterations;
    void* refcon;
    Fn fn;
    A_long next = 0;     // the next block to hand out
    A_long running = 0;  // blocks being run
    PF_Err error = PF_Err_NONE;
    bool open() const { return next < iterations && error == PF_Err_NONE; }
};

class Pool {
public:
    static Pool& instance() {
        static Pool pool;
        return pool;
    }

    int threads() const { return static_cast<int>(threads_.size()); }

    PF_Err run(Call& call) {
        std::unique_lock<std::mutex> lock(mutex_);
        open_.push_back(&call);
        wake_.notify_all();
        while (call.open()) runBlock(call, 0, lock);
        close(call);
        finished_.wait(lock, [&] { return call.running == 0; });
        return call.error;
    }

    ~Pool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

private:
    Pool() {
        const int requested = requestedThreads.load();
        const unsigned total =
            requested > 0 ? static_cast<unsigned>(requested) : std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 1; i < total; ++i) threads_.emplace_back([this, i] { work(static_cast<A_long>(i)); });
    }

    void work(A_long index) {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || !open_.empty(); });
            if (stop_) return;
            runBlock(*open_.front(), index, lock);
        }
    }

    // Hands out the call's next block and runs it outside the lock.
    void runBlock(Call& call, A_long thread, std::unique_lock<std::mutex>& lock) {
        const A_long i = call.next++;
        if (!call.open()) close(call);
        ++call.running;
        lock.unlock();
        ++running;
        const PF_Err err = call.fn(call.refcon, thread, i, call.iterations);
        --running;
        lock.lock();
        --call.running;
        if (err != PF_Err_NONE && call.error == PF_Err_NONE) {
            call.error = err;  // no further blocks of this call start
            close(call);
        }
        if (call.running == 0 && !call.open()) finished_.notify_all();
    }

    void close(Call& call) {
        const auto at = std::find(open_.begin(), open_.end(), &call);
        if (at != open_.end()) open_.erase(at);
    }

    std::mutex mutex_;
    std::condition_variable wake_;      // pool threads: a call opened, or the end
    std::condition_variable finished_;  // callers: the last running block of a call ended
    std::deque<Call*> open_;            // calls with blocks still to hand out
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace

PF_Err iterateGeneric(A_long iterations, void* refcon, Fn fn) {
    if (fn == nullptr || iterations < 0) return PF_Err_BAD_CALLBACK_PARAM;
    if (iterations == 0) return PF_Err_NONE;
    Call call{iterations, refcon, fn};
    return Pool::instance().run(call);
}

int iterationThreads() { return Pool::instance().threads(); }

void setIterationThreads(int total) { requestedThreads.store(total < 0 ? 0 : total); }

std::int64_t blocksRunning() { return running.load(); }

}  // namespace brimvale::hostsim
