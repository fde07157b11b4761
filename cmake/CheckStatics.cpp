// check_statics <source folder>
// Finds every piece of mutable static state under the folder and fails unless its owner has a
// reset registered with ResetRegistry::add("<owner>", ...), so that Engine::reset() clears it.
//
// Read from each .h/.cpp with comments, strings and preprocessor lines removed, tracking which
// braces open a namespace, a class or something else (a function body, an initialiser):
//   - a class member declared `static` (not const/constexpr, not a function): owner = the
//     outermost class around it;
//   - a variable at namespace scope (`static`, in an unnamed namespace or plain) that is not
//     const/constexpr: owner = the class named in `Owner::name` when it defines a member,
//     else the file's name without its extension;
//   - a `static` variable inside a function body: owner = the class of `Owner::function`, the
//     class whose body holds the function, else the file's name.
// Fails when it reads no file or finds no state at all (a wrong folder), when an owner has no
// registration, and when a registration names no owner of state (a stale or misspelt name).
// It cannot see: state behind a pointer or a singleton object that is itself not static, a
// variable whose type is a const-qualified handle to mutable data (`const T*` counts as const),
// objects created with `new` and kept only by something already registered, or whether a
// registered reset really clears everything its owner keeps.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Token {
    std::string text;
    int line = 0;
};

