/*
 * Draws a status line on standard error from a background thread while the caller works. step()
 * and share() only store into atomics, which run() samples at each redraw, so the caller does not
 * wait for the terminal. The destructor sets the stop flag under the mutex, wakes the thread and
 * joins it, so the line is gone before the caller prints again.
 */
#include "progress.h"

#include <chrono>
#include <cstdio>

namespace brimvale::cli {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kQuietFor = std::chrono::milliseconds(1000);
constexpr auto kEvery = std::chrono::milliseconds(250);

}  // namespace

FrameStatus::FrameStatus(bool terminal, std::string label) : label_(std::move(label)) {
    if (terminal) thread_ = std::thread([this] { run(); });
}

FrameStatus::~FrameStatus() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

// Only the pointer is kept, and the drawing thread reads it later, so `name` must outlive this
// object, as a string literal does.
void FrameStatus::step(const char* name) {
    permille_ = -1;
    step_ = name;
}

void FrameStatus::share(double done) { permille_ = static_cast<int>(done * 1000.0); }

void FrameStatus::run() {
    const auto began = Clock::now();
    std::unique_lock<std::mutex> lock(mutex_);
    if (wake_.wait_for(lock, kQuietFor, [this] { return stop_; })) return;
    int width = 0;
    do {
        const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
        const int permille = permille_;
        char line[512];
        int n = 0;
        if (permille >= 0)
            n = std::snprintf(line, sizeof line, "%s: %s %d%% (%.0f s)", label_.c_str(), step_.load(), permille / 10,
                              seconds);
        else
            n = std::snprintf(line, sizeof line, "%s: %s (%.0f s)", label_.c_str(), step_.load(), seconds);
        // snprintf returns the length the whole text needed, so a long label can give more than
        // the 511 characters that fit.
        n = n < 0 ? 0 : (n >= static_cast<int>(sizeof line) ? static_cast<int>(sizeof line) - 1 : n);
        // Spaces cover what a longer line before left.
        std::fprintf(stderr, "\r%s%*s", line, width > n ? width - n : 0, "");
        std::fflush(stderr);
        width = n > width ? n : width;
        drawn_ = true;
    } while (!wake_.wait_for(lock, kEvery, [this] { return stop_; }));
    if (drawn_) {
        std::fprintf(stderr, "\r%*s\r", width, "");
        std::fflush(stderr);
    }
}

}  // namespace brimvale::cli
