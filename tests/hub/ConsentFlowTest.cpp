#include "QuorvexTestRun.h"
#include "sdk/ConsentStandIn.h"
#include "sdk/RemoteConfigSdk.h"

using namespace gyrix;
using namespace gyrix::testing;

namespace {

// Remote configuration that only notes that it was started.
class StartedRemoteConfig : public RemoteConfigSdk {
public:
    // Static because the object is handed over to RemoteConfigSdk::use() and the tests keep no
    // pointer to it. The count outlives a test, so the fixture sets it back to 0.
    static inline int dependencyChecks = 0;
    // The callback is dropped, so the dependency check never answers and the start-up goes no
    // further than this call.
    void checkAndFixDependencies(std::function<void(DependencyStatus)>) override {
        ++dependencyChecks;
    }
    void setDefaults(const RemoteDefaults&, std::function<void(bool)>) override {}
    void fetch(std::chrono::seconds, std::function<void(const FetchResult&)>) override {}
    void activate(std::function<void(bool)>) override {}
    bool getBool(std::string_view) const override { return false; }
    int64_t getLong(std::string_view) const override { return 0; }
    double getDouble(std::string_view) const override { return 0; }
    std::string getString(std::string_view) const override { return {}; }
};

struct HeldConsentFlow : ::testing::Test {
    // The held consent is installed before the initialiser of hub loads the scene. The constructor
    // body runs after that but before the first frame, early enough to replace remote
    // configuration.
    QuorvexTestRun run;
    UseConsent<HeldConsent> consent;
    LogCapture log;
    Quorvex& hub = run.loadSplash();
    HeldConsentFlow() {
        StartedRemoteConfig::dependencyChecks = 0;
        RemoteConfigSdk::use(std::make_unique<StartedRemoteConfig>());
    }
};

} // namespace

TEST_F(HeldConsentFlow, AsksWithTheUnderAgeTagAndWaitsForTheAnswer) {
    // Set before the first frame, in which the consent request is made with this tag.
    hub.isChildDirected = true;
    run.frames(1);
    ASSERT_TRUE(consent.sdk->onUpdated);
    EXPECT_TRUE(consent.sdk->parameters.tagForUnderAgeOfConsent);
    // 60 frames without an answer must change nothing: waiting has no time limit within this span.
    run.frames(60);
    EXPECT_EQ(StartedRemoteConfig::dependencyChecks, 0);
    EXPECT_FALSE(consent.sdk->onDismissed); // the form waits for the update
}

TEST_F(HeldConsentFlow, ConsentWithAdsAllowedStartsRemoteConfigurationOnTheNextFrame) {
    run.frames(1);
    consent.sdk->onUpdated(std::nullopt);
    // Asserted because the next line calls it. The callback is set only once the update has been
    // answered without an error.
    ASSERT_TRUE(consent.sdk->onDismissed);
    consent.sdk->onDismissed(std::nullopt);
    EXPECT_EQ(StartedRemoteConfig::dependencyChecks, 0); // not inside the SDK's callback
    run.frames(1);
    EXPECT_EQ(StartedRemoteConfig::dependencyChecks, 1);
    run.frames(10);
    EXPECT_EQ(StartedRemoteConfig::dependencyChecks, 1); // the request is consumed once
}

TEST_F(HeldConsentFlow, AnErrorInEitherStepStillStartsRemoteConfiguration) {
    run.frames(1);
    // The answer carries an error, so no form is shown and onDismissed stays unset; one frame
    // later remote configuration starts all the same.
    consent.sdk->onUpdated(ConsentFormError{2, "no network for consent"});
    run.frames(1);
    EXPECT_TRUE(log.contains("Quorvex: Error in OnConsentInfoUpdated no network for consent"));
    EXPECT_FALSE(consent.sdk->onDismissed);
    EXPECT_EQ(StartedRemoteConfig::dependencyChecks, 1);
}

// The whole start-up with the consent stand-in, steered by the device profile.
TEST(ConsentStartup, EveryConsentOutcomeReachesTheMainScene) {
    struct Case {
        const char* name;
        std::vector<const char*> profile;
        bool remoteValues;   // remote configuration ran
        const char* logLine; // what tells the case apart
        LogLevel level;
    } cases[] = {
        {"not required", {}, true, "Quorvex: Firebase is ready", LogLevel::Info},
        {"required and given",
         {"consent.required=true"},
         true,
         "Consent form shown (stand-in)",
         LogLevel::Info},
        {"update fails",
         {"consent.updateError=Network down"},
         true,
         "Quorvex: Error in OnConsentInfoUpdated Network down",
         LogLevel::Info},
        {"form fails",
         {"consent.required=true", "consent.formError=Form broke"},
         true,
         "Consent form error: Form broke",
         LogLevel::Error},
        {"ads not allowed",
         {"consent.required=true", "consent.canRequestAds=false"},
         false,
         "Quorvex: Consent does not allow ads",
         LogLevel::Info},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new log and run, with the log created first so that it covers the whole
        // start-up.
        LogCapture log;
        QuorvexTestRun run;
        for (const char* assignment : c.profile)
            run.profile(assignment);
        run.loadSplash();
        run.advance(15);
        EXPECT_EQ(run.scene(), "main");
        bool found = false;
        // Level and text must match in the same entry. A form error is expected as an Error, while
        // a failed update is logged as Info.
        for (const LogEntry& e : log.sink().entries())
            found |= e.level == c.level && e.text.find(c.logLine) != std::string::npos;
        EXPECT_TRUE(found) << c.logLine;
        // Checked in both directions: where ads are not allowed, the main scene must be reached
        // without remote configuration becoming ready.
        EXPECT_EQ(log.contains("Quorvex: Firebase is ready"), c.remoteValues);
    }
}

TEST(ConsentStartup, StartsWithoutRemoteValuesWhenTheyAreSwitchedOffOrUnavailable) {
    struct Case {
        const char* name;
        bool getValues;
        const char* dependencies;
    } cases[] = {
        {"remote values off in the scene", false, "Available"},
        {"service dependencies missing", true, "UnavailableMissing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        QuorvexTestRun run;
        run.profile((std::string("remoteConfig.dependencies=") + c.dependencies).c_str());
        // The scene's switch is changed on the loaded hub before the first frame, so the start-up
        // sees the new value.
        run.loadSplash().GetValuesFromFirebase = c.getValues;
        run.advance(15);
        EXPECT_EQ(run.scene(), "main");
        // Neither case may complete a fetch: one never asks for remote values, the other lacks the
        // services for it.
        EXPECT_FALSE(log.contains("FirebaseFetchData:Complete"));
    }
}
