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

    // Asks for a checkpoint soon; cheap, from any thread.
    void request();
    // Ends the thread (a checkpoint under way finishes first) and closes the connection.
    void stop();

private:
    void run();

    std::unique_ptr<Database> _db;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _requested = false;
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace vantrel::server
