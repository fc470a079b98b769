#ifndef PIPEINPLACE_H_INCLUDED
#define PIPEINPLACE_H_INCLUDED

// A named pipe where a reader expects a file (a user's, a package's or a server's). A reader
// that opens it blocking waits for a writer for ever; the guard then opens the pipe's write end
// and closes it again, so the reader gets an end of file and the test fails instead of hanging.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class PipeInPlace {
public:
    explicit PipeInPlace(std::string path) : m_path(std::move(path))
    {
        if (::mkfifo(m_path.c_str(), 0600) != 0)
            throw std::runtime_error("mkfifo failed: " + m_path);
    }

    const std::string& path() const { return m_path; }

    // Runs `read` and tells whether it returned by itself, without waiting on the pipe. A reader
    // that refuses the pipe returns at once; `seconds` only tells a loaded machine from a hang.
    bool returnsWithoutWaiting(const std::function<void()>& read, double seconds = 5.0)
    {
        std::mutex mutex;
        std::condition_variable doneChanged;
        bool done = false;
        std::atomic<bool> unblocked{false};
        std::thread guard([&] {
            std::unique_lock<std::mutex> lock(mutex);
            if (doneChanged.wait_for(lock, std::chrono::duration<double>(seconds),
                                     [&] { return done; }))
                return;
            // The reader waits in open() or read(): give it a writer that leaves at once, as
            // often as it opens the pipe again.
            while (!done) {
                const int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    unblocked = true;
                    ::close(fd);
                }
                doneChanged.wait_for(lock, std::chrono::milliseconds(10), [&] { return done; });
            }
        });
        read();
        {
            std::lock_guard<std::mutex> lock(mutex);
            done = true;
        }
        doneChanged.notify_all();
        guard.join();
        return !unblocked;
    }

private:
    std::string m_path;
};

#endif
