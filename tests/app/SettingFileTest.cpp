// Checks the setting.ini that ships with Radvex: the setup keys, and band variants whose codes
// decode to the band edges their texts name.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "platform/core/Profile.h"

namespace {

const std::string kSettings = std::string(RADVEX_SOURCE_DIR) + "/data/setting.ini";

std::string Read(const std::string& section, const std::string& key) {
    return platform::GetPrivateProfileString(section, key, "\x01missing", 260, kSettings);
}

// The band code holds each edge as four BCD digits in 100 kHz steps, low byte first: digits
// h3 h4 h1 h2 are the lower edge, h7 h8 h5 h6 the upper one.
int EdgeIn100kHz(const std::string& code, int first) {
    const std::string digits = code.substr(first + 2, 2) + code.substr(first, 2);
    return std::stoi(digits);
}

TEST(ShippedSettings, SetupSection) {
    EXPECT_EQ(Read("setup", "language"), "") << "empty, so the locale chooses the language";
    EXPECT_EQ(platform::GetPrivateProfileInt("setup", "com", 0, kSettings), 1);
    EXPECT_EQ(platform::GetPrivateProfileInt("setup", "searchcom", -1, kSettings), 1);
}

TEST(ShippedSettings, BandVariantsDecodeToTheirTexts) {
    int count = 0;
    for (int n = 0; n < 16; ++n) {
        const std::string code = Read("ModelInfo", "data" + std::to_string(n));
        if (code == "\x01missing" || code.empty()) break;
        ++count;
        SCOPED_TRACE("data" + std::to_string(n) + "=" + code);
        ASSERT_EQ(code.size(), 8u);
        for (char c : code) ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(c)));
        const int lower = EdgeIn100kHz(code, 0);
        const int upper = EdgeIn100kHz(code, 4);
        EXPECT_EQ(lower % 10, 0) << "the program uses whole megahertz only";
        EXPECT_EQ(upper % 10, 0) << "the program uses whole megahertz only";
        EXPECT_LT(lower, upper);
        EXPECT_GE(lower, 1000);  // the fallback limits are 100-500 MHz; variants stay inside
        EXPECT_LE(upper, 5200);
        const std::string text = Read("ModelInfo", "Freq" + std::to_string(n));
        EXPECT_EQ(text, std::to_string(lower / 10) + "-" + std::to_string(upper / 10) + " MHz");
        EXPECT_LE(text.size(), 29u);
    }
    EXPECT_GE(count, 4);
    EXPECT_EQ(Read("ModelInfo", "data" + std::to_string(count + 1)), "\x01missing")
        << "entries after a gap are never read";
}

}  // namespace
