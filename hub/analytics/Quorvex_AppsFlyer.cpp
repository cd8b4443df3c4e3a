/*
 * Passes paid ad impressions to the attribution SDK once that SDK has been started. Awake
 * registers the component and settles the developer key; initAppsFlyer then starts the SDK and
 * sets the flag that canTrack tests before a revenue report goes out. Nothing is queued, so an
 * impression reported too early is not sent later. The remaining callbacks log what they receive
 * or, for the push token, pass it on.
 */
#include "hub/analytics/Quorvex_AppsFlyer.h"

#include "engine/core/Engine.h"
#include "engine/scene_format/FieldTable.h"
#include "hub/analytics/FirebaseManager.h"
#include "hub/state/HubState.h"
#include "hub/state/ServiceSettings.h"
#include "sdk/PushTokenSdk.h"

namespace gyrix {

Quorvex_AppsFlyer* Quorvex_AppsFlyer::Instance() {
    return Instance(Engine::running());
}

Quorvex_AppsFlyer* Quorvex_AppsFlyer::Instance(Engine& engine) {
    // The bare tracker belongs to the engine, like the registered one.
    if (!_Instance.get(engine)) _Instance.set(engine, &engine.context<Quorvex_AppsFlyer>());
    return _Instance.get(engine);
}

void Quorvex_AppsFlyer::log(const std::string& msg) const {
    // Without a hub the message is dropped.
    if (HubState* hub = HubState::Instance()) hub->log(msg);
}

const FieldTableBase& Quorvex_AppsFlyer::fields() {
    static const FieldTable<Quorvex_AppsFlyer> table =
        FieldTable<Quorvex_AppsFlyer>("Reports the revenue of paid ad impressions to the "
                                      "attribution service.")
            // The scene's key is the shipped default; the app's configuration file overrides it.
            .field("AppsFlyerDevKey", &Quorvex_AppsFlyer::AppsFlyerDevKey,
                   "the attribution developer key")
            .secret()
            .field("ItunesID", &Quorvex_AppsFlyer::ItunesID,
                   "the app id handed to the attribution SDK");
    return table;
}

void Quorvex_AppsFlyer::Awake() {
    _Instance.set(engine(), this);
    ObjAddedToScene = true;
    engine().dontDestroyOnLoad(gameObject());
    // Must happen before initAppsFlyer hands the key to the SDK. An absent setting leaves the
    // field as it was.
    if (auto key = ServiceSettings::of(engine()).text("AppsFlyerDevKey")) AppsFlyerDevKey = *key;
}

void Quorvex_AppsFlyer::Start() {
    // True means that Start has nothing to register, the reverse of what the name suggests;
    // initAppsFlyer sets it too.
    if (callbackNotSet) return;
    callbackNotSet = true;
    Ref<Quorvex_AppsFlyer> self(this);
    AttributionSdk::get().onRequestResponse([self](const AttributionRequestEvent& event) {
        if (self) self->AppsFlyerOnRequestResponse(event);
    });
}

void Quorvex_AppsFlyer::initAppsFlyer(bool firebaseAvailable) {
    // Only Awake sets this flag, so a bare tracker made by Instance stops here, and canTrack then
    // refuses its revenue.
    if (!ObjAddedToScene) {
        log("AppsFlyer Obj is Not Added to Scene.");
        return;
    }
    if (AppsFlyerInit_Sent) return; // once per run
    callbackNotSet = true;
    HubState* hub = HubState::Instance();
    // With no hub, debug mode stays off.
    bool debug = hub && hub->isTestModeEnabled;
    AttributionSdk& sdk = AttributionSdk::get();
    sdk.setIsDebug(debug);
    Ref<Quorvex_AppsFlyer> self(this);
    // Turns a member function into an SDK callback. The Ref is tested at each call, so a text that
    // arrives when the component is gone is ignored.
    auto to = [self](void (Quorvex_AppsFlyer::*receiver)(const std::string&)) {
        return [self, receiver](const std::string& text) {
            if (self) (self.get()->*receiver)(text);
        };
    };
    sdk.initSDK(
        AppsFlyerDevKey, ItunesID,
        {.onConversionDataSuccess = to(&Quorvex_AppsFlyer::onConversionDataSuccess),
         .onConversionDataFail = to(&Quorvex_AppsFlyer::onConversionDataFail),
         .onAppOpenAttribution = to(&Quorvex_AppsFlyer::onAppOpenAttribution),
         .onAppOpenAttributionFailure = to(&Quorvex_AppsFlyer::onAppOpenAttributionFailure)});
    sdk.startSDK();
    sdk.startAdRevenue();
    sdk.setAdRevenueDebug(debug);
    // Without Firebase no token listener is registered, and OnTokenReceived is never reached from
    // here.
    if (firebaseAvailable)
        PushTokenSdk::get().onTokenReceived(to(&Quorvex_AppsFlyer::OnTokenReceived));
    // Set only after the SDK calls above; from here on canTrack lets revenue through and a second
    // initAppsFlyer returns early.
    AppsFlyerInit_Sent = true;
}

bool Quorvex_AppsFlyer::canTrack() const {
    if (AppsFlyerInit_Sent && ObjAddedToScene) return true;
    log("Either AppsFlyer SDK is not Inited or AppsFlyer Quorvex Obj is Not Placed in Scene");
    return false;
}

void Quorvex_AppsFlyer::trackMaxRevenue(const MaxAdInfo& adInfo) {
    if (!canTrack()) return;
    log("START.......AF,Rev," + FirebaseManager::decimalText(adInfo.Revenue));
    // Max revenue goes out unconverted and labelled as USD, with the ad unit and format as extra
    // data.
    AttributionSdk::get().logAdRevenue(
        {.monetizationNetwork = adInfo.NetworkName,
         .mediationNetwork = MediationNetwork::Max,
         .revenue = adInfo.Revenue,
         .currency = "USD",
         .extra = {{"ad_unit", adInfo.AdUnitIdentifier}, {"ad_type", adInfo.AdFormat}}});
}

// Unlike Max, Admob brings its own currency code and counts in millionths, so the amount is
// converted first: 2500000 becomes 2.5.
void Quorvex_AppsFlyer::trackAdmobRevenue(const AdmobAdValue& adValue) {
    if (!canTrack()) return;
    AttributionSdk::get().logAdRevenue({.monetizationNetwork = "Admob",
                                        .mediationNetwork = MediationNetwork::Admob,
                                        .revenue = FirebaseManager::admobRevenue(adValue),
                                        .currency = adValue.CurrencyCode,
                                        .extra = {}});
}

void Quorvex_AppsFlyer::onConversionDataSuccess(const std::string& conversionData) {
    AttributionSdk::get().log("onConversionDataSuccess", conversionData);
}

void Quorvex_AppsFlyer::onConversionDataFail(const std::string& error) {
    AttributionSdk::get().log("onConversionDataFail", error);
}

void Quorvex_AppsFlyer::onAppOpenAttribution(const std::string& attributionData) {
    AttributionSdk::get().log("onAppOpenAttribution: This method was replaced by UDL. This is a "
                              "fake call.",
                              attributionData);
}

void Quorvex_AppsFlyer::onAppOpenAttributionFailure(const std::string& error) {
    AttributionSdk::get().log("onAppOpenAttributionFailure: This method was replaced by UDL. This "
                              "is a fake call.",
                              error);
}

// The status goes to the SDK's log and to the hub's log, which writes it only while EnableLogs is
// on.
void Quorvex_AppsFlyer::AppsFlyerOnRequestResponse(const AttributionRequestEvent& event) {
    std::string code = std::to_string(event.statusCode);
    AttributionSdk::get().log("AppsFlyerOnRequestResponse", " status code " + code);
    log("AppsFlyerOnRequestResponse status code " + code);
}

// The attribution service uses the push token to detect uninstalls.
void Quorvex_AppsFlyer::OnTokenReceived(const std::string& token) {
    AttributionSdk::get().updateServerUninstallToken(token);
}

} // namespace gyrix
