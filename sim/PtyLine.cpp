/*
 * Implements PtyLine on POSIX. Open creates a pseudo-terminal pair and an eventfd, Close drops
 * both terminal ends, and Wait polls the master end and the eventfd together. The radio's loop
 * reads and writes through Fd(). Wake adds to the eventfd so that a pending ppoll returns, and
 * ClearWake reads the count back to zero.
 */
#include "sim/PtyLine.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

PtyLine::~PtyLine() {
    Close();
    if (wake_ >= 0) ::close(wake_);
}

bool PtyLine::Open(std::string* error) {
    auto fail = [&](const char* what) {
        if (error != nullptr) *error = std::string(what) + ": " + std::strerror(errno);
        Close();
        return false;
    };
    // Closing first means a second Open hangs up the earlier pair instead of leaking its
    // descriptors.
    Close();
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0) return fail("cannot create a pseudo-terminal");
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        return fail("cannot unlock the pseudo-terminal");
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0) return fail("cannot name the pseudo-terminal");
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) return fail("cannot open the pseudo-terminal");
    termios tio {};
    // cfmakeraw turns off echo, line editing and byte translation, so binary frames pass through
    // unchanged, and CLOCAL makes the terminal ignore modem lines. If tcgetattr fails, the
    // terminal keeps its defaults and Open still succeeds.
    if (::tcgetattr(slave_, &tio) == 0) {
        ::cfmakeraw(&tio);
        tio.c_cflag |= CLOCAL | CREAD;
        ::cfsetispeed(&tio, B9600);
        ::cfsetospeed(&tio, B9600);
        ::tcsetattr(slave_, TCSANOW, &tio);
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    // The eventfd is made once and kept across Close and a later Open; fail() closes only the
    // terminal ends.
    if (wake_ < 0) wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_ < 0) return fail("cannot create an event");
    devicePath_ = name;
    return true;
}

void PtyLine::Close() {
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    master_ = slave_ = -1;
}

void PtyLine::Wake() {
    if (wake_ >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(wake_, &one, sizeof one);
    }
}

void PtyLine::ClearWake() {
    if (wake_ >= 0) {
        std::uint64_t drained = 0;
        // One read returns the eventfd's whole count and resets it to zero, so any number of Wake
        // calls are forgotten at once. With EFD_NONBLOCK the read returns immediately when nothing
        // is pending.
        [[maybe_unused]] ssize_t n = ::read(wake_, &drained, sizeof drained);
    }
}

PtyLine::Ready PtyLine::Wait(std::optional<Clock::time_point> until, bool writable) const {
    Ready ready;
    timespec timeout {};
    timespec* timeoutPtr = nullptr;
    if (until) {
        // A deadline already past clamps to zero, so ppoll only checks and returns. For example,
        // 1.5 s left becomes tv_sec 1 and tv_nsec 500000000.
        const auto left = std::max(Clock::duration::zero(), *until - Clock::now());
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        timeout.tv_sec = static_cast<time_t>(ns / 1000000000);
        timeout.tv_nsec = static_cast<long>(ns % 1000000000);
        timeoutPtr = &timeout;
    }
    pollfd fds[2] = {{master_, static_cast<short>(POLLIN | (writable ? POLLOUT : 0)), 0},
                     {wake_, POLLIN, 0}};
    if (::ppoll(fds, 2, timeoutPtr, nullptr) < 0) {
        // EINTR leaves every flag false, so the caller just loops; any other error sets failed.
        ready.failed = errno != EINTR;
        return ready;
    }
    ready.woken = (fds[1].revents & POLLIN) != 0;
    ready.input = (fds[0].revents & POLLIN) != 0;
    // A hang-up counts only when nothing is readable, so bytes the PC sent before closing are read
    // first.
    ready.noPeer = !ready.input && (fds[0].revents & (POLLHUP | POLLERR)) != 0;
    return ready;
}
