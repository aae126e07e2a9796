#pragma once
// The radio's end of a serial line: a pseudo-terminal in raw mode at 9600 baud, whose other end
// the PC opens by DevicePath(), and an event that wakes the radio's loop from another thread or
// a signal handler. Both simulated radios answer through one.
#include <chrono>
#include <optional>
#include <string>

class PtyLine {
public:
    using Clock = std::chrono::steady_clock;

    PtyLine() = default;
    ~PtyLine();
    PtyLine(const PtyLine&) = delete;
    PtyLine& operator=(const PtyLine&) = delete;

    // Creates the pseudo-terminal and the wake event. False (with *error set) when that fails.
    bool Open(std::string* error = nullptr);
    // Hangs up: closes both ends, so the PC's side sees the line go dead. The wake event stays.
    void Close();
    bool IsOpen() const { return master_ >= 0; }
    // The radio's end, non-blocking.
    int Fd() const { return master_; }
    // The device the PC side opens, e.g. /dev/pts/7.
    const std::string& DevicePath() const { return devicePath_; }

    // Makes Wait() return with `woken`; safe in a signal handler.
    void Wake();
    // Forgets earlier Wake() calls, so that the next loop runs until it is woken again.
    void ClearWake();

    struct Ready {
        bool failed = false;  // the wait itself failed: give up on the line
        bool woken = false;   // Wake() was called
        bool input = false;   // bytes from the PC can be read
        bool noPeer = false;  // the PC's side is closed
    };
    // Waits for input, a wake or `until` (forever without one); with `writable`, also for room
    // to write. A wait interrupted by a signal returns nothing ready.
    Ready Wait(std::optional<Clock::time_point> until, bool writable = false) const;

private:
    int master_ = -1;
    int slave_ = -1;  // held open so the line stays up between the PC's sessions
    int wake_ = -1;   // eventfd
    std::string devicePath_;
};
