/*
 * Joins an answer's pieces into one string, reserving the exact size first; a null document counts
 * as empty.
 */
#include "Answer.h"

namespace vantrel::server {

std::string Answer::str() const {
    std::string out;
    out.reserve(size());
    out += head;
    if (document) out += *document;
    out += tail;
    return out;
}

std::size_t Answer::size() const { return head.size() + (document ? document->size() : 0) + tail.size(); }

}  // namespace vantrel::server
