#pragma once
// Copies the write-ahead log back into the database file on a thread of its own, through a
// connection of its own, so that the writer never stops for the copy and its sync to disk
// (which took tens of milliseconds in the middle of a commit, and held up every answer).

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace vantrel::server {

class Database;

class Checkpointer {
public:
    // Opens its own connection to the database at `path` (already in WAL mode).
    explicit Checkpointer(const std::string& path);
    ~Checkpointer();
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    // Asks for a checkpoint soon; cheap, from any thread. The thread then goes on copying, with
    // growing pauses, until the whole log is in the database file, even when no further request
    // comes (the tail of a burst of writes).
    void request();
    // Blocks until everything in the log as of the last request is copied into the database
    // file (or the checkpointer stops).
    void waitUntilCopied();
    // Ends the thread (a checkpoint under way finishes first) and closes the connection.
    void stop();

private:
    void run();

    std::unique_ptr<Database> _db;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _copied;
    bool _requested = false;
    bool _behind = false;   // the last checkpoint left frames in the log
    bool _working = false;  // a checkpoint is under way
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace vantrel::server
