#pragma once
// The serial port that leads to the radio. The application has exactly one; the transfer worker,
// the transfer dialog and the port dialog all use it, so at most one port is open at a time.
// Times are in milliseconds. Waiting never spins: reads sleep until a byte arrives or the
// time-out passes.
#include <string>

#include "platform/core/Object.h"
#include "platform/core/SerialDevice.h"
#include "platform/core/WinTypes.h"

class CComPort : public CObject {
public:
    CComPort() = default;
    ~CComPort() override { Close(); }
    CComPort(const CComPort&) = delete;
    CComPort& operator=(const CComPort&) = delete;

    // Opens port `port` (COM1 = 1, up to 255) with 8 data bits, no parity, 1 stop bit, no flow
    // control, DTR and RTS raised. The number goes to a device through the port map of the
    // settings file. False when it does not open (no device, held by another program, not
    // allowed); GetOpenFailure() then says why. Call it on a closed port only.
    bool Open(int port, int baudRate);
    // The same for a device path given directly.
    bool OpenDevice(const std::string& path, int baudRate);

    // No effect on a closed port.
    void SetBaudRate(int baudRate);

    // Sleeps `delay`, then writes one byte. Returns 1 when it was accepted, else 0.
    int SendByte(BYTE value, int delay);
    // Whole: sleeps `delay`, then one write of all bytes. Byte by byte: before each byte sleeps
    // `delay`, stopping at the first byte not accepted. Returns the bytes accepted.
    int Write(const BYTE* data, int count, int delay, bool byteByByte);
    // Returns as soon as `count` bytes have arrived, else when `timeout` has passed, with the
    // bytes received by then. One read is always made, even with a time-out of 0.
    int Read(BYTE* destination, int count, int timeout);
    // The next byte (0 to 255), or -1 when none arrives within `timeout`. With 0 it makes a
    // single attempt: the byte already waiting, or -1.
    int ReadByte(int timeout);

    void Close();
    bool IsOpen() const { return device_.IsOpen(); }

    // Why the last Open or OpenDevice failed, one line for the user; empty after a success.
    const std::string& GetOpenFailure() const { return openFailure_; }

    // The device a port number stands for under the current settings file, or empty.
    static std::string DevicePathOf(int port);

private:
    platform::SerialDevice device_;
    std::string openFailure_;
};
