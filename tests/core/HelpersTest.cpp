// Amount and duration texts, digests and encodings, colours, and the word helpers.
#include <array>
#include <cfloat>
#include <chrono>
#include <numeric>
#include <stdexcept>

#include <gtest/gtest.h>

#include "core/Config.h"
#include "core/Helpers.h"
#include "support/TestSupport.h"

namespace vantrel {
namespace {

using namespace Helpers;

// ---- Amounts ------------------------------------------------------------------------------

struct AmountCase {
    // The amount given to SigFigs().
    float value;
    const char* text;
    // The padded form fills up to three figures with zeros: 7 gives 7.00, 70 gives 70.0 and 700
    // stays as it is.
    const char* padded;
};

TEST(HelpersSigFigs, ShowsAmountsWithSuffixes) {
    // The value is rounded to a whole number before its magnitude is chosen, and cut to three
    // figures after that. So 999.5 becomes 1000 and then 1K, while 999500 is already counted in
    // thousands, rounds from 999.5 to 1000 and stays 1000K.
    const AmountCase cases[] = {
        {0, "0", "0.00"},
        {7, "7", "7.00"},
        {70, "70", "70.0"},
        {700, "700", "700"},
        {999, "999", "999"},
        {1000, "1K", "1.00K"},
        {1200, "1.2K", "1.20K"},
        {1234, "1.23K", "1.23K"},
        {1235, "1.24K", "1.24K"},
        {12000, "12K", "12.0K"},
        {12345, "12.3K", "12.3K"},
        {120000, "120K", "120K"},
        {123456, "123K", "123K"},
        {1999999, "2M", "2.00M"},
        // Rounding to a whole number is half to even.
        {2.5f, "2", "2.00"},
        {3.5f, "4", "4.00"},
        {999.5f, "1K", "1.00K"},
        {0.4f, "0", "0.00"},
        // Only the fourth digit rounds, and its carry stays in the same magnitude.
        {1234999, "1.23M", "1.23M"},
        {999500, "1000K", "1000K"},
        {999999, "1000K", "1000K"},
        {12349996, "12.3M", "12.3M"},
        // Large floats are written in their own shortest digits, never with an exponent.
        {1e18f, "1AA", "1.00AA"},
        {1e20f, "100AA", "100AA"},
        {4.56e33f, "4.56FF", "4.56FF"},
        {FLT_MAX, "340GG", "340GG"},
        {-1234, "-1.23K", "-1.23K"},
        {-0.4f, "0", "0.00"},
    };
    for (const auto& c : cases) {
        SigFigNumber n = SigFigs(c.value);
        EXPECT_EQ(n.ToString(), c.text) << c.value;
        EXPECT_EQ(n.ToStringPadded(), c.padded) << c.value;
    }
}

TEST(HelpersSigFigs, KeepsSignificanceAndPowerApart) {
    // The power is the exponent of ten that the suffix stands for, so the pair means 1000 * 10^3.
    // The carry does not turn it into 1 * 10^6.
    EXPECT_EQ(SigFigs(999999), (SigFigNumber{1000, 3}));
    EXPECT_EQ(SigFigs(12345), (SigFigNumber{12.3f, 3}));
    EXPECT_EQ(SigFigs(999), (SigFigNumber{999, 0}));
    // FLT_MAX is about 3.4 * 10^38, which is 340 * 10^36, so 36 is the highest power SigFigs()
    // reaches.
    EXPECT_EQ(SigFigs(FLT_MAX).power, 36);
}

TEST(HelpersSigFigs, PowerOutsideTheTableThrows) {
    // Powers go in steps of three: 39 is the first step above the highest one in use and -3 the
    // first below zero. Both text forms must refuse them rather than read outside the suffix
    // table.
    EXPECT_THROW((SigFigNumber{1, 39}.ToString()), std::out_of_range);
    EXPECT_THROW((SigFigNumber{1, -3}.ToStringPadded()), std::out_of_range);
}

// ---- Durations ----------------------------------------------------------------------------

TEST(HelpersTimeToHuman, ShowsTheLargestComponents) {
    struct Case {
        int32_t secs;
        // The greatest number of components to show; components that are zero are left out and do
        // not count.
        int32_t sigFigs;
        const char* text;
    };
    // 86460 seconds are one day, no hours and one minute, so the minute takes the second place.
    // Smaller parts are dropped, not rounded: 7199 with one component is 1H. The largest int32_t
    // is 24855 days plus 11647 seconds, hence 3H. Negative input reads as zero, and a limit of
    // zero gives an empty text.
    const Case cases[] = {
        {0, 2, "0S"},
        {-5, 2, "0S"},
        {59, 2, "59S"},
        {120, 2, "2M"},
        {3600, 2, "1H"},
        {3661, 2, "1H 1M"},
        {90061, 2, "1D 1H"},
        {86460, 2, "1D 1M"},
        {86400, 2, "1D"},
        {7199, 1, "1H"},
        {90061, 4, "1D 1H 1M 1S"},
        {2147483647, 2, "24855D 3H"},
        {61, 0, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(TimeToHuman(c.secs, c.sigFigs), c.text) << c.secs << " / " << c.sigFigs;
}

TEST(HelpersTimeToHuman, RepeatedRequestReturnsTheRememberedText) {
    EXPECT_EQ(TimeToHuman(0, 2), "0S");
    EXPECT_EQ(TimeToHuman(0, 2), "0S");
    // The memory is a single entry in shared variables: the last seconds, the last limit and the
    // text made for them.
    EXPECT_EQ(sTTHLastTime, 0);
    EXPECT_EQ(sTTHLastSig, 2);

    // A planted memory shows that the same request builds nothing.
    sTTHLastTime = 125;
    sTTHLastSig = 2;
    sTTHLastRet = "remembered";
    // Built afresh, this would be 2M 5S, so the planted text proves that the memory answered.
    EXPECT_EQ(TimeToHuman(125, 2), "remembered");
    // A different limit alone has to miss the memory, and on the next line different seconds
    // alone. These misses also overwrite the planted text, so later tests cannot meet it.
    EXPECT_EQ(TimeToHuman(125, 1), "2M");
    EXPECT_EQ(TimeToHuman(126, 1), "2M");
    EXPECT_EQ(sTTHLastTime, 126);
    EXPECT_EQ(sTTHLastSig, 1);
    EXPECT_EQ(sTTHLastRet, "2M");
}

TEST(HelpersTimeToHuman, ConvertsOtherValuesToWholeSeconds) {
    EXPECT_EQ(TimeToHuman(Value("3661"), 2), "1H 1M");
    EXPECT_EQ(TimeToHuman(Value(59.5), 2), "1M");  // half to even: 60
    EXPECT_EQ(TimeToHuman(60.5, 2), "1M");         // half to even: 60
    EXPECT_EQ(TimeToHuman(int64_t{3600}, 2), "1H");
    EXPECT_THROW(TimeToHuman(Value("soon"), 2), ValueConversionError);
    // 1e12 is beyond the int32_t maximum of 2147483647 and must throw instead of wrapping.
    EXPECT_THROW(TimeToHuman(1e12, 2), ValueConversionError);
}

// ---- Clock, conversions, identity -----------------------------------------------------------

class HelpersClock : public test::EngineTest {};

TEST_F(HelpersClock, UnixSystemTimeFollowsTheEngineClock) {
    double wall = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    double t0 = UnixSystemTime();
    // The five seconds allow for the time between reading the two clocks and for a coarse starting
    // point.
    EXPECT_NEAR(t0, wall, 5.0);
    seconds(30);
    // Taking the difference of two readings removes the starting offset tolerated above.
    EXPECT_NEAR(UnixSystemTime() - t0, 30.0, 1.0);
}

TEST(HelpersConversions, ToInt32AndFirstLetter) {
    EXPECT_EQ(ToInt32(Value("42")), 42);
    // 2.5 to 2 together with 3.5 to 4 pins down half to even: rounding half up would give 3 for
    // the first, and cutting off would give 3 for the second.
    EXPECT_EQ(ToInt32(Value(2.5)), 2);
    EXPECT_EQ(ToInt32(Value(3.5)), 4);
    EXPECT_THROW(ToInt32(Value("x")), ValueConversionError);

    EXPECT_EQ(ToUpperFirstLetter("hello world"), "Hello world");
    EXPECT_EQ(ToUpperFirstLetter("Hello"), "Hello");
    EXPECT_EQ(ToUpperFirstLetter("1st"), "1st");
    // The letter takes two bytes in UTF-8 and only the second one changes, so the function has to
    // work on characters and not on single bytes.
    EXPECT_EQ(ToUpperFirstLetter("\xC3\xA9lan"), "\xC3\x89lan");  // élan -> Élan
    EXPECT_EQ(ToUpperFirstLetter(""), "");
}

TEST(HelpersConfig, VersionAndIdentity) {
    EXPECT_EQ(VersionString(), "1.0.7");
    EXPECT_EQ(Config::AppName, "Vantrel");
    EXPECT_EQ(Config::AppBundleId, VANTREL_BUNDLE_ID);
    // An assertion that stops the test, because back() on an empty view is undefined.
    ASSERT_FALSE(Config::AppBundlePrefix.empty());
    EXPECT_EQ(Config::AppBundlePrefix.back(), '.');
    // Prefix and short id must join to the exact bundle id, with the dot kept in the prefix.
    EXPECT_EQ(std::string(Config::AppBundlePrefix) + std::string(Config::GameShortId()), Config::AppBundleId);
    EXPECT_EQ(Config::GameShortId().find('.'), std::string_view::npos);
}

// ---- Colours ------------------------------------------------------------------------------

TEST(HelpersStringToColor, ReadsHexAndDecimalForms) {
    const Color orange{1.0f, 128 / 255.0f, 0.0f, 1.0f};
    // The hash sign is optional, the case of hex digits does not matter and blanks around decimal
    // parts are skipped. The fourth decimal part is ignored: with 9 given, alpha is still 1.
    for (const char* text : {"#FF8000", "ff8000", "255,128,0", " 255, 128 ,0,9"}) EXPECT_EQ(StringToColor(text), orange) << text;
    // Eight hex digits carry alpha in the last pair, and 80 in hex is 128.
    EXPECT_EQ(StringToColor("FF800080"), (Color{1.0f, 128 / 255.0f, 0.0f, 128 / 255.0f}));
    EXPECT_EQ(StringToColor("#00FF00"), (Color{0, 1, 0, 1}));
    EXPECT_EQ(StringToColor("00FF0080"), (Color{0, 1, 0, 128 / 255.0f}));
}

TEST(HelpersStringToColor, RejectsTextThatIsNoColour) {
    // These have the right shape but a bad part, which is a conversion error. The sign and the
    // blank inside a hex pair matter because a lenient number parser would accept them.
    for (const char* text : {"#GG0000", "FF80+0", "#FF80 0", "1,x,3", "12,,4"})
        EXPECT_THROW(StringToColor(text), ValueConversionError) << text;
    // These have the wrong shape: too few decimal parts, or a length that is neither six nor eight
    // hex digits.
    for (const char* text : {"", "12,34", "#12345", "red"}) EXPECT_THROW(StringToColor(text), std::out_of_range) << text;
    EXPECT_THROW(StringToColor(Value(255)), std::out_of_range);
}

// ---- Digests and encodings ----------------------------------------------------------------

TEST(HelpersMD5, MatchesThePublishedTestSuite) {
    // The 62-byte text leaves no room for the mark and the length in its 64-byte block, so the
    // padding needs a second block. The 80-byte text fills more than one block by itself.
    const std::pair<const char*, const char*> suite[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [text, digest] : suite) EXPECT_EQ(MD5(text), digest) << text;
}

TEST(HelpersBase64, MatchesThePublishedVectorsBothWays) {
    // Lengths 0 to 6 pass through each padding case: a remainder of one byte gives two signs, two
    // bytes give one, and full groups of three give none.
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        EXPECT_EQ(Base64Encode(plain), encoded);
        EXPECT_EQ(Base64Decode(encoded), plain);
    }
    // The explicit length keeps the zero byte in the middle, where a plain C string would end; the
    // thirteenth byte is the literal's own terminator.
    const std::string bytes("caf\xC3\xA9 \0\xFF\xFE/+?", 13);
    EXPECT_EQ(Base64Decode(Base64Encode(bytes)), bytes);
}

TEST(HelpersBase64, RejectsTextThatIsNotBase64) {
    // Covers missing, misplaced and surplus padding, foreign characters, white space, and the URL
    // alphabet with minus and underscore.
    for (const char* bad : {"Zg=", "Zg", "Z===", "====", "Z=g=", "Zm9v!A==", "Zm9v YmFy", "Zm9v\n", "Zm9vYmFy====", "Zm-_"})
        EXPECT_THROW(Base64Decode(bad), ValueConversionError) << bad;
}

// ---- Lists and words ----------------------------------------------------------------------

TEST(HelpersShuffle, SmallListsDrawNothing) {
    std::vector<int> none;
    std::vector<int> one{7};
    // A copy of the generator's state; comparing it afterwards reveals even a single draw.
    const std::mt19937 before = rng();
    Shuffle(none);
    Shuffle(one);
    EXPECT_TRUE(rng() == before);
    EXPECT_EQ(one, std::vector<int>{7});
}

TEST(HelpersShuffle, ReordersIntoAPermutation) {
    std::vector<int> list(100);
    std::iota(list.begin(), list.end(), 0);
    const std::vector<int> sorted = list;
    const std::mt19937 before = rng();
    Shuffle(list);
    EXPECT_FALSE(rng() == before);
    EXPECT_NE(list, sorted);  // 1 in 100! of failing
    EXPECT_TRUE(std::is_permutation(list.begin(), list.end(), sorted.begin()));

    // A fixed-size array of strings shows that neither the container nor the element type is tied
    // to vector and int.
    std::array<std::string, 3> words{"a", "b", "c"};
    Shuffle(words);
    EXPECT_TRUE(std::is_permutation(words.begin(), words.end(), std::array<std::string, 3>{"a", "b", "c"}.begin()));
}

TEST(HelpersWords, LevenshteinOverUtf16Units) {
    struct Case {
        const char* s;
        const char* t;
        int32_t distance;
    };
    // The first pair needs k to s, e to i and an added g; the second drops the f and appends an n.
    const Case cases[] = {
        {"kitten", "sitting", 3},
        {"flaw", "lawn", 2},
        {"", "abc", 3},
        {"abc", "", 3},
        {"same", "same", 0},
        {"a", "A", 1},
        {"\xC3\xA9", "e", 1},                    // é is one unit
        {"\xF0\x9F\x98\x80", "", 2},             // an emoji is a surrogate pair
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x81", 1},  // pairs sharing the high unit
        {"\xFF", "x", 1},                        // a stray byte is one replacement unit
    };
    for (const auto& c : cases) EXPECT_EQ(LevenshteinDistance(c.s, c.t), c.distance) << c.s << " / " << c.t;
}

TEST(HelpersWords, ClosestMatchSkipsShorterEntriesAndKeepsTheFirstBest) {
    // "ca" is only one edit away but shorter than the word, so it is skipped. The other three are
    // also one edit away, and the first of them wins.
    EXPECT_EQ(FindClosestMatchStringIndex("cat", {"ca", "cart", "bat", "cats"}), 1);
    EXPECT_EQ(FindClosestMatchStringIndex("cat", {"cart", "dog", "cat"}), 2);
    // With no entry long enough the result is 0, the same as for an empty list, so 0 alone does
    // not prove a match.
    EXPECT_EQ(FindClosestMatchStringIndex("cat", {"a", "ca"}), 0);
    EXPECT_EQ(FindClosestMatchStringIndex("cat", {}), 0);
}

}  // namespace
}  // namespace vantrel