bool isIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Splits the source into identifiers, numbers and punctuation; comments, preprocessor lines,
// a string or character literal is one token (a raw string becomes "\"\"").
std::vector<Token> tokenize(const std::string& s) {
    std::vector<Token> out;
    int line = 1;
    bool lineStart = true;
    for (size_t i = 0; i < s.size();) {
        char c = s[i];
        if (c == '\n') {
            ++line;
            lineStart = true;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (lineStart && c == '#') {  // preprocessor line, with its continuations
            while (i < s.size() && s[i] != '\n') {
                if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == '\n') {
                    ++line;
                    i += 2;
                    continue;
                }
                ++i;
            }
            continue;
        }
        lineStart = false;
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            while (i < s.size() && s[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            size_t end = s.find("*/", i + 2);
            if (end == std::string::npos) end = s.size();
            line += static_cast<int>(std::count(s.begin() + i, s.begin() + std::min(end, s.size()), '\n'));
            i = end + 2;
            continue;
        }
        if (c == 'R' && i + 1 < s.size() && s[i + 1] == '"') {  // raw string R"delim( ... )delim"
            size_t open = s.find('(', i + 2);
            std::string delim = ")" + s.substr(i + 2, open - i - 2) + "\"";
            size_t end = s.find(delim, open);
            if (end == std::string::npos) end = s.size();
            line += static_cast<int>(std::count(s.begin() + i, s.begin() + std::min(end, s.size()), '\n'));
            i = end + delim.size();
            out.push_back({"\"\"", line});
            continue;
        }
        if (c == '"' || c == '\'') {
            size_t j = i + 1;
            while (j < s.size() && s[j] != c) {
                if (s[j] == '\\') ++j;
                ++j;
            }
            out.push_back({s.substr(i, j + 1 - i), line});
            i = j + 1;
            continue;
        }
        if (isIdentStart(c)) {
            size_t j = i;
            while (j < s.size() && isIdent(s[j])) ++j;
            out.push_back({s.substr(i, j - i), line});
            i = j;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            size_t j = i;
            while (j < s.size() && (isIdent(s[j]) || s[j] == '.' || s[j] == '\'')) ++j;
            out.push_back({s.substr(i, j - i), line});
            i = j;
            continue;
        }
        if (c == ':' && i + 1 < s.size() && s[i + 1] == ':') {
            out.push_back({"::", line});
            i += 2;
            continue;
        }
        out.push_back({std::string(1, c), line});
        ++i;
    }
    return out;
}

enum class Scope { Namespace, Class, Function, Other };

struct Frame {
    Scope kind;
    std::string className;  // for Class: its name; for Function: the class it belongs to
};

struct Found {
    std::string owner;
    std::string name;
    std::string where;
};

bool isKeyword(const std::string& t) {
    static const std::set<std::string> kw = {"const", "constexpr", "static", "inline", "volatile", "mutable",
                                             "thread_local", "unsigned", "signed", "long", "short", "int",
                                             "char", "bool", "float", "double", "void", "auto", "struct",
                                             "class", "typename", "extern", "constinit", "operator"};
    return kw.count(t) > 0;
}

// The tokens of a declaration before its initialiser, with template arguments removed, so that
// the parentheses of `std::function<void()>` do not read as a function's.
std::vector<std::string> declarator(const std::vector<Token>& stmt) {
    std::vector<std::string> out;
    int angle = 0;
    for (const Token& t : stmt) {
        if (angle == 0 && (t.text == "=" || t.text == "{")) break;
        if (t.text == "<") {
            ++angle;
            continue;
        }
        if (t.text == ">" && angle > 0) {
            --angle;
            continue;
        }
        if (angle == 0) out.push_back(t.text);
    }
    return out;
}

bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// The declared variable's name (the last identifier before an array bound), or "" when the
// statement is not a variable: a function, a type, a using, an operator.
std::string variableName(const std::vector<std::string>& d) {
    static const std::set<std::string> notVariables = {"using",  "typedef", "template", "friend", "static_assert",
                                                       "namespace", "enum", "return", "operator", "asm",
                                                       "concept", "requires", "goto", "break", "continue",
                                                       "case", "default", "delete", "new", "throw"};
    if (d.empty()) return "";
    for (const std::string& t : d)
        if (notVariables.count(t)) return "";
    // A pointer to a function: `void (*name)()`.
    for (size_t i = 0; i + 3 < d.size(); ++i)
        if (d[i] == "(" && d[i + 1] == "*" && isIdentStart(d[i + 2][0]) && d[i + 3] == ")")
            return has(d, "const") || has(d, "constexpr") ? "" : d[i + 2];
    if (has(d, "(") || has(d, ")")) return "";  // a function (or a most vexing parse, missed)
    if (has(d, "const") || has(d, "constexpr")) return "";
    std::string name;
    for (const std::string& t : d) {
        if (t == "[") break;
        if (isIdentStart(t[0]) && !isKeyword(t)) name = t;
    }
    // A lone identifier ("x;") or a forward declaration ("class X;") is not a definition.
    size_t idents = 0;
    for (const std::string& t : d)
        if (isIdentStart(t[0]) && t != "static" && t != "inline" && t != "extern") ++idents;
    if (idents < 2 || d.front() == "class" || d.front() == "struct" || d.front() == "union") return "";
    if (d.front() == "extern") return "";  // a declaration; its definition is found where it lives
    return name;
}

// The class that qualifies a definition's name: "Owner" in `Type Owner::name = ...` or in
// `void Owner::f() {`; "" for a plain name (`std::string name` names no owner: the qualifier
// must stand right before the name itself).
std::string qualifier(const std::vector<std::string>& d, bool function) {
    size_t name = d.size();
    if (function) {
        auto paren = std::find(d.begin(), d.end(), "(");
        if (paren == d.begin()) return "";
        name = static_cast<size_t>(paren - d.begin()) - 1;
    } else {
        for (size_t i = 0; i < d.size() && d[i] != "["; ++i)
            if (isIdentStart(d[i][0]) && !isKeyword(d[i])) name = i;
    }
    if (name >= d.size()) return "";
    if (name >= 1 && d[name - 1] == "~") --name;  // a destructor
    if (name >= 2 && d[name - 1] == "::" && isIdentStart(d[name - 2][0])) return d[name - 2];
    return "";
}

class Scanner {
public:
    std::vector<Found> found;
    std::vector<Found> kept;  // marked "kept across resets: <why>"
    std::vector<std::pair<std::string, int>> registrations;  // of the last file scanned

    void scan(const std::string& file, const std::string& stem, const std::string& text) {
        lines.clear();
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        const std::vector<Token> toks = tokenize(text);
        registrations.clear();
        // ResetRegistry::add("name", ...) outside comments.
        for (size_t i = 0; i + 4 < toks.size(); ++i)
            if (toks[i].text == "ResetRegistry" && toks[i + 1].text == "::" && toks[i + 2].text == "add" &&
                toks[i + 3].text == "(" && toks[i + 4].text.size() > 2 && toks[i + 4].text[0] == '"')
                registrations.emplace_back(toks[i + 4].text.substr(1, toks[i + 4].text.size() - 2), toks[i].line);
        std::vector<Frame> scopes{{Scope::Namespace, ""}};
        std::vector<Token> stmt;
        int paren = 0;
        std::string classOfFunction;  // the class of the function whose body is open
        for (size_t i = 0; i < toks.size(); ++i) {
            const Token& t = toks[i];
            Scope here = scopes.back().kind;
            if (t.text == "(" || t.text == "[") ++paren;
            if (t.text == ")" || t.text == "]") paren = std::max(0, paren - 1);
            if (paren > 0 && t.text != "(" && t.text != "[") {
                // Braces inside parentheses are lambdas or initialisers: not scopes we read.
                if (t.text == "{") scopes.push_back({Scope::Other, ""});
                else if (t.text == "}" && scopes.size() > 1) scopes.pop_back();
                stmt.push_back(t);
                continue;
            }
            if (t.text == ";") {
                consider(file, stem, scopes, stmt, here);
                stmt.clear();
                continue;
            }
            if (t.text == ":" && here == Scope::Class && stmt.size() == 1 &&
                (stmt[0].text == "public" || stmt[0].text == "private" || stmt[0].text == "protected")) {
                stmt.clear();
                continue;
            }
            if (t.text == "{") {
                scopes.push_back(open(file, stem, scopes, stmt, here));
                stmt.clear();
                continue;
            }
            if (t.text == "}") {
                if (scopes.size() > 1) scopes.pop_back();
                stmt.clear();
                continue;
            }
            stmt.push_back(t);
        }
    }

private:
    static std::string outerClass(const std::vector<Frame>& scopes) {
        for (const Frame& f : scopes)
            if (f.kind == Scope::Class || (f.kind == Scope::Function && !f.className.empty())) return f.className;
        return "";
    }

    std::vector<std::string> lines;

    // A declaration may say why it outlives a reset (a once-only initialisation, a per-thread
    // flag) with "kept across resets: <why>" in a comment on its line, or on the line above it
    // or above the run of `static` declarations it belongs to.
    bool markedKept(int line) const {
        static const std::regex mark(R"(kept across resets:\s*\S)");
        static const std::regex declaration(R"(^\s*(static|thread_local)\s)");
        int l = line - 1;
        if (l < 0 || l >= static_cast<int>(lines.size())) return false;
        if (std::regex_search(lines[l], mark)) return true;
        while (l > 0 && std::regex_search(lines[l - 1], declaration)) --l;
        return l > 0 && std::regex_search(lines[l - 1], mark);
    }

    void record(const std::string& owner, const std::string& name, const std::string& file, int line) {
        Found f{owner, name, file + ":" + std::to_string(line)};
        (markedKept(line) ? kept : found).push_back(f);
    }

    // A statement ended by ';' (or by '{' of a brace initialiser).
    void consider(const std::string& file, const std::string& stem, const std::vector<Frame>& scopes,
                  const std::vector<Token>& stmt, Scope here) {
        if (stmt.empty()) return;
        std::vector<Token> body = stmt;
        // Leading attributes: [[maybe_unused]]
        while (body.size() >= 2 && body[0].text == "[" && body[1].text == "[") {
            size_t j = 2;
            while (j + 1 < body.size() && !(body[j].text == "]" && body[j + 1].text == "]")) ++j;
            body.erase(body.begin(), body.begin() + std::min(body.size(), j + 2));
        }
        if (body.empty()) return;
        std::vector<std::string> d = declarator(body);
        int line = body.front().line;
        if (here == Scope::Class) {
            // A macro that writes members (`FIELDS(DECLARE)`): read as state, since what it
            // declares cannot be seen here.
            if (d.size() >= 4 && d[1] == "(" && d.back() == ")" && isupper(static_cast<unsigned char>(d[0][0])) &&
                std::all_of(d[0].begin(), d[0].end(), [](char c) { return std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '_'; })) {
                record(outerClass(scopes), d[0] + "(...)", file, line);
                return;
            }
            if (!has(d, "static")) return;
            std::string name = variableName(d);
            if (!name.empty()) record(outerClass(scopes), name, file, line);
        } else if (here == Scope::Namespace) {
            std::string name = variableName(d);
            if (name.empty()) return;
            std::string owner = qualifier(d, false);
            record(owner.empty() ? stem : owner, name, file, line);
        } else if (here == Scope::Function) {
            if (d.empty() || (d.front() != "static" && d.front() != "thread_local")) return;
            std::string name = variableName(d);
            if (name.empty()) return;
            std::string owner = outerClass(scopes);
            record(owner.empty() ? stem : owner, name, file, line);
        }
    }

    Frame open(const std::string& file, const std::string& stem, const std::vector<Frame>& scopes,
               const std::vector<Token>& stmt, Scope here) {
        std::vector<std::string> d;
        for (const Token& t : stmt) d.push_back(t.text);
        if (here == Scope::Function || here == Scope::Other) {
            // A local static with a brace initialiser: static Foo sX{...};
            if (here == Scope::Function && !d.empty() && d.front() == "static" && !has(declarator(stmt), "(")) {
                consider(file, stem, scopes, stmt, here);
            }
            return {Scope::Other, scopes.back().className};
        }
        if (has(d, "namespace") || (d.size() == 2 && d[0] == "extern")) return {Scope::Namespace, ""};
        // Drop a leading template parameter list.
        size_t start = 0;
        if (!d.empty() && d[0] == "template") {
            int angle = 0;
            for (start = 1; start < d.size(); ++start) {
                if (d[start] == "<") ++angle;
                if (d[start] == ">" && --angle == 0) {
                    ++start;
                    break;
                }
            }
        }
        std::vector<std::string> head(d.begin() + std::min(start, d.size()), d.end());
        if (has(head, "enum")) return {Scope::Other, ""};
        if (!head.empty() && (head[0] == "class" || head[0] == "struct" || head[0] == "union") && !has(head, "(") &&
            !has(head, "=")) {
            std::string name;
            for (size_t i = 1; i < head.size(); ++i) {
                if (head[i] == ":" || head[i] == "final") break;
                if (head[i] == "[") {  // attributes
                    while (i < head.size() && head[i] != "]") ++i;
                    continue;
                }
                if (isIdentStart(head[i][0]) && head[i] != "alignas") name = head[i];
            }
            return {Scope::Class, name};
        }
        std::vector<std::string> decl = declarator(stmt);
        if (has(decl, "(") || has(head, ")")) {
            // A function body. Its class: Owner in `Owner::f(`, or the class around it.
            std::string owner = qualifier(decl, true);
            if (owner.empty()) owner = outerClass(scopes);
            return {Scope::Function, owner};
        }
        // A brace initialiser of a variable: `T name{...};` or `T name = {...};`
        if (!stmt.empty()) {
            std::vector<Token> upTo = stmt;
            consider(file, stem, scopes, upTo, here);
        }
        return {Scope::Other, ""};
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: check_statics <source folder>\n";
        return 2;
    }
    fs::path root = argv[1];
    if (!fs::is_directory(root)) {
        std::cout << "no source folder at " << root.string() << "\n";
        return 1;
    }
    Scanner scanner;
    std::map<std::string, std::string> registered;  // name -> where
    size_t read = 0;
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && (entry.path().extension() == ".h" || entry.path().extension() == ".cpp"))
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        std::string text = buffer.str();
        std::string rel = fs::relative(path, root).generic_string();
        ++read;
        scanner.scan(rel, path.stem().string(), text);
        for (const auto& [name, line] : scanner.registrations) registered.emplace(name, rel + ":" + std::to_string(line));
    }
    if (read == 0) {
        std::cout << "read no source file under " << root.string() << "\n";
        return 1;
    }
    // The registry keeps its own list; it is what resets the rest.
    std::map<std::string, std::vector<const Found*>> byOwner;
    for (const Found& f : scanner.found)
        if (f.owner != "ResetRegistry") byOwner[f.owner].push_back(&f);
    if (byOwner.empty()) {
        std::cout << "found no static state in " << read << " files under " << root.string()
                  << ": the scan reads nothing it should\n";
        return 1;
    }
    int bad = 0;
    for (const auto& [owner, items] : byOwner) {
        if (registered.count(owner)) continue;
        std::string names;
        for (const Found* f : items) names += (names.empty() ? "" : ", ") + f->name + " (" + f->where + ")";
        std::cout << owner << " keeps static state with no ResetRegistry::add(\"" << owner << "\", ...): " << names
                  << "\n";
        ++bad;
    }
    for (const auto& [name, where] : registered) {
        if (byOwner.count(name)) continue;
        std::cout << where << ": ResetRegistry::add(\"" << name
                  << "\", ...) names nothing that keeps static state (a class or a file's name)\n";
        ++bad;
    }
    if (bad) {
        std::cout << bad << " unregistered or unknown owner(s) of static state\n";
        return 1;
    }
    std::cout << byOwner.size() << " owners of static state (" << scanner.found.size() << " statics in " << read
              << " files), each with a registered reset; " << scanner.kept.size() << " marked kept across resets\n";
    return 0;
}
