#pragma once
// One answer frame to a client. Most answers are a short text; the game-data answer wraps the
// served document, which is shared between all answers in flight instead of copied into each.

#include <cstddef>
#include <memory>
#include <string>

namespace vantrel::server {

struct Answer {
    std::string head;
    std::shared_ptr<const std::string> document;  // may be null
    std::string tail;

    static Answer text(std::string t) { return Answer{std::move(t), nullptr, {}}; }
    // The frame as one string (tests and tools; the server writes the pieces as they are).
    std::string str() const;
    std::size_t size() const;
};

}  // namespace vantrel::server
