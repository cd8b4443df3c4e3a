#pragma once

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MemorySettingsStore.h"
#include "engine/ui/TouchInput.h"
#include "hub/HubInstall.h"
#include "hub/Quorvex.h"
#include "scenes/SplashScene.h"
#include "sdk/ConsentSdk.h"
#include "sdk/DeviceProfile.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace gyrix::testing {

// A consent SDK that answers only when the test says so.
class HeldConsent : public ConsentSdk {
public:
    Completion onUpdated, onDismissed;
    ConsentRequestParameters parameters;
    bool adsAllowed = true;

    void updateConsentInformation(const ConsentRequestParameters& p, Completion done) override {
        parameters = p;
        onUpdated = std::move(done);
    }
    void loadAndShowConsentFormIfRequired(Completion done) override {
        onDismissed = std::move(done);
    }
    bool canRequestAds() const override { return adsAllowed; }
};

// Puts a consent SDK in place for the newest engine of the thread (so it is
// made after the engine), for the life of that engine.
template <class Sdk> struct UseConsent {
    Sdk* sdk;
    UseConsent() {
        auto owned = std::make_unique<Sdk>();
        sdk = owned.get();
        ConsentSdk::use(std::move(owned));
    }
};

// One run of the app up to the splash scene: an engine with the hub
// installed, the shipped splash scene and a tiny stand-in main scene.
struct QuorvexTestRun {
    Engine engine;

    explicit QuorvexTestRun(
        std::unique_ptr<SettingsStore> store = std::make_unique<MemorySettingsStore>()) {
        engine.setStore(std::move(store));
        installTouchInput(engine);
        std::string error;
        EXPECT_TRUE(installHub(engine, nullptr, {}, &error)) << error;
        registerSplashScene(engine);
        engine.scenes().registerScene("main", [](SceneBuilder& b) { b.create("Board"); });
    }

    // Loads the splash scene; the hub exists (not yet started) afterwards.
    Quorvex& loadSplash() {
        EXPECT_TRUE(engine.scenes().loadScene("splash"));
        Quorvex* hub = Quorvex::Instance();
        EXPECT_NE(hub, nullptr);
        return *hub;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.frame(1.0f / 60.0f);
    }
    void advance(float seconds) { frames(int(seconds * 60.0f + 0.5f)); }
    std::string scene() { return engine.scenes().activeSceneName(); }
    void profile(const char* assignment) {
        std::string error;
        EXPECT_TRUE(DeviceProfile::get().set(assignment, &error)) << error;
    }
};

} // namespace gyrix::testing
