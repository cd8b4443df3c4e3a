/*
 * Checks how a DeviceProfile takes its members from JSON, from a file or from a KEY=VALUE
 * assignment, and how at() reads them back by dotted name. Most tests run a table of cases and
 * look for a piece of the error text, so messages may grow around that piece. Refused input must
 * leave earlier values in place, which the tests confirm by reading a member afterwards.
 * Reachability is also followed from the profile into the engine's application object.
 */
#include "sdk/DeviceProfile.h"

#include "TempDir.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>

using namespace gyrix;
using nlohmann::json;

namespace {

// `engine` must be declared before `profile`, which is a reference obtained from it. `error` is
// shared by the calls of a test, so a message can remain from an earlier call.
struct Profile : ::testing::Test {
    Engine engine; // headless: the profile decides, so runs do not depend on the machine
    DeviceProfile& profile = DeviceProfile::of(engine);
    std::string error;
};

} // namespace

TEST_F(Profile, DefaultsMakeTheAppRun) {
    EXPECT_EQ(profile.at("reachable"), true);
    EXPECT_EQ(profile.orientation(), DeviceOrientation::Portrait);
    EXPECT_EQ(profile.at("consent.required"), false);
    EXPECT_EQ(profile.at("consent.canRequestAds"), true);
    EXPECT_EQ(profile.at("remoteConfig.dependencies"), "Available");
    EXPECT_EQ(profile.at("admob.fill"), 1.0);
    // An unknown name reads as null and does not throw, so a misspelt name in a caller goes
    // unnoticed unless null is checked.
    EXPECT_TRUE(profile.at("nothing.here").is_null());
}

// Objects merge member by member: naming consent.required leaves its siblings alone. Successive
// loads do not add up, since each starts from the defaults.
TEST_F(Profile, LoadLaysMembersOverTheDefaults) {
    ASSERT_TRUE(profile.loadJson(json::parse(R"({"consent": {"required": true},
        "remoteConfig": {"values": {"SDKTestMode": true, "SDK_adTimerInter": 30}}})"),
                                 &error))
        << error;
    EXPECT_EQ(profile.at("consent.required"), true);
    EXPECT_EQ(profile.at("consent.canRequestAds"), true); // untouched sibling keeps its default
    EXPECT_EQ(profile.at("remoteConfig.values.SDK_adTimerInter"), 30);
    // A second load starts again from the defaults.
    ASSERT_TRUE(profile.loadJson(json::object(), &error));
    EXPECT_EQ(profile.at("consent.required"), false);
    EXPECT_TRUE(profile.at("remoteConfig.values").empty());
}

TEST_F(Profile, RejectsUnknownMembersAndWrongTypesNamingThemAndKeepsTheOldProfile) {
    // A value other than the default of 1.0. If a refused load reset the profile instead of
    // leaving it alone, the check in the loop would read 1.0 and fail.
    ASSERT_TRUE(profile.set("admob.fill=0.5", &error));
    struct Case {
        const char* json;
        const char* message;
    } cases[] = {
        {R"({"consent": {"requierd": true}})", "unknown member 'consent.requierd'"},
        {R"({"speed": 1})", "unknown member 'speed'"},
        {R"({"reachable": "yes"})", "'reachable' must be true or false"},
        {R"({"admob": {"revenueMicros": 1.5}})", "'admob.revenueMicros' must be a whole number"},
        {R"({"consent": true})", "'consent' must be an object"},
        {R"({"orientation": "sideways"})", "'orientation' must be one of"},
        {R"([1])", "a device profile is a JSON object"},
    };
    for (const Case& c : cases) {
        // Cleared so that a message left by the previous case cannot satisfy the search below.
        error.clear();
        EXPECT_FALSE(profile.loadJson(json::parse(c.json), &error)) << c.json;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.json << " -> " << error;
        EXPECT_EQ(profile.at("admob.fill"), 0.5) << c.json;
    }
}

