#pragma once
// A simulated radio on a pseudo-terminal: the PC side opens DevicePath() like a serial port.
// Its answers leave at the pace of a 9600-baud line (one byte every 1.04 ms), and a byte from
// the PC counts as received only after its own wire time, so timings match a real cable.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/PtyLine.h"
#include "sim/RadioProtocol.h"
#include "sim/SimFaults.h"

class RadioSim {
public:
    // byteMicroseconds: wire time of one byte; 0 sends answers at once.
    explicit RadioSim(const SimFaults& faults = {}, int byteMicroseconds = 1042);
    ~RadioSim();
    RadioSim(const RadioSim&) = delete;
    RadioSim& operator=(const RadioSim&) = delete;

    // Creates the pseudo-terminal. False (with *error set) when that fails.
    bool Open(std::string* error = nullptr);
    // The device the PC side opens, e.g. /dev/pts/7.
    const std::string& DevicePath() const { return line_.DevicePath(); }

    // Answers on a thread of its own until Stop() or a hang-up.
    bool Start();
    void Stop();
    // Answers on the calling thread until `stop` becomes true, Interrupt() is called or the
    // radio hangs up.
    void Run(const std::atomic<bool>& stop);
    // Ends Run or the thread's loop; safe in a signal handler.
    void Interrupt();

    std::vector<std::uint8_t> Memory() const;
    void SetMemory(const std::uint8_t* data, std::size_t size);
    std::vector<SimEvent> Events() const;
    int CountEvents(SimEvent::Kind kind) const;
    bool HasHungUp() const { return hungUp_.load(); }

    // Called on the radio's thread right after it went off the line by a fault (as udev
    // removes a cable's link when it is pulled out). Set before Start.
    void SetOnHangUp(std::function<void()> onHangUp) { onHangUp_ = std::move(onHangUp); }
    // The cable is pulled out: the thread stops and the line goes dead at once, whatever is in
    // flight. Call from the thread that started it.
    void Pull();

private:
    void Loop(const std::atomic<bool>& stop);

    RadioProtocol protocol_;
    mutable std::mutex mutex_;  // guards protocol_
    int byteMicroseconds_;
    PtyLine line_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> hungUp_{false};
    std::function<void()> onHangUp_;
};
