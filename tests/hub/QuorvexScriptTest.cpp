/*
 * Installs the hub with a control script and files on disk, then checks what comes out through the
 * script's state, its command replies and the log. A test calls install() first, which writes the
 * configuration and registers the splash scene; only then can the scene be loaded and the hub
 * inspected. The service key must reach the hub without appearing in any output, and a bad
 * configuration value is tolerated where a bad profile is not.
 */
#include "QuorvexTestRun.h"
#include "TempDir.h"
#include "engine/script/ControlScript.h"
#include "hub/state/ServiceSettings.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace gyrix;
using namespace gyrix::testing;

namespace {

// The app's wiring as the executable does it: a control script and a
// configuration file holding the service keys.
struct Scripted : ::testing::Test {
    // Declared before dir, which is initialised from it.
    test::TempDir tempDir{"hub-script"};
    std::filesystem::path dir = tempDir.path();
    // Comes before consent, which attaches to the newest engine, and before the script, which is
    // constructed with it.
    Engine engine;
    UseConsent<HeldConsent> consent;
    std::ostringstream out;
    ControlScript script{engine, out};
    LogCapture log;

    Scripted() {
        engine.setStore(std::make_unique<MemorySettingsStore>());
        installTouchInput(engine);
    }
    bool install(const std::string& config, std::string* error) {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // installHub reads it.
        std::ofstream(dir / "config.json") << config;
        bool ok =
            installHub(engine, &script, {.profile = {}, .configFile = dir / "config.json"}, error);
        registerSplashScene(engine);
        return ok;
    }
};

} // namespace

TEST_F(Scripted, StateShowsTheHubsFieldsButNeverTheSdkKey) {
    std::string error;
    ASSERT_TRUE(install(R"({"ApplovinSDKKey": "k-7c1f-private"})", &error)) << error;
    engine.scenes().loadScene("splash");
    script.runFrames(2);
    // Shows that the key did reach the hub; otherwise the checks for its absence below would pass
    // without proving anything.
    ASSERT_EQ(Quorvex::Instance()->ApplovinSDKKey, "k-7c1f-private");

    nlohmann::json hub = script.state()["hub"];
    EXPECT_EQ(hub["SplashSceneName"], "splash");
    EXPECT_EQ(hub["MainMenuSceneName"], "main");
    EXPECT_EQ(hub["SDKsessionNumber"], 1);
    EXPECT_EQ(hub["Placeholder_Inter"], "default");
    EXPECT_EQ(hub["NoInternetDialog"], "NoInternetDialog");
    EXPECT_EQ(hub["AdmobInterID"], "ca-app-pub-3940256099942544/1033173712");
    EXPECT_FALSE(hub.contains("ApplovinSDKKey"));
    // Searching the whole dumped state also catches the key under another field name or nested
    // elsewhere.
    EXPECT_EQ(script.state().dump().find("k-7c1f-private"), std::string::npos);
    for (const LogEntry& e : log.sink().entries())
        EXPECT_EQ(e.text.find("k-7c1f-private"), std::string::npos) << e.text;
}

TEST_F(Scripted, ABrokenConfigurationIsReportedWithoutItsValuesAndTheSceneKeyStays) {
    std::string error;
    // The install succeeds although the value has the wrong type: only that member is refused, and
    // the hub keeps the key the scene gave it.
    ASSERT_TRUE(install(R"({"ApplovinSDKKey": 12345678})", &error)) << error;
    EXPECT_TRUE(log.contains("'ApplovinSDKKey' must be a text"));
    EXPECT_FALSE(log.contains("12345678"));
    engine.scenes().loadScene("splash");
    EXPECT_EQ(Quorvex::Instance()->ApplovinSDKKey, "not-configured");
}

TEST_F(Scripted, TheProfileCommandSteersTheStandIns) {
    std::string error;
    ASSERT_TRUE(install("{}", &error)) << error;
    // An empty reply means the command was accepted; errors and usage come back as text. The
    // change shows at once, without a scene or a frame.
    EXPECT_EQ(script.runLine("profile reachable=false"), "");
    EXPECT_FALSE(engine.app().isReachable());
    EXPECT_EQ(script.runLine("profile consent.formError=The form broke"), "");
    EXPECT_EQ(DeviceProfile::get().at("consent.formError"), "The form broke");
    EXPECT_EQ(script.runLine("profile consent.nope=1"), "profile: unknown member 'consent.nope'");
    EXPECT_EQ(script.runLine("profile"), "usage: profile KEY=VALUE");
}

TEST_F(Scripted, AnUnusableProfileFileStopsTheInstall) {
    std::ofstream(dir / "profile.json") << R"({"admob": {"fil": 1}})";
    std::string error;
    // Calls installHub directly because install() passes an empty profile path. Unlike a bad
    // configuration member, an unknown profile member fails the whole install, and the error gives
    // its dotted path.
    EXPECT_FALSE(
        installHub(engine, &script, {.profile = dir / "profile.json", .configFile = {}}, &error));
    EXPECT_NE(error.find("unknown member 'admob.fil'"), std::string::npos) << error;
}
