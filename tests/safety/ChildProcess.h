#pragma once
// A forked child that runs one loop of this process's own code, and a block of memory both
// processes see. The child says it is ready once it has started (the parent then knows its
// delay counts from the child's first step, not from fork's own cost) and never returns into
// the test: it ends with _exit, or is killed. The tests fork while their process runs one
// thread (the offscreen application starts none), so the child inherits no lock that another
// thread held.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <new>
#include <random>
#include <string>

// Counters the child updates and the parent reads, in memory shared across fork.
struct SharedCounters {
    std::atomic<long> steps{0};
    std::atomic<long> failures{0};
    std::atomic<long> lost{0};
    std::atomic<bool> stop{false};
};
static_assert(std::atomic<long>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

class SharedBlock {
public:
    SharedBlock() {
        void* p = ::mmap(nullptr, sizeof(SharedCounters), PROT_READ | PROT_WRITE,
                         MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) {
            ADD_FAILURE() << "mmap failed";
            std::abort();
        }
        counters_ = new (p) SharedCounters;
    }
    ~SharedBlock() {
        counters_->~SharedCounters();
        ::munmap(counters_, sizeof(SharedCounters));
    }
    SharedBlock(const SharedBlock&) = delete;
    SharedBlock& operator=(const SharedBlock&) = delete;

    SharedCounters* operator->() const { return counters_; }
    SharedCounters& operator*() const { return *counters_; }

private:
    SharedCounters* counters_;
};

class ChildProcess {
public:
    // Forks a child that signals readiness, then runs body; the child ends with _exit(0) when
    // body returns.
    explicit ChildProcess(const std::function<void()>& body) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            const char ready = 'r';
            if (::write(fds[1], &ready, 1) != 1) ::_exit(3);
            ::close(fds[1]);
            body();
            ::_exit(0);
        }
        ::close(fds[1]);
        readFd_ = fds[0];
    }
    ~ChildProcess() {
        if (readFd_ >= 0) ::close(readFd_);
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return pid_ > 0; }

    // True once the child has begun its body; false if it has not within the time given.
    bool WaitReady(int timeoutMs = 10000) {
        if (readFd_ < 0) return false;
        pollfd p{readFd_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) != 1) return false;
        char c = 0;
        return ::read(readFd_, &c, 1) == 1 && c == 'r';
    }

    // The wait status of the ended child.
    int Kill() {
        ::kill(pid_, SIGKILL);
        return Wait();
    }
    int Wait() {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
        return status;
    }

private:
    pid_t pid_ = -1;
    int readFd_ = -1;
    bool reaped_ = false;
};

// The seed of a randomised test: RADVEX_SAFETY_SEED when set (to replay a failure), otherwise
// a fresh one. Printed either way.
inline std::uint32_t SafetySeed(const char* test) {
    std::uint32_t seed = 0;
    if (const char* given = std::getenv("RADVEX_SAFETY_SEED"))
        seed = static_cast<std::uint32_t>(std::strtoul(given, nullptr, 10));
    else
        seed = std::random_device{}();
    std::cout << "[ seed     ] " << test << ": RADVEX_SAFETY_SEED=" << seed << std::endl;
    ::testing::Test::RecordProperty("seed", std::to_string(seed));
    return seed;
}
