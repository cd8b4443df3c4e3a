#pragma once

#include "sdk/AdmobAdValue.h"
#include "sdk/AnalyticsSdk.h"
#include "sdk/MaxAdInfo.h"
#include "sdk/RemoteConfigSdk.h"
#include "sdk/ServiceRun.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gyrix {

class Engine;
class HubState;

// Remote configuration and analytics. Once per run it hands the service the
// in-app defaults, fetches and activates the remote values and writes them
// into the hub's switches, then raises the start request of the start-up ad
// flow; it sends every analytics event of the app. A plain object, made on
// first use of Instance and kept for the run.
class FirebaseManager {
public:
    // Values are sent and logged by their names (see name); a number outside
    // a list is written as its decimal digits.
    enum class LevelType {
        Classic,
        Boss,
        Multiplayer,
        Challenge,
        MetaGame,
        Puzzle,
        Mode1,
        Mode2,
        Mode3
    };
    enum class LevelStatus { LevelStart, LevelFailed, LevelComplete, LevelSkip };
    // MedRect is the big (medium-rectangle) banner, Banner the simple one.
    enum class AdFormats {
        Banner,
        MedRect,
        OpenAd,
        Interestitial,
        RewardedVideo,
        RewardedInterestitial
    };
    enum class AdStatus { AdRequest, AdClick, AdPaid };
    enum class LevelFailReason { NotApplicable, OutOfTime, OutOfMoves, Collided, OutOfHealth };
    enum class PowerUpNames {
        PowerUp1,
        PowerUp2,
        PowerUp3,
        PowerUp4,
        PowerUp5,
        PowerUp6,
        PowerUp7,
        PowerUp8,
        PowerUp9,
        PowerUp10
    };
    static std::string name(LevelType value);
    static std::string name(LevelStatus value);
    static std::string name(AdFormats value);
    static std::string name(AdStatus value);
    static std::string name(LevelFailReason value);
    static std::string name(PowerUpNames value);

    // The game's hook: adds its own keys to the defaults before they are handed over.
    using CustomDefaultsFunction = std::function<void(RemoteDefaults&)>;

    explicit FirebaseManager(Engine& engine);
    FirebaseManager(const FirebaseManager&) = delete;
    FirebaseManager& operator=(const FirebaseManager&) = delete;

    // The run's instance, made on first use.
    static FirebaseManager* Instance();
    static FirebaseManager* Instance(Engine& engine); // the same, in that engine

    // ---- Remote configuration ----------------------------------------------------
    // Dependency check, defaults, fetch (12-hour cache), activation, FetchComplete;
    // the whole sequence runs once per run.
    void InitializeFirebase();
    // Writes the active values into their targets and moves the start-up on.
    void FetchComplete(const FetchResult& fetchTask);

    // The service's value once it is ready (DefaultValue until then).
    int64_t getRemoteLong(std::string_view key, int64_t DefaultValue);
    bool getRemoteValuebool(std::string_view key, bool DefaultValue);
    double getValueDouble(std::string_view key, double DefaultValue);
    std::string getValueString(std::string_view key, std::string_view DefaultValue);

    // Either may be empty. The second runs right after the remote values are written.
    void setFirebaseRemoteValuesGameLogicFN(CustomDefaultsFunction _customRemoteValuesFuntion,
                                            std::function<void()> GameLogicRemoteValuesFuntion);
    void callFirebaseCustomDefaults();
    // Counts a session as the hub's start does; calling both counts it twice.
    void updateSessionNumber();
    bool shouldShowOpenAdsBasedOnSessionNo();
    bool isFirebaseOkToUse() const { return _FirebaseOkToUse; }

    // ---- Analytics -------------------------------------------------------------------
    // An empty parameter name counts as none.
    void logEvent(std::string_view eventName);
    void logEventWithStringValueParameter(std::string_view eventName,
                                          std::string_view parameterName,
                                          std::string_view parameterValue);
    void logEventWithIntValueParameter(std::string_view eventName, std::string_view parameterName,
                                       int parameterValue);
    void logLevelProgression(LevelStatus levelStatus, LevelType levelType, int LevelNumber,
                             LevelFailReason levelFailReason);
    void logPowerUpUsage(PowerUpNames PowerUpNameStanderdized,
                         std::string_view powerUpNameAsPerGame);
    // The ad-data event. An empty placeholder name counts as none; ad data may
    // be null (requests carry none).
    void logMaxAdData(AdStatus adStatus, AdFormats adFormat, std::string_view placeholderName,
                      const MaxAdInfo* maxAdData);
    void logAdmobData(AdStatus adStatus, AdFormats adFormat, std::string_view placeholderName,
                      const AdmobAdValue* admobData);
    // "ad_impression" of a Max paid impression: sent while the service is
    // ready, whether or not custom events are switched on.
    void logMaxAdImpression(const MaxAdInfo& maxAdData);
    // The first-session impression event of a format ("D0_Inter_Imp", ...),
    // sent as a custom event while the session number is at most 1.
    // Rewarded interstitials have none.
    void logFirstSessionImpression(AdFormats adFormat);
    // Through the hub's log.
    void log(std::string_view msg);

    // An Admob paid value in currency units. The division is done in single
    // precision: that is the value analytics and attribution receive
    // (1500 millionths -> 0.001500000013038516).
    static double admobRevenue(const AdmobAdValue& value);
    // A decimal as the logs write it: the shortest text that reads back the same.
    static std::string decimalText(double value);

private:
    void onDependencies(DependencyStatus status);
    void onDefaultsSet();
    void onFetched(const FetchResult& fetchTask);
    // Everything after the values, or their absence, is settled: attribution,
    // the start request, the connectivity check.
    void finishStart(HubState& hub, bool firebaseAvailable);
    RemoteDefaults buildDefaults(const HubState& hub) const;
    bool customEventsOn();
    bool ready(std::string_view notReadyMessage);
    void send(std::string_view eventName, std::vector<AnalyticsParameter> parameters);
    std::vector<AnalyticsParameter> adDataParameters(std::string placeholder, std::string adSource,
                                                     std::string adPlatform, std::string adUnitName,
                                                     std::string currency,
                                                     AnalyticsParameter::Value revenue,
                                                     AdFormats adFormat) const;
    // Wraps an SDK completion so that it is handled on the main thread, in a
    // later service pass, and not at all once this instance is gone.
    template <class F> auto onMainThread(F handler);

    Engine& engine_;
    RemoteDefaults defaults;
    bool _FirebaseOkToUse = false;
    int SDKSessionNumberToShowOpenAdFrom = 0;
    int currentLevelNumber = -1;
    std::string currentLevelType = "Default";
    std::string currentLevelStatus = "Default";
    bool logAdRequests = true;
    bool logBannerAdData = false;
    static constexpr PerRun<FirebaseManager> _Instance{};
    CustomDefaultsFunction customRemoteValuesFuntion;
    std::function<void()> setGameLogicRemoteValuesFuntion;
    bool initializationStarted_ = false;
    std::shared_ptr<char> life_ = std::make_shared<char>();
};

} // namespace gyrix
