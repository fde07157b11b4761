/*
 * Checks one expression token by token. The cell is first brought to a list, parsing it when it is
 * text; each token is then offered alone to the game's parser, and only a token the parser keeps
 * goes on to the checks for its type. Those checks share a Context, which carries the place, the
 * document's tables and the token's number into every message. A problem in one token does not
 * stop the checking of the next.
 */
#include "ExpressionCheck.h"

#include <set>

#include "engine/base/JsonDepth.h"
#include "engine/platform/Log.h"
#include "gamedata/DataValueKinds.h"
#include "store/Schema.h"
#include "zml/ZorvaneML.h"

namespace vantrel::datacheck {

namespace {

// "=" is found only here and not among the effects, so it passes in a requirement and in a reward
// alike.
const std::set<std::string> kComparisons = {">", ">=", "<", "<=", "="};
const std::set<std::string> kEffects = {"+", "+=", "-", "-=", "time_extend"};
const std::set<std::string> kTests = {"count", "sum", "max", "distinct"};
// Filters on the player's row sets may also use in and notIn; filters on a document table in a
// weighted draw may not, hence the two sets.
const std::set<std::string> kRowSetFilters = {"=", "!=", ">", ">=", "<", "<=", "in", "notIn"};
const std::set<std::string> kTableFilters = {"=", "!=", ">", ">=", "<", "<="};

// Holds references to the caller's place, data and report, so it must not outlive the call that
// made it. The prefix goes before every message, such as "token 2: ".
struct Context {
    ExpressionUse use;
    const Place& place;
    const Value& data;
    Report& report;
    std::string prefix;

