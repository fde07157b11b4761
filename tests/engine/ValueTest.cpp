/*
 * Checks how a Value turns into numbers, booleans and text, which inputs throw instead, and how
 * JSON from outside is parsed under a depth limit. The conversions run on tables or single values;
 * the parsing checks build deeply nested text with a helper and look at both the result and the
 * error text.
 */
#include <gtest/gtest.h>

#include "engine/base/Value.h"

using namespace vantrel;

TEST(Value, ConversionsToNumbersAndBooleans) {
    struct Case {
        Value in;
        int32_t asInt;
        double asDouble;
        bool asBool;
    };
    // Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    const Case cases[] = {
        {Value(7), 7, 7.0, true},        {Value(2.5), 2, 2.5, true},      {Value(3.5), 4, 3.5, true},
        {Value(-2.5), -2, -2.5, true},   {Value(true), 1, 1.0, true},     {Value(false), 0, 0.0, false},
        {Value("42"), 42, 42.0, false},  {Value(0), 0, 0.0, false},       {Value(" -8 "), -8, -8.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.dump());
        EXPECT_EQ(toInt32(c.in), c.asInt);
        EXPECT_DOUBLE_EQ(toDouble(c.in), c.asDouble);
        // For text rows asBool is just a filler. Text becomes a boolean by its word, in any letter
        // case, which is checked after the loop.
        if (!c.in.is_string()) {
            EXPECT_EQ(toBool(c.in), c.asBool);
        }
    }
    EXPECT_TRUE(toBool(Value("TRUE")));
    EXPECT_FALSE(toBool(Value("fAlSe")));
    EXPECT_DOUBLE_EQ(toDouble(Value("1.25")), 1.25);
}

TEST(Value, FailedConversionsThrow) {
    EXPECT_THROW(toInt32(Value()), ValueConversionError);
    EXPECT_THROW(toBool(Value()), ValueConversionError);
    EXPECT_THROW(toDouble(Value()), ValueConversionError);
    // Text must hold a whole number to become an integer; the number 2.5 is rounded, the text
    // "2.5" is refused.
    EXPECT_THROW(toInt32(Value("2.5")), ValueConversionError);
    EXPECT_THROW(toInt32(Value("abc")), ValueConversionError);
    // 2^40 does not fit in 32 bits. Cutting it down would silently give 0, so it has to throw.
    EXPECT_THROW(toInt32(Value(int64_t{1} << 40)), ValueConversionError);
    EXPECT_THROW(toBool(Value("yes")), ValueConversionError);
    EXPECT_THROW(toInt32(Value::array()), ValueConversionError);
}

TEST(Value, TextFormAndShortFloats) {
    EXPECT_EQ(toText(Value(-12)), "-12");
    EXPECT_EQ(toText(Value(true)), "True");
    EXPECT_EQ(toText(Value(false)), "False");
    EXPECT_EQ(toText(Value("as is")), "as is");
    EXPECT_EQ(toText(Value(2.5)), "2.5");
    // Widening 0.1f to double directly would print as 0.10000000149011612. fromFloat keeps the
    // short form, and converting back still gives the same float.
    EXPECT_EQ(fromFloat(0.1f).dump(), "0.1");
    EXPECT_EQ(convert<float>(fromFloat(0.1f)), 0.1f);
}

#include "engine/base/JsonDepth.h"

namespace {
// Wraps inner in depth pairs of brackets: nested(2) gives "[[1]]".
std::string nested(int depth, const std::string& inner = "1") {
    return std::string(static_cast<size_t>(depth), '[') + inner + std::string(static_cast<size_t>(depth), ']');
}
}  // namespace

TEST(Value, OutsideJsonDeeperThanTheLimitIsRefusedWithItsReason) {
    // The limit itself is still accepted; one level more is the first to be refused.
    EXPECT_TRUE(json::parseOutside(nested(json::kMaxDepth)).has_value());
    std::string error;
    EXPECT_FALSE(json::parseOutside(nested(json::kMaxDepth + 1), &error).has_value());
    EXPECT_EQ(error, json::tooDeepMessage());
    // 50,000 levels (100 KB): refused before anything is built, so nothing recurses on it.
    EXPECT_FALSE(json::parseOutside(nested(50000)).has_value());
    EXPECT_FALSE(json::parseOutside("{\"a\":" + nested(50000) + "}").has_value());

    // Brackets inside strings, escaped quotes included, are text, not nesting.
    std::string inString = "\"\\\"" + std::string(500, '[') + "\"";
    // If the escaped quote were taken for the end of the string, the 500 brackets after it would
    // count as nesting. The size of 501 is that quote plus the brackets.
    auto text = json::parseOutside("[" + inString + "]");
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ((*text)[0].get<std::string>().size(), 501u);

    // Other failures keep the parser's own message.
    EXPECT_FALSE(json::parseOutside("{\"a\":", &error).has_value());
    EXPECT_NE(error.find("parse"), std::string::npos) << error;
    // Too large for a double (about 1.8e308), so it is an error and does not become infinity.
    EXPECT_FALSE(json::parseOutside("1e999", &error).has_value());
}

TEST(Value, StampTextsAreFormedAsTheServerFormsThem) {
    // The same cases as the server's stamp test: both sides form a stamp's text one way.
    EXPECT_EQ(toText(Value(1798108000)), "1798108000");
    // A whole number held as a double loses its ".0", so it has the same text as the integer
    // above.
    EXPECT_EQ(toText(Value(1798108000.0)), "1798108000");
    EXPECT_EQ(toText(Value(1.5)), "1.5");
    EXPECT_EQ(toText(Value(true)), "True");
    EXPECT_EQ(toText(Value(false)), "False");
    EXPECT_EQ(toText(Value(-7)), "-7");
}
