#pragma once
// The problems found in a game-data document, each placed by table, row and column.

#include <string>
#include <vector>

namespace vantrel::datacheck {

enum class Severity { Error, Warning };

// Where a problem sits. Empty parts are left out when it is written ("table only" for a
// missing table, nothing at all for the document itself).
struct Place {
    std::string table;
    std::string row;
    std::string column;

    Place with(std::string col) const { return {table, row, std::move(col)}; }
};

struct Problem {
    Severity severity;
    Place place;
    std::string message;
};

class Report {
public:
    void error(const Place& place, std::string message);
    void warning(const Place& place, std::string message);

    const std::vector<Problem>& problems() const { return _problems; }
    int errors() const;
    int warnings() const;

    // One line: `error: table "loots", row "3", column "cps": expected a number, found ...`.
    static std::string format(const Problem& p);

private:
    std::vector<Problem> _problems;
};

}  // namespace vantrel::datacheck
