#include "hub/state/ServiceSettings.h"

#include "TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

using namespace gyrix;

namespace {

struct LinkSetting {
    const char* name;
    const char* config;  // the configuration file
    const char* problem; // what the error says after the key; null: accepted
};

void PrintTo(const LinkSetting& c, std::ostream* os) {
    *os << c.name;
}

// The rating dialog's links go into the opened link as they are: a value
// that could add parameters, cut the link or pass for an option is refused.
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
    {"StorePage", R"({"StorePageURL": "https://gyrix.example/app/com.gyrix.game"})", nullptr},
    {"StorePageWithAQuery", R"({"StorePageURL": "https://gyrix.example/app?id=com.gyrix.game"})",
     "'StorePageURL' must not contain '?', '&' or '#'"},
    {"StorePageWithAFragment", R"({"StorePageURL": "https://gyrix.example/app#reviews"})",
     "'StorePageURL' must not contain '?', '&' or '#'"},
    {"StorePageLikeAnOption", R"({"StorePageURL": "-https://gyrix.example"})",
     "'StorePageURL' must not begin with '-'"},
    {"StorePageNotAWebLink", R"({"StorePageURL": "file:///etc/passwd"})",
     "'StorePageURL' must begin with https:// or http://"},
    {"OtherKeysTakeAnyText", R"({"AppsFlyerDevKey": "-a?b&c#"})", nullptr},
};

class LinkSettings : public ::testing::TestWithParam<LinkSetting> {};

TEST_P(LinkSettings, AValueThatWouldChangeTheLinkIsRefusedNamingItsKey) {
    test::TempDir dir("service-settings");
    std::ofstream(dir / "config.json")
        << std::string(GetParam().config).insert(1, R"("ApplovinSDKKey": "k-1", )");
    ServiceSettings settings;
    std::string error;
    bool loaded = settings.load(dir / "config.json", &error);
    if (!GetParam().problem) {
        EXPECT_TRUE(loaded) << error;
        EXPECT_EQ(settings.text("ApplovinSDKKey"), "k-1");
        return;
    }
    EXPECT_FALSE(loaded);
    EXPECT_EQ(error, "the configuration file '" + (dir / "config.json").string() +
                         "': " + GetParam().problem);
    // Nothing of the file is applied, the good members neither.
    EXPECT_EQ(settings.text("ApplovinSDKKey"), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkSettings, ::testing::ValuesIn(kLinkSettings),
                         [](const ::testing::TestParamInfo<LinkSetting>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