    void error(const std::string& message) const { report.error(place, prefix + message); }
    void warning(const std::string& message) const { report.warning(place, prefix + message); }
};

// The row sets of the player's record that a token may read.
const std::set<std::string>& recordRowSets() {
    // Built on the first call and kept for the rest of the run, so a later change to the schema is
    // not seen. "default" is accepted even when the schema has no "User" entry.
    static const std::set<std::string> names = [] {
        std::set<std::string> n = {"default"};
        auto& schema = Config::ZorvaneSchema();
        auto user = schema.find("User");
        if (user != schema.end()) {
            for (auto& [rowSet, keys] : user->second) n.insert(rowSet);
        }
        return n;
    }();
    return names;
}

// A member that must be a text; false (with a message) when it is missing or of another kind.
bool requireText(const Value& token, const char* key, const Context& c, const char* why) {
    auto it = token.find(key);
    if (it == token.end()) {
        c.error(std::string("\"") + key + "\" is missing; " + why);
        return false;
    }
    if (!it->is_string()) {
        c.error(std::string("\"") + key + "\" should be a text, found " + describe(*it));
        return false;
    }
    return true;
}

// The early return matters: the name is taken below as a string reference, which needs a member
// already known to be a text. An unknown row set is only a warning.
void checkRowSetName(const Value& token, const Context& c) {
    if (!requireText(token, "rowSet", c, "the token reads no row set")) return;
    const std::string& name = token["rowSet"].get_ref<const std::string&>();
    if (!recordRowSets().count(name)) c.warning("the player's record has no row set \"" + name + "\"");
}

void checkOperator(const Value& token, const Context& c) {
    auto it = token.find("operator");
    if (it == token.end()) {
        // A reward may leave the operator out without a message; a requirement may not.
        if (c.use == ExpressionUse::Requirement) c.error("\"operator\" is missing; the game cannot tell when this is met");
        return;
    }
    std::string op = toText(*it);
    bool comparison = kComparisons.count(op) > 0;
    // An unknown operator gets this message alone. A known effect such as "+=" is then refused for
    // a requirement, while a comparison such as ">=" in a reward passes unremarked.
    if (!comparison && !kEffects.count(op)) {
        c.error("\"operator\" \"" + op + "\" is none of > >= < <= = + += - -= time_extend");
    } else if (!comparison && c.use == ExpressionUse::Requirement) {
        c.error("\"operator\" \"" + op + "\" is not a comparison, so this requirement is never met");
    }
}

void checkWeightedDraw(const Value& t, const Context& c) {
    if (!requireText(t, "table", c, "a weighted draw needs a table")) return;
    // The result is kept instead of returning, so a draw without a usable weight column still has
    // its table name and filters checked.
    bool hasColumn = requireText(t, "column", c, "a weighted draw needs a weight column");
    const std::string& name = t["table"].get_ref<const std::string&>();
    auto table = c.data.find(name);
    if (table == c.data.end() || !table->is_object()) {
        c.error("the weighted draw names the table \"" + name + "\", which the document does not have");
        return;
    }
    if (hasColumn) {
        const std::string& column = t["column"].get_ref<const std::string&>();
        // Stops at the first row without the weight column: if 40 rows lack it, the report gets
        // one message, not 40. Rows that are no objects are passed over.
        for (auto& [key, row] : table->items()) {
            if (row.is_object() && !row.contains(column)) {
                c.error("the weighted draw reads \"" + column + "\", which row \"" + key + "\" of \"" + name + "\" lacks");
                break;
            }
        }
    }
    auto where = t.find("where");
    if (where == t.end()) return;
    if (!where->is_array()) {
        c.error("the weighted draw's \"where\" should be a list of [column, operator, value], found " + describe(*where));
        return;
    }
    for (const Value& w : *where) {
        // The tests run left to right, so the size is known to be 3 before elements 0 and 1 are
        // looked at. The value, element 2, is not checked.
        if (!w.is_array() || w.size() != 3 || !w[0].is_string() || !kTableFilters.count(toText(w[1]))) {
            c.error("a filter of the weighted draw is not [column, operator, value] with one of = != > >= < <=");
        }
    }
}

// A target may be a number, a boolean, a text that parses as a number, or a map of type time or
// weightedRandom. For example "12" passes, while "abc" is reported because it would count as 0.
void checkTarget(const Value& token, const Context& c) {
    auto it = token.find("target");
    if (it == token.end()) return;  // missing means 0
    const Value& t = *it;
    if (t.is_number() || t.is_boolean()) return;
    if (t.is_string()) {
        double d = 0;
        if (!parseDouble(t.get<std::string>(), d)) c.error("\"target\" " + describe(t) + " is not a number, so it counts as 0");
        return;
    }
    if (t.is_object()) {
        std::string type = t.contains("type") ? toText(t["type"]) : "";
        if (type == "time") {
            // The offset is optional; when given it must be readable as a whole number.
            if (t.contains("offset") && !wholeNumber(t["offset"])) c.error("the time offset should be whole seconds, found " + describe(t["offset"]));
        } else if (type == "weightedRandom") {
            checkWeightedDraw(t, c);
        } else {
            c.error("\"target\" is a map of type \"" + type + "\", which counts as 0 (known: time, weightedRandom)");
        }
        return;
    }
    c.error("\"target\" " + describe(t) + " is not a target value, so it counts as 0");
}

void checkCell(const Value& token, const Context& c) {
    checkRowSetName(token, c);
    auto key = token.find("rowKey");
    // A null rowKey is treated like a missing one. The checks after it still run, so one token can
    // yield several messages.
    if (key == token.end() || key->is_null()) c.error("\"rowKey\" is missing; the token names no row");
    requireText(token, "column", c, "the token reads no cell");
    checkOperator(token, c);
    checkTarget(token, c);
}

void checkRowSetToken(const Value& token, const Context& c) {
    checkRowSetName(token, c);
    auto test = token.find("test");
    std::string t = test == token.end() ? "" : toText(*test);
    // A missing test leaves t empty, which is in no set, so it is reported here as "nothing".
    if (!kTests.count(t)) c.error("\"test\" should be count, sum, max or distinct, found " + (test == token.end() ? std::string("nothing") : describe(*test)));
    // count needs no column. An unknown test is left out as well, since it has already been
    // reported and its need for a column cannot be told.
    if (t != "count" && kTests.count(t)) requireText(token, "column", c, "the aggregate reads no column");
    checkOperator(token, c);
    checkTarget(token, c);
    auto where = token.find("where");
    if (where == token.end()) return;
    if (!where->is_array()) {
        c.error("\"where\" should be a list of filters, found " + describe(*where));
        return;
    }
    for (const Value& w : *where) {
        if (!w.is_object() || !w.contains("column") || !w.contains("value") || !kRowSetFilters.count(w.value("operator", ""))) {
            c.error("a \"where\" filter needs \"column\", \"value\" and an operator among = != > >= < <= in notIn");
        }
    }
}

// Call this only for a token that parserRejects let through: it reads "type" without first
// checking that it is there.
void checkToken(const Value& token, const Context& c) {
    std::string type = toText(token["type"]);
    if (type == "cell") {
        checkCell(token, c);
    } else if (type == "rowSet") {
        checkRowSetToken(token, c);
    } else if (type == "row") {
        // The amount may be left out; only one that is present and no number is an error.
        if (token.contains("amount") && !token["amount"].is_number()) c.error("\"amount\" should be a number, found " + describe(token["amount"]));
    } else if (type == "method") {
        if (requireText(token, "method", c, "the token calls nothing")) {
            // A method token draws this warning whatever method it names.
            c.warning("the method \"" + toText(token["method"]) + "\" does not exist in the expression language; it counts as 0");
        }
        checkOperator(token, c);
    }
}

// What the game's parser makes of one token: the log line it writes when it skips the token.
std::optional<std::string> parserRejects(const Value& element) {
    // The token is parsed in a list of its own, so the number of tokens that come out tells
    // whether it was kept, and the captured log lines belong to it and not to a neighbour.
    std::vector<std::string> logged;
    auto handle = Debug::logMessageReceived().add(
        [&](const std::string& message, const std::string&, LogType) { logged.push_back(message); });
    Value list = Value::array();
    list.push_back(element);
    ZorvaneMLPtr ml = ZorvaneML::Make(list);
    // The listener writes into the local vector by reference, so it has to be removed before this
    // function returns.
    Debug::logMessageReceived().remove(handle);
    const auto* tokens = ml ? ml->tokens() : nullptr;
    // The token count decides, not the log: a token that is kept passes even if the parser logged
    // something about it.
    if (tokens && tokens->size() == 1) return std::nullopt;
    return logged.empty() ? std::string("the token was dropped") : logged.front();
}

}  // namespace

void checkExpression(const Value& cell, ExpressionUse use, const Place& place, const Value& data, Report& report) {
    Value tokens = cell;
    if (cell.is_string()) {
        const std::string& text = cell.get_ref<const std::string&>();
        // An empty text is read as an empty list, so it passes without a message; any other text
        // has to parse.
        auto parsed = json::parseOutside<Value>(text.empty() ? std::string_view("[]") : std::string_view(text));
        tokens = parsed ? std::move(*parsed) : Value();
        if (!parsed) {
            report.error(place, "the expression text is not valid JSON, so the game reads it as an empty expression");
            return;
        }
    }
    // Applies to both forms of the cell, so a text holding a map, such as "{}", is refused here
    // although it is valid JSON.
    if (!tokens.is_array()) {
        report.error(place, "the expression is " + describe(tokens) + ", not a list of tokens, so the game reads it as empty");
        return;
    }
    for (size_t i = 0; i < tokens.size(); ++i) {
        // Tokens are numbered from 1 in messages: tokens[0] is reported as "token 1: ".
        Context c{use, place, data, report, "token " + std::to_string(i + 1) + ": "};
        // Asked before the token's own checks, so a skipped token gives one message with the
        // parser's reason and no follow-up errors about its members.
        if (auto rejected = parserRejects(tokens[i])) {
            c.error("the expression parser skips it (" + *rejected + "); a token is a map whose \"type\" is cell, rowSet, row or method");
            continue;
        }
        checkToken(tokens[i], c);
    }
}

}  // namespace vantrel::datacheck
