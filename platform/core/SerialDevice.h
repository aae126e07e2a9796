#pragma once
// One serial device on Linux: exclusive open, raw 8N1, DTR and RTS raised, reads that wait with
// poll() against a monotonic deadline. A cable that is pulled (or a simulator that goes away)
// shows as a hang-up: from then on the device delivers no more bytes and nothing waits on it.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

enum class SerialOpenError {
    None,
    NoDevice,          // nothing at that path, or no device behind the number
    Busy,              // another program holds the device
    PermissionDenied,  // the user may not open it
    NotSerial,         // the path is not a terminal device
    Other,
};

struct SerialOpenFailure {
    SerialOpenError error = SerialOpenError::None;
    int osError = 0;
    std::string message;  // what went wrong and what to do about it, one line of English
};

class SerialDevice {
public:
    SerialDevice() = default;
    ~SerialDevice();
    SerialDevice(const SerialDevice&) = delete;
    SerialDevice& operator=(const SerialDevice&) = delete;

    // Opens the device at path exclusively and sets raw 8N1 at the given rate with DTR and RTS
    // raised. Line settings the device refuses leave it open: only the open itself and the
    // exclusive hold can fail. On failure the device stays closed and *failure (when given)
    // says why.
    bool Open(const std::string& path, int baudRate, SerialOpenFailure* failure = nullptr);
    void Close();
    bool IsOpen() const { return fd_.load(std::memory_order_acquire) >= 0; }

    // Changes only the baud rate; false when the device refuses it or is closed.
    bool SetBaudRate(int baudRate);

    // Reads what is waiting, at most size bytes, without waiting. Returns the count (0 when
    // nothing is there or the device has hung up or is closed).
    std::size_t ReadAvailable(std::uint8_t* destination, std::size_t size);

    // Waits until a byte can be read, the device hangs up, or timeoutMs passes. True when
    // there is something to read.
    bool WaitReadable(int timeoutMs);

    // Writes all bytes unless the device refuses them; waits for room in the output queue at
    // most for the bytes' wire time plus a second, so a stuck device cannot hold the caller.
    // Returns the number of bytes the device accepted.
    std::size_t Write(const std::uint8_t* data, std::size_t size);

    // Discards what the input queue holds.
    void DiscardInput();

    // True once the device reported a hang-up (cable pulled, other side of a pseudo-terminal
    // closed). Cleared by the next Open.
    bool HasHungUp() const { return hungUp_.load(std::memory_order_relaxed); }

    const std::string& Path() const { return path_; }
    int BaudRate() const { return baudRate_; }

private:
    void NoteHangUp() { hungUp_.store(true, std::memory_order_relaxed); }

    std::atomic<int> fd_{-1};
    std::atomic<bool> hungUp_{false};
    bool pollSaidReadable_ = false;  // only the thread that reads uses it
    std::string path_;
    int baudRate_ = 0;
};

// Describes why a device path cannot be opened, for messages: the same reasons Open gives.
SerialOpenFailure DescribeOpenError(const std::string& path, int osError);

}  // namespace platform
