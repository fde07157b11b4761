// --language: a code the game knows runs the game in it; anything else stops at once with one
// line naming it.

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "app/App.h"

using namespace vantrel;

namespace {
// Runs the real parser on the arguments and hands back its code, its options and what it wrote to
// std::cerr. The argv pointers lead into the strings of args, so args must not change once they
// are taken.
std::optional<int> parse(std::vector<std::string> args, AppOptions& out, std::string& err) {
    args.insert(args.begin(), "vantrel");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    std::stringstream captured;
    std::streambuf* old = std::cerr.rdbuf(captured.rdbuf());
    auto code = parseCommandLine(static_cast<int>(argv.size()), argv.data(), out);
    // The old buffer goes back before the local stream is destroyed, or std::cerr would keep a
    // dangling one.
    std::cerr.rdbuf(old);
    err = captured.str();
    return code;
}
}  // namespace

TEST(CommandLineLanguage, KnownCodesRunAndOthersExitTwoNamingTheValue) {
    for (const char* code : {"de", "ja", "zh-TW", "pt-BR"}) {
        AppOptions o;
        std::string err;
        // An empty code means the game should go on and run.
        EXPECT_EQ(parse({"--language", code}, o, err), std::nullopt) << code;
        EXPECT_EQ(o.language, code);
    }
    for (const char* code : {"xx", "klingon"}) {
        AppOptions o;
        std::string err;
        EXPECT_EQ(parse({"--language", code}, o, err), 2) << code;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(code), std::string::npos) << err;
    }
}
