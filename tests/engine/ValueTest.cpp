#include <gtest/gtest.h>

#include "engine/scene/Value.h"

using namespace vantrel;

TEST(Value, ConversionsToNumbersAndBooleans) {
    struct Case {
        Value in;
        int32_t asInt;
        double asDouble;
        bool asBool;
    };
    const Case cases[] = {
        {Value(7), 7, 7.0, true},        {Value(2.5), 2, 2.5, true},      {Value(3.5), 4, 3.5, true},
        {Value(-2.5), -2, -2.5, true},   {Value(true), 1, 1.0, true},     {Value(false), 0, 0.0, false},
        {Value("42"), 42, 42.0, false},  {Value(0), 0, 0.0, false},       {Value(" -8 "), -8, -8.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.dump());
        EXPECT_EQ(toInt32(c.in), c.asInt);
        EXPECT_DOUBLE_EQ(toDouble(c.in), c.asDouble);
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
    EXPECT_THROW(toInt32(Value("2.5")), ValueConversionError);
    EXPECT_THROW(toInt32(Value("abc")), ValueConversionError);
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
    EXPECT_EQ(fromFloat(0.1f).dump(), "0.1");
    EXPECT_EQ(convert<float>(fromFloat(0.1f)), 0.1f);
}
