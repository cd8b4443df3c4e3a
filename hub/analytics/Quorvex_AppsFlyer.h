#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/RunInstance.h"
#include "sdk/AdmobAdValue.h"
#include "sdk/AttributionSdk.h"
#include "sdk/MaxAdInfo.h"

#include <string>

namespace gyrix {

// Reports the revenue of paid ad impressions to the attribution service. It
// sits in the splash scene and survives scene changes; remote configuration
// initialises it once per run, and revenue that comes before that is dropped.
class Quorvex_AppsFlyer : public Component {
    GYRIX_COMPONENT(Quorvex_AppsFlyer)

private:
    bool AppsFlyerInit_Sent = false;
    static constexpr RunInstance<Quorvex_AppsFlyer> _Instance{};

public:
    // A setting, "AppsFlyerDevKey" of the app's configuration, never scene
    // data; it is handed to the SDK and nowhere else (not logged, not shown).
    std::string AppsFlyerDevKey;
    std::string ItunesID; // scene: the app id handed to the attribution SDK

    // The tracker of the splash scene; without one, a bare tracker that is in
    // no scene and so never initialises.
    static Quorvex_AppsFlyer* Instance();
    static Quorvex_AppsFlyer* Instance(Engine& engine); // the same, in that engine

    void initAppsFlyer(bool firebaseAvailable);
    void trackMaxRevenue(const MaxAdInfo& adInfo);
    void trackAdmobRevenue(const AdmobAdValue& adValue);

    // What the attribution and push-messaging SDKs call back.
    void onConversionDataSuccess(const std::string& conversionData);
    void onConversionDataFail(const std::string& error);
    void onAppOpenAttribution(const std::string& attributionData);
    void onAppOpenAttributionFailure(const std::string& error);
    void AppsFlyerOnRequestResponse(const AttributionRequestEvent& event);
    void OnTokenReceived(const std::string& token);

    static const FieldTableBase& fields();
    void Awake() override;
    void Start() override;

private:
    void log(const std::string& msg) const;
    // Revenue is dropped (and that logged) until the SDK is initialised.
    bool canTrack() const;
    bool ObjAddedToScene = false;
    bool callbackNotSet = false;
};

} // namespace gyrix