// The member's type decides how the text is read: 404 stays the text "404" for
// consent.updateError, while 0.25 becomes a number for admob.fill. Members under
// remoteConfig.values may have new names; there "true" becomes a boolean and "hello there" stays
// text.
TEST_F(Profile, SetTakesDottedAssignments) {
    struct Case {
        const char* assignment;
        const char* key;
        json value;
    } cases[] = {
        {"consent.required=true", "consent.required", true},
        {"admob.fill=0.25", "admob.fill", 0.25},
        {"admob.fill=1", "admob.fill", 1},
        {"consent.formError=Form failed to load", "consent.formError", "Form failed to load"},
        {"consent.updateError=404", "consent.updateError", "404"},
        {"remoteConfig.values.SDKTestMode=true", "remoteConfig.values.SDKTestMode", true},
        {"remoteConfig.values.Greeting=hello there", "remoteConfig.values.Greeting", "hello there"},
        {"orientation=landscapeRight", "orientation", "landscapeRight"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(profile.set(c.assignment, &error)) << c.assignment << ": " << error;
        EXPECT_EQ(profile.at(c.key), c.value) << c.assignment;
    }
    // Depends on the last row of the table having set landscapeRight; a later row that sets the
    // orientation would change this result.
    EXPECT_EQ(profile.orientation(), DeviceOrientation::LandscapeRight);
}

TEST_F(Profile, SetRejectsWhatItCannotUse) {
    // One level more than the 100 allowed, so the error must point at the 101st bracket, which is
    // column 101.
    std::string deep = std::string(101, '[') + std::string(101, ']');
    // Two parts to begin with and 100 more from the loop make 102, above the limit of 100 parts.
    std::string manyParts = "remoteConfig.values";
    for (int i = 0; i < 100; ++i)
        manyParts += ".a";
    struct Case {
        std::string assignment;
        std::string message;
    } cases[] = {
        {"consent.required", "is not KEY=VALUE"},
        {"=true", "is not KEY=VALUE"},
        {"consent.nope=1", "unknown member 'consent.nope'"},
        {"consent..required=1", "is not a dotted member name"},
        {"consent.required=maybe", "'consent.required' must be true or false"},
        {"admob.fill=lots", "'admob.fill' must be a number"},
        {"reachable.deep=1", "unknown member 'reachable.deep'"},
        {"remoteConfig.values.SDKTestMode=\xff", "must be UTF-8 text"},
        {"remoteConfig.values.\xff\xfe=1", "must be UTF-8 text"},
        {"remoteConfig.values.SDKTestMode=" + deep, "line 1, column 101: nested deeper than 100"},
        {"consent=" + deep, "'consent': line 1, column 101: nested deeper than 100 levels"},
        {manyParts + "=1", "has more than 100 parts"},
        {"consent.seconds=1e308", "'consent.seconds' must be from 0 to 600 (seconds), not 1e+308"},
        {"viewer.watchSeconds=-1", "'viewer.watchSeconds' must be from 0 to 600"},
        {"admob.fill=1.5", "'admob.fill' must be from 0 to 1 (of requests), not 1.5"},
        {"notifications.permission=maybe",
         "'notifications.permission' must be one of granted, denied; not \"maybe\""},
        {"max.fill=" + std::string(100000, '7'), "bytes)"},
        {"review.requestError=Oops", "'review.requestError' must be empty or one of "
                                     "ServiceUnavailable, NetworkError"},
        {"review.launchError=networkerror", "'review.launchError' must be empty or one of"},
        {"appUpdate.completeError=Restart", "'appUpdate.completeError' must be empty or one of"},
        {"appUpdate.stalenessDays=-2", "'appUpdate.stalenessDays' must be from -1 to 36500"},
        {"appUpdate.stalenessDays=1.5", "'appUpdate.stalenessDays' must be a whole number"},
        {"appUpdate.priority=6", "'appUpdate.priority' must be from 0 to 5"},
        {"review.sheetSeconds=601", "'review.sheetSeconds' must be from 0 to 600"},
        {"admob.currency=", "'admob.currency' must be an ISO 4217 currency code"},
        {"admob.currency=usd", "'admob.currency' must be an ISO 4217 currency code, three "
                               "capital letters such as USD or EUR; not \"usd\""},
        {"admob.currency=EURO", "'admob.currency' must be an ISO 4217 currency code"},
        {"admob.currency=XYZ", "'admob.currency' must be an ISO 4217 currency code"},
        {"admob.currency=US", "'admob.currency' must be an ISO 4217 currency code"},
        {"admob.currency=D A", "'admob.currency' must be an ISO 4217 currency code"},
    };
    for (const Case& c : cases) {
        error.clear();
        EXPECT_FALSE(profile.set(c.assignment, &error)) << c.assignment;
        EXPECT_NE(error.find(c.message), std::string::npos)
            << abbreviated(c.assignment) << " -> " << error;
        // Keeps messages short however long the input is. The max.fill row passes 100000 digits,
        // which would break this bound if the value were repeated in full.
        EXPECT_LT(error.size(), 400u) << "the value is echoed whole";
    }
    // Several rows above aimed at these two members; both must still hold their defaults after the
    // refusals.
    EXPECT_EQ(profile.at("consent.required"), false);
    EXPECT_EQ(profile.at("consent.seconds"), 0.2);
    // Every code the standard lists is taken.
    for (const char* code : {"USD", "EUR", "JPY", "INR", "CHF"}) {
        EXPECT_TRUE(profile.set(std::string("admob.currency=") + code, &error)) << error;
        EXPECT_EQ(profile.at("admob.currency"), code);
    }
}

// No frame runs between the assignment and the check, so the change has to reach the application
// object at once.
TEST_F(Profile, ReachabilityReachesTheEngine) {
    EXPECT_TRUE(engine.app().isReachable());
    ASSERT_TRUE(profile.set("reachable=false", &error));
    EXPECT_FALSE(engine.app().isReachable());
}

TEST_F(Profile, LoadFileNamesTheFileInItsErrors) {
    test::TempDir temp("profile");
    auto good = temp / "good.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before loadFile opens it.
    std::ofstream(good) << R"({"reachable": false, "viewer": {"watchesToEnd": false}})";
    EXPECT_TRUE(profile.loadFile(good, &error)) << error;
    // This value also serves as the marker for the refused files below, which must leave it false.
    EXPECT_EQ(profile.at("viewer.watchesToEnd"), false);

    // Deep enough to endanger a parser that recurses without a limit; the load has to stop at the
    // depth limit and report it.
    std::string deep = std::string(100000, '[') + std::string(100000, ']');
    struct Case {
        std::string name, content; // no content: a directory of that name
        std::optional<std::string> text;
        std::string expected;
    };
    // The columns can be worked out by hand. In "deep" the opening text takes 12 columns and the
    // outer object is level 1, so the 100th bracket, at column 12 + 100 = 112, is level 101. In
    // "broken" the second line has 15 characters, so the input ends at column 16.
    const Case cases[] = {
        {"unknown",
         R"({"viewer": {"blinks": 3}})",
         {},
         "unknown.json': unknown member 'viewer.blinks'"},
        {"broken", "{\n  \"reachable\": ", {}, "broken.json': line 2, column 16: syntax error"},
        {"deep",
         R"({"consent": )" + deep + "}",
         {},
         "deep.json': line 1, column 112: nested deeper than 100 levels"},
        {"slow",
         R"({"consent": {"seconds": 1e308}})",
         {},
         "'consent.seconds' must be from 0 to 600 (seconds), not 1e+308"},
        {"folder", "", std::nullopt, "folder.json': cannot be read (Is a directory)"},
    };
    for (const Case& c : cases) {
        auto file = temp / (c.name + ".json");
        // A directory in place of a file provokes a read error, as opposed to the open error
        // expected for the missing file at the end.
        if (c.name == "folder")
            std::filesystem::create_directory(file);
        else
            std::ofstream(file) << c.content;
        EXPECT_FALSE(profile.loadFile(file, &error)) << c.name;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.name << ": " << error;
        // A rejected file leaves the profile as it was.
        EXPECT_EQ(profile.at("viewer.watchesToEnd"), false) << c.name;
    }
    EXPECT_FALSE(profile.loadFile(temp / "missing.json", &error));
    EXPECT_NE(error.find("missing.json': cannot be opened (No such file or directory)"),
              std::string::npos)
        << error;
}
