/*
 * Drives the radio's serial line through one platform::SerialDevice. Open maps a port number to a
 * device path and leaves the opening to OpenDevice, which stores the device's failure message for
 * Open to prefix. Read alternates taking waiting bytes with waiting on the device until the count
 * or a deadline is reached.
 */
#include "link/ComPort.h"

#include <chrono>
#include <thread>

#include "app/AppPaths.h"
#include "platform/core/PortMap.h"
#include "platform/core/Tick.h"

namespace {

using Clock = std::chrono::steady_clock;

void Pause(int milliseconds) {
    if (milliseconds > 0) platform::Sleep(static_cast<std::uint32_t>(milliseconds));
}

}  // namespace

std::string CComPort::DevicePathOf(int port) {
    return platform::PortDevicePath(port, GetSettingPath());
}

bool CComPort::Open(int port, int baudRate) {
    const std::string path = DevicePathOf(port);
    if (path.empty()) {
        Close();
        openFailure_ = "COM" + std::to_string(port) +
                       ": no serial device has this number; plug in the cable or name a device "
                       "for it in section [ports] of setting.ini";
        return false;
    }
    if (!OpenDevice(path, baudRate)) {
        // Wraps the device's message as in "COM3 (message)", so the user sees which port failed.
        openFailure_ = "COM" + std::to_string(port) + " (" + openFailure_ + ")";
        return false;
    }
    return true;
}

bool CComPort::OpenDevice(const std::string& path, int baudRate) {
    platform::SerialOpenFailure failure;
    if (!device_.Open(path, baudRate, &failure)) {
        openFailure_ = failure.message;
        return false;
    }
    openFailure_.clear();
    return true;
}

void CComPort::SetBaudRate(int baudRate) { device_.SetBaudRate(baudRate); }

int CComPort::SendByte(BYTE value, int delay) { return Write(&value, 1, delay, false); }

int CComPort::Write(const BYTE* data, int count, int delay, bool byteByByte) {
    // Nothing to send still costs the delay and returns 0.
    if (count <= 0) {
        Pause(delay);
        return 0;
    }
    if (!byteByByte) {
        Pause(delay);
        return static_cast<int>(device_.Write(data, static_cast<std::size_t>(count)));
    }
    int written = 0;
    // Stops at the first byte refused, so the result counts only the leading bytes accepted.
    for (; written < count; ++written) {
        Pause(delay);
        if (device_.Write(data + written, 1) != 1) break;
    }
    return written;
}

int CComPort::Read(BYTE* destination, int count, int timeout) {
    // A negative time-out counts as 0. On a closed port the whole time-out is slept, as for a
    // silent radio, and 0 is returned.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout > 0 ? timeout : 0);
    if (!device_.IsOpen()) {
        std::this_thread::sleep_until(deadline);
        return 0;
    }
    if (count <= 0) return 0;
    int received = 0;
    for (;;) {
        // Waiting bytes are taken before the deadline is checked, so a time-out of 0 still makes
        // one attempt.
        received += static_cast<int>(device_.ReadAvailable(destination + received,
                                                           static_cast<std::size_t>(count - received)));
        if (received >= count) return count;
        // A device that has hung up will send nothing more: waiting out the time-out would
        // only delay the failure the caller is about to report.
        if (device_.HasHungUp()) return received;
        // Rounded up: with 0.3 ms left the wait is 1 ms rather than 0, so the loop does not give
        // up early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return received;
        device_.WaitReadable(static_cast<int>(left.count()));
    }
}

int CComPort::ReadByte(int timeout) {
    BYTE value = 0;
    // The byte comes back as 0 to 255, so 0xFF reads 255 and stays apart from -1.
    return Read(&value, 1, timeout) == 1 ? value : -1;
}

void CComPort::Close() { device_.Close(); }
