// The gateway address parser: what it takes apart, what it refuses, and that the text form of
// every address it takes reads back as the same address.

#include <gtest/gtest.h>

#include "online/Url.h"

using namespace vantrel;

TEST(Url, PartsRefusalsAndTextThatReadsBack) {
    struct Case {
        const char* text;
        const char* parts;  // "scheme host port target", or "" for refused
    };
    const Case cases[] = {
        {"ws://127.0.0.1:8787/prod/", "ws 127.0.0.1 8787 /prod/"},
        {"WSS://games.example.com/prod/?a=1", "wss games.example.com 443 /prod/?a=1"},
        {"ws://[::1]:9000", "ws ::1 9000 /"},
        {"ws://host?x", "ws host 80 /?x"},
        {"ws://user@host/", ""},
        {"ws://host:0/", ""},
        {"ws://host:99999/", ""},
        {"ws://:80/", ""},
        // A bracket inside a host: its text form would read back as another address.
        {"w://]:ws://x", ""},
        {"ws://a]b:1/", ""},
        {"no scheme", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto url = Url::parse(c.text);
        if (std::string(c.parts).empty()) {
            EXPECT_FALSE(url);
            continue;
        }
        ASSERT_TRUE(url);
        EXPECT_EQ(url->scheme + " " + url->host + " " + url->port + " " + url->target, c.parts);
        auto again = Url::parse(url->text());
        ASSERT_TRUE(again) << url->text();
        EXPECT_EQ(again->text(), url->text());
    }
}
