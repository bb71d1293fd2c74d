// The status line of a frame on a terminal: what the tool is doing (reading,
// rendering, writing, with the share written) and for how long, shown once a
// frame has taken about a second, so that a long frame is not silent.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace brimvale::cli {

class FrameStatus {
public:
    // Draws nothing unless `terminal`; `label` names the frame ("out.exr").
    FrameStatus(bool terminal, std::string label);
    ~FrameStatus();  // stops drawing and clears the line
    FrameStatus(const FrameStatus&) = delete;
    FrameStatus& operator=(const FrameStatus&) = delete;

    // The current step ("rendering"); its share done from 0 to 1, or -1 when unknown.
    void step(const char* name);
    void share(double done);

private:
    void run();

    std::string label_;
    std::atomic<const char*> step_{"starting"};
    std::atomic<int> permille_{-1};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    bool drawn_ = false;
    std::thread thread_;
};

}  // namespace brimvale::cli
