#include "platform/core/SerialDevice.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <fstream>

#include "platform/core/FrameworkText.h"

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

speed_t SpeedFor(int baudRate) {
    switch (baudRate) {
    case 50: return B50;
    case 75: return B75;
    case 110: return B110;
    case 134: return B134;
    case 150: return B150;
    case 200: return B200;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 500000: return B500000;
    case 576000: return B576000;
    case 921600: return B921600;
    case 1000000: return B1000000;
    default: return B0;
    }
}

int RemainingMs(Clock::time_point deadline) {
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) return 0;
    // Round up: poll() must not wake before the deadline, or the caller would return early.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

bool IsHangUpError(int error) {
    return error == EIO || error == ENXIO || error == ENODEV || error == EBADF;
}

// The program that holds a device, as "name (pid N)", when /proc lets us see it.
std::string FindHolder(const std::string& path) {
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0) return {};
    DIR* proc = ::opendir("/proc");
    if (proc == nullptr) return {};
    std::string holder;
    const pid_t self = ::getpid();
    while (dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (*end != '\0' || pid <= 0 || pid == self) continue;
        const std::string fdDir = std::string("/proc/") + entry->d_name + "/fd";
        DIR* fds = ::opendir(fdDir.c_str());
        if (fds == nullptr) continue;
        bool found = false;
        while (dirent* fd = ::readdir(fds)) {
            struct stat st {};
            if (fd->d_name[0] == '.') continue;
            if (::stat((fdDir + "/" + fd->d_name).c_str(), &st) == 0 && S_ISCHR(st.st_mode) &&
                st.st_rdev == target.st_rdev) {
                found = true;
                break;
            }
        }
        ::closedir(fds);
        if (found) {
            std::ifstream comm(std::string("/proc/") + entry->d_name + "/comm");
            std::string name;
            std::getline(comm, name);
            holder = (name.empty() ? std::string("a program") : name) + " (pid " +
                     entry->d_name + ")";
            break;
        }
    }
    ::closedir(proc);
    return holder;
}

}  // namespace

SerialOpenFailure DescribeOpenError(const std::string& path, int osError) {
    SerialOpenFailure failure;
    failure.osError = osError;
    switch (osError) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
        failure.error = SerialOpenError::NoDevice;
        failure.message = FrameworkText(
            "IDS_PORT_NO_DEVICE", "%1: no such device; check that the cable is plugged in", {path});
        break;
    case EBUSY:
    case EWOULDBLOCK: {
        failure.error = SerialOpenError::Busy;
        const std::string holder = FindHolder(path);
        failure.message = FrameworkText(
            "IDS_PORT_BUSY", "%1: held by another program%2; close it and try again",
            {path, holder.empty() ? std::string() : " (" + holder + ")"});
        break;
    }
    case EACCES:
    case EPERM: {
        failure.error = SerialOpenError::PermissionDenied;
        struct stat st {};
        std::string group;
        if (::stat(path.c_str(), &st) == 0) {
            struct group entry {};
            struct group* result = nullptr;
            char buffer[4096];
            if (::getgrgid_r(st.st_gid, &entry, buffer, sizeof buffer, &result) == 0 && result)
                group = result->gr_name;
        }
        if (!group.empty() && group != "root") {
            failure.message = FrameworkText(
                "IDS_PORT_DENIED_GROUP",
                "%1: permission denied; members of the group '%2' may use it: add yourself "
                "with 'sudo usermod -aG %2 $USER', then log in again",
                {path, group});
        } else {
            failure.message = FrameworkText("IDS_PORT_DENIED",
                                            "%1: permission denied; ask the administrator to "
                                            "give your user access to this device",
                                            {path});
        }
        break;
    }
    case ENOTTY:
        failure.error = SerialOpenError::NotSerial;
        failure.message = FrameworkText("IDS_PORT_NOT_SERIAL", "%1: not a serial device", {path});
        break;
    default:
        failure.error = SerialOpenError::Other;
        failure.message = path + ": " + ErrorText(osError);
        break;
    }
    return failure;
}

SerialDevice::~SerialDevice() { Close(); }

