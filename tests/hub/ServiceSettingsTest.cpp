#include "hub/state/ServiceSettings.h"

#include "TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace gyrix;

namespace {

// The name becomes the test's suffix, and the problem text is compared in full as the end of the
// error message.
struct LinkSetting {
    const char* name;
    const char* config;  // the configuration file
    const char* problem; // what the error says after the key; null: accepted
};

// Lets GoogleTest print a case by its name rather than by its pointers.
void PrintTo(const LinkSetting& c, std::ostream* os) {
    *os << c.name;
}

// The store page is opened as it is, without a shell: any well-formed web
// link stands, with its query; the feedback address goes into a mail link
// before "?subject=", so it may add no parameter and cut nothing. Neither may
// pass for an option.
const LinkSetting kLinkSettings[] = {
    {"Address", R"({"FeedbackEmail": "team@gyrix.example"})", nullptr},
    {"AddressWithPlus", R"({"FeedbackEmail": "team+games@gyrix.example"})", nullptr},
    {"AddressAddingACopy", R"({"FeedbackEmail": "team@gyrix.example?cc=all@gyrix.example"})",
     "'FeedbackEmail' must not contain '?', '&' or '#'"},
    {"AddressWithAmpersand", R"({"FeedbackEmail": "a&b@gyrix.example"})",
     "'FeedbackEmail' must not contain '?', '&' or '#'"},
    {"AddressWithHash", R"({"FeedbackEmail": "a#b@gyrix.example"})",
     "'FeedbackEmail' must not contain '?', '&' or '#'"},
    {"AddressLikeAnOption", R"({"FeedbackEmail": "--help"})",
     "'FeedbackEmail' must not begin with '-'"},
    {"AddressEmpty", R"({"FeedbackEmail": ""})", "'FeedbackEmail' must not be empty"},
    {"AddressNotAText", R"({"FeedbackEmail": 7})", "'FeedbackEmail' must be a text"},
    {"StorePage", R"({"StorePageURL": "https://gyrix.example/app/com.gyrix.game"})", nullptr},
    {"StorePageWithAQuery",
     R"({"StorePageURL": "https://store.example/store/apps/details?id=com.studio.game&hl=en"})",
     nullptr},
    {"StorePageWithAFragment", R"({"StorePageURL": "http://gyrix.example/app#reviews"})", nullptr},
    {"StorePageWithAPort", R"({"StorePageURL": "https://gyrix.example:8443/app"})", nullptr},
    {"StorePageLikeAnOption", R"({"StorePageURL": "-https://gyrix.example"})",
     "'StorePageURL' must not begin with '-'"},
    {"StorePageWithANewline", R"({"StorePageURL": "https://gyrix.example/app\nX: 1"})",
     "'StorePageURL' must not contain control characters"},
    {"StorePageWithATab", R"({"StorePageURL": "https://gyrix.example/\tapp"})",
     "'StorePageURL' must not contain control characters"},
    {"StorePageNotAWebLink", R"({"StorePageURL": "file:///etc/passwd"})",
     "'StorePageURL' must begin with https:// or http://"},
    {"StorePageWithASpace", R"({"StorePageURL": "https://gyrix.example/my app"})",
     "'StorePageURL' must be a well-formed link with a host"},
    {"StorePageWithoutAHost", R"({"StorePageURL": "https:///app"})",
     "'StorePageURL' must be a well-formed link with a host"},
    {"OtherKeysTakeAnyText", R"({"AppsFlyerDevKey": "-a?b&c#"})", nullptr},
};

class LinkSettings : public ::testing::TestWithParam<LinkSetting> {};

// A refused member is refused alone: the line names it and why, and every
// other member of the file applies.
TEST_P(LinkSettings, AValueAgainstItsRuleIsRefusedAloneNamingItsKey) {
    test::TempDir dir("service-settings");
    std::ofstream(dir / "config.json")
        << std::string(GetParam().config).insert(1, R"("ApplovinSDKKey": "k-1", )");
    ServiceSettings settings;
    std::string error;
    std::vector<std::string> refused;
    EXPECT_TRUE(settings.load(dir / "config.json", &error, &refused)) << error;
    EXPECT_EQ(settings.text("ApplovinSDKKey"), "k-1");
    if (!GetParam().problem) {
        EXPECT_TRUE(refused.empty()) << refused.front();
        return;
    }
    EXPECT_EQ(refused,
              std::vector<std::string>{"the configuration file '" + (dir / "config.json").string() +
                                       "': " + GetParam().problem});
    EXPECT_EQ(settings.text("StorePageURL"), std::nullopt);
    EXPECT_EQ(settings.text("FeedbackEmail"), std::nullopt);
}

// A studio's usual file: its store link with a query stands, and a bad member
// beside it costs nothing but itself.
TEST(LinkSettings, OneRefusedKeyLeavesTheOthersApplied) {
    test::TempDir dir("service-settings");
    std::ofstream(dir / "config.json")
        << R"({"StorePageURL": "https://store.example/details?id=com.studio.game",)"
        << R"( "FeedbackEmail": "help@studio.example", "AppsFlyerDevKey": ["not", "a text"]})";
    ServiceSettings settings;
    std::string error;
    std::vector<std::string> refused;
    ASSERT_TRUE(settings.load(dir / "config.json", &error, &refused)) << error;
    EXPECT_EQ(settings.text("StorePageURL"), "https://store.example/details?id=com.studio.game");
    EXPECT_EQ(settings.text("FeedbackEmail"), "help@studio.example");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_NE(refused[0].find("'AppsFlyerDevKey' must be a text"), std::string::npos);
    EXPECT_EQ(refused[0].find("not"), refused[0].find("not a text")) << "never the value";
}

// A file that is no JSON object applies nothing.
TEST(LinkSettings, AMalformedFileLeavesNoSettingBehind) {
    test::TempDir dir("service-settings");
    std::ofstream(dir / "config.json") << R"({"FeedbackEmail": "a@b.example", )";
    ServiceSettings settings;
    settings.set("FeedbackEmail", "earlier@b.example");
    std::string error;
    EXPECT_FALSE(settings.load(dir / "config.json", &error));
    EXPECT_NE(error.find("the configuration file"), std::string::npos);
    EXPECT_EQ(settings.text("FeedbackEmail"), std::nullopt);
}

// Copies the table's rows as parameters, so a new row becomes a test of its own, provided its name
// is unique.
INSTANTIATE_TEST_SUITE_P(Cases, LinkSettings, ::testing::ValuesIn(kLinkSettings),
                         [](const ::testing::TestParamInfo<LinkSetting>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
