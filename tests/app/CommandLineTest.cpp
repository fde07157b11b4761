// The game's command line: what it takes, and what it refuses (the usage code 2 with one line
// that names the argument).

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "online/Url.h"

using namespace vantrel;

namespace {

// The outcome of one parse: an empty code means the program should go on, a value is its exit
// code.
struct Parsed {
    std::optional<int> code;
    std::string err;
    AppOptions options;
};

// Puts a program name in front, as argv[0], and catches std::cerr in a string while the parser
// runs. The vector is filled before the pointers are taken, because inserting later could move the
// strings.
Parsed parse(std::vector<std::string> args) {
    args.insert(args.begin(), "vantrel");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    Parsed p;
    std::ostringstream err;
    std::streambuf* old = std::cerr.rdbuf(err.rdbuf());
    p.code = parseCommandLine(static_cast<int>(argv.size()), argv.data(), p.options);
    // Restored before the local stream ends, so that later output does not go to a destroyed
    // buffer.
    std::cerr.rdbuf(old);
    p.err = err.str();
    return p;
}

}  // namespace

TEST(CommandLine, EveryBadArgumentExitsTwoWithOneLineNamingIt) {
    struct Case {
        std::vector<std::string> args;
        std::string named;  // what the line must mention
    };
    // Besides malformed values, this covers an option whose value is missing, and --dump-every,
    // which is refused here when given alone even with a plain number.
    const Case cases[] = {
        {{"--ads", "bogus"}, "--ads"},
        {{"--bogus"}, "--bogus"},
        {{"--size", "0x0"}, "--size"},
        {{"--size", "540x960x2"}, "--size"},
        {{"--size", "wide"}, "--size"},
        {{"--size", ""}, "--size"},
        {{"--seconds", "-1"}, "--seconds"},
        {{"--seconds", "soon"}, "--seconds"},
        {{"--at", "-3"}, "--at"},
        {{"--dump-every", "1"}, "--dump-every"},
        {{"--endpoint", ""}, "--endpoint"},
        {{"--endpoint", "wss://N::1]:443/prod/"}, "--endpoint"},
        {{"--endpoint", "ws://[nothost]:80/"}, "--endpoint"},
        {{"--endpoint", "ws://a b/"}, "--endpoint"},
        {{"--endpoint", "https://example.com/prod/"}, "--endpoint"},
        {{"--endpoint", "example.com"}, "--endpoint"},
        {{"--endpoint"}, "--endpoint"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (auto& a : c.args) shown += "[" + a + "]";
        SCOPED_TRACE(shown);
        Parsed p = parse(c.args);
        // Stops the test here when the parser accepted the argument, since reading an empty
        // optional below would be undefined.
        ASSERT_TRUE(p.code.has_value());
        EXPECT_EQ(*p.code, 2);
        EXPECT_NE(p.err.find(c.named), std::string::npos) << p.err;
        ASSERT_FALSE(p.err.empty());
        // The first line break must also be the last character, which means exactly one finished
        // line. The text is known to be non-empty here, so size() - 1 cannot wrap around.
        EXPECT_EQ(p.err.find('\n'), p.err.size() - 1) << "one line: " << p.err;
    }
}

TEST(CommandLine, GoodArgumentsAreTakenAsGiven) {
    Parsed p = parse({"--headless", "--seconds", "3", "--size", "1920x1080", "--ads", "none", "--endpoint",
                      "wss://[::1]:8443/prod/", "--skip-tutorial"});
    EXPECT_FALSE(p.code.has_value()) << p.err;
    EXPECT_TRUE(p.err.empty());
    EXPECT_TRUE(p.options.headless);
    EXPECT_EQ(p.options.seconds, 3.0);
    EXPECT_EQ(p.options.size, glm::ivec2(1920, 1080));
    EXPECT_EQ(p.options.ads, "none");
    EXPECT_EQ(p.options.endpoint, "wss://[::1]:8443/prod/");
    EXPECT_TRUE(p.options.skipTutorial);
}

TEST(CommandLine, AddressesTakeHostNamesAndBracketedV6LiteralsOnly) {
    // Port and path may be left out, and an underscore in a host name is accepted.
    for (const char* good : {"ws://127.0.0.1:9/prod/", "wss://game.example.com/prod/", "ws://[::1]:80/", "ws://host_1"})
        EXPECT_TRUE(Url::parse(good)) << good;
    // Refused are IPv6 literals with a missing bracket or a non-hexadecimal digit, ports that are
    // not numbers or exceed 65535, user names before the host, and stray brackets or quotes.
    for (const char* bad : {"wss://N::1]:443/prod/", "ws://::1/", "ws://[::1/", "ws://[g::1]/", "ws://ho[st/",
                            "ws://host:port/", "ws://host:70000/", "ws://us@host/", "ws://ho\"st/"})
        EXPECT_FALSE(Url::parse(bad)) << bad;
}