bool SerialDevice::Open(const std::string& path, int baudRate, SerialOpenFailure* failure) {
    Close();
    auto fail = [&](int error) {
        if (failure != nullptr) *failure = DescribeOpenError(path, error);
        return false;
    };
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return fail(errno);
    if (!::isatty(fd)) {
        ::close(fd);
        return fail(ENOTTY);
    }
    // flock() binds every user, root included; TIOCEXCL keeps out programs that do not lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(error == EWOULDBLOCK ? EBUSY : error);
    }
    ::ioctl(fd, TIOCEXCL);

    termios tio {};
    if (::tcgetattr(fd, &tio) == 0) {
        ::cfmakeraw(&tio);
        tio.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
        tio.c_cflag |= CS8 | CLOCAL | CREAD;
        tio.c_iflag &= ~(IXON | IXOFF | IXANY);
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        if (const speed_t speed = SpeedFor(baudRate); speed != B0) {
            ::cfsetispeed(&tio, speed);
            ::cfsetospeed(&tio, speed);
        }
        // A device that refuses a setting stays open as it is; the exchange then shows whether
        // it can talk to the radio.
        ::tcsetattr(fd, TCSANOW, &tio);
        ::tcgetattr(fd, &tio);
    }
    // Pseudo-terminals have no modem lines and refuse this; a real port raises DTR and RTS,
    // which power many programming cables.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd, TIOCMBIS, &lines);
    serial_struct serial {};
    if (::ioctl(fd, TIOCGSERIAL, &serial) == 0) {
        serial.flags |= ASYNC_LOW_LATENCY;
        ::ioctl(fd, TIOCSSERIAL, &serial);
    }
    // Start from empty queues, as a freshly opened port does.
    ::tcflush(fd, TCIOFLUSH);

    path_ = path;
    baudRate_ = baudRate;
    hungUp_.store(false, std::memory_order_relaxed);
    pollSaidReadable_ = false;
    fd_.store(fd, std::memory_order_release);
    if (failure != nullptr) *failure = {};
    return true;
}

void SerialDevice::Close() {
    const int fd = fd_.exchange(-1, std::memory_order_acq_rel);
    if (fd < 0) return;
    // The exclusive flag belongs to the terminal, not to this descriptor: drop it, or the next
    // program to open the port fails while anyone else still holds it open.
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
}

bool SerialDevice::SetBaudRate(int baudRate) {
    const int fd = fd_.load(std::memory_order_acquire);
    const speed_t speed = SpeedFor(baudRate);
    if (fd < 0 || speed == B0) return false;
    termios tio {};
    if (::tcgetattr(fd, &tio) != 0) return false;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) return false;
    baudRate_ = baudRate;
    return true;
}

std::size_t SerialDevice::ReadAvailable(std::uint8_t* destination, std::size_t size) {
    const int fd = fd_.load(std::memory_order_acquire);
    const bool pollSaidReadable = pollSaidReadable_;
    pollSaidReadable_ = false;
    if (fd < 0 || size == 0 || HasHungUp()) return 0;
    for (;;) {
        const ssize_t n = ::read(fd, destination, size);
        if (n > 0) return static_cast<std::size_t>(n);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
        // Raw mode with VMIN = 0 reads 0 bytes from an empty queue; after poll() promised a
        // byte, or with an error like EIO, the device is gone.
        if (n < 0 ? IsHangUpError(errno) : pollSaidReadable) NoteHangUp();
        return 0;
    }
}

bool SerialDevice::WaitReadable(int timeoutMs) {
    const int fd = fd_.load(std::memory_order_acquire);
    if (fd < 0 || HasHungUp()) return false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        pollfd p {fd, POLLIN, 0};
        const int r = ::poll(&p, 1, RemainingMs(deadline));
        if (r < 0) {
            if (errno == EINTR) continue;
            NoteHangUp();
            return false;
        }
        if (r == 0) return false;
        if (p.revents & POLLNVAL) {
            NoteHangUp();
            return false;
        }
        // On a hang-up the queue may still hold the last bytes: let the caller read them; the
        // read that finds nothing then marks the hang-up.
        if (p.revents & (POLLIN | POLLHUP | POLLERR)) {
            pollSaidReadable_ = true;
            return true;
        }
        if (RemainingMs(deadline) == 0) return false;
    }
}

std::size_t SerialDevice::Write(const std::uint8_t* data, std::size_t size) {
    const int fd = fd_.load(std::memory_order_acquire);
    if (fd < 0 || size == 0 || HasHungUp()) return 0;
    // Room for the bytes appears as fast as the line sends them; a device that has not taken
    // them after their wire time at the slowest rate plus a second is stuck.
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(1000 + static_cast<long>(size) * 40);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p {fd, POLLOUT, 0};
            const int left = RemainingMs(deadline);
            if (left == 0) break;
            if (::poll(&p, 1, left) < 0 && errno != EINTR) break;
            if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
                NoteHangUp();
                break;
            }
            continue;
        }
        if (n < 0 && IsHangUpError(errno)) NoteHangUp();
        break;
    }
    return done;
}

void SerialDevice::DiscardInput() {
    const int fd = fd_.load(std::memory_order_acquire);
    if (fd >= 0) ::tcflush(fd, TCIFLUSH);
}

}  // namespace platform
