/*
 * Registers the hub's component types with the operations that can be called by name, then sets up
 * per-engine services, reads two optional configuration files and, given a control script, adds
 * its commands and state. The steps differ in how they fail: an unusable device profile ends the
 * installation with false, while a bad settings file is only logged. The script's lambdas look
 * services up in the engine when they run, so they see the hub and screens of that moment, not
 * those of the installation.
 */
#include "hub/HubInstall.h"

#include "ads/AdmobBanners.h"
#include "ads/AdmobOpenAds.h"
#include "ads/AdmobRVInter.h"
#include "ads/InterestitialsManager.h"
#include "ads/MaxBanners.h"
#include "ads/MaxOpenAds.h"
#include "ads/RVManager.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/script/ControlScript.h"
#include "hub/ATTDialog.h"
#include "hub/CustomATT.h"
#include "hub/DailyNotification.h"
#include "hub/EmptyStarModel.h"
#include "hub/FirebaseInstall.h"
#include "hub/GooglePlayReviewManager.h"
#include "hub/HubTestPanel.h"
#include "hub/NoInternetDialog.h"
#include "hub/Quorvex.h"
#include "hub/RateUSManager.h"
#include "hub/RateUsOrientationManager.h"
#include "hub/state/ServiceSettings.h"
#include "sdk/AdScreen.h"
#include "sdk/DeviceProfile.h"
#include "sdk/ReviewSheet.h"
#include "sdk/ServiceQueue.h"
#include "sdk/VibratorStandIn.h"

namespace gyrix {

namespace {

// The text given to op, not the C++ name, is what an operation is known by. Changing a text breaks
// any scene or script that uses it, so odd spellings such as quite and enabelRVInterAds must stay
// as long as something refers to them.
void registerComponents(Engine& engine) {
    ComponentRegistry& registry = ComponentRegistry::of(engine);
    registry.add<Quorvex>()
        .op("StartFirebaseInitializations", &Quorvex::StartFirebaseInitializations)
        .op("setMainmenuScene", &Quorvex::setMainmenuScene)
        .op("startConsenting", &Quorvex::startConsenting)
        .op("openReviewDialogByGoogle", &Quorvex::openReviewDialogByGoogle)
        .op("hideBanner", &Quorvex::hideBanner)
        .op("hideBigBanner", &Quorvex::hideBigBanner)
        .op("enabelRVInterAds", &Quorvex::enabelRVInterAds)
        .op("startCheckingForAnUpdate", &Quorvex::startCheckingForAnUpdate)
        .op("stopAdBreakLogic", &Quorvex::stopAdBreakLogic)
        .op("pauseOpenAdsTemporarily", &Quorvex::pauseOpenAdsTemporarily)
        .op("enableOpenAdsWhichWereTemporarilyPaused",
            &Quorvex::enableOpenAdsWhichWereTemporarilyPaused);
    registry.add<NoInternetDialog>()
        .op("retry", &NoInternetDialog::retry)
        .op("quite", &NoInternetDialog::quite);
    registry.add<ATTDialog>().op("OKClicked", &ATTDialog::OKClicked);
    registry.add<CustomATT>();
    registry.add<RateUsOrientationManager>();
    registry.add<DailyNotification>();
    registry.add<GooglePlayReviewManager>().op("loadData", &GooglePlayReviewManager::loadData);
    // The rate-us dialog and its stars bind their own buttons.
    registry.add<RateUSManager>();
    registry.add<EmptyStarModel>();
    registry.add<HubTestPanel>()
        .op("InitialiseAds", &HubTestPanel::InitialiseAds)
        .op("BannerNetwork", &HubTestPanel::BannerNetwork)
        .op("BannerPosition", &HubTestPanel::BannerPosition)
        .op("ShowBanner", &HubTestPanel::ShowBanner)
        .op("ShowBigBanner", &HubTestPanel::ShowBigBanner)
        .op("HideBanner", &HubTestPanel::HideBanner)
        .op("HideBigBanner", &HubTestPanel::HideBigBanner)
        .op("ShowInterstitial", &HubTestPanel::ShowInterstitial)
        .op("ShowRewardedVideo", &HubTestPanel::ShowRewardedVideo)
        .op("ShowRewardedInterstitial", &HubTestPanel::ShowRewardedInterstitial)
        .op("ShowAppOpenAd", &HubTestPanel::ShowAppOpenAd)
        .op("RateUsLevel", &HubTestPanel::RateUsLevel)
        .op("ShowRateUsDialog", &HubTestPanel::ShowRateUsDialog)
        .op("OpenReviewSheet", &HubTestPanel::OpenReviewSheet)
        .op("OpenStarRating", &HubTestPanel::OpenStarRating)
        .op("StartUpdateCheck", &HubTestPanel::StartUpdateCheck)
        .op("StartAdBreak", &HubTestPanel::StartAdBreak)
        .op("StartAdBreakOnce", &HubTestPanel::StartAdBreakOnce)
        .op("StopAdBreak", &HubTestPanel::StopAdBreak)
        .op("ReloadScene", &HubTestPanel::ReloadScene)
        .op("OpenGameScene", &HubTestPanel::OpenGameScene)
        .op("VibrationTest", &HubTestPanel::VibrationTest)
        .op("StatePage", &HubTestPanel::StatePage)
        .op("LogOlder", &HubTestPanel::LogOlder)
        .op("LogNewer", &HubTestPanel::LogNewer);
    // The loads are bound so that the retry and reload timers can invoke them.
    registry.add<InterestitialsManager>().op("loadInterestitials",
                                             &InterestitialsManager::loadInterestitials);
    registry.add<RVManager>().op("loadRewardedVideoAds", &RVManager::loadRewardedVideoAds);
    registry.add<AdmobRVInter>().op("loadAdmobRVInter", &AdmobRVInter::loadAdmobRVInter);
    registry.add<AdmobBanners>();
    registry.add<MaxBanners>();
    registry.add<AdmobOpenAds>().op("delayLoadCall", &AdmobOpenAds::delayLoadCall);
    registry.add<MaxOpenAds>().op("delayLoadCall", &MaxOpenAds::delayLoadCall);
}

// The lambdas keep a reference to the engine, so the engine has to outlive every use of them. A
// command answers with an empty string on success and with a message otherwise.
void addScriptSupport(Engine& engine, ControlScript& script) {
    script.addCommand("profile", [&engine](const std::vector<std::string>& args) {
        if (args.empty()) return std::string("usage: profile KEY=VALUE");
        // A text value may hold spaces ("consent.formError=Form failed").
        std::string assignment = args[0];
        // The words arrive as separate arguments: "profile consent.formError=Form failed" gives
        // two, joined again with a single space to "consent.formError=Form failed".
        for (size_t i = 1; i < args.size(); ++i)
            assignment += " " + args[i];
        std::string error;
        if (!DeviceProfile::of(engine).set(assignment, &error)) return "profile: " + error;
        return std::string();
    });
    // The script as the person in front of the ad on screen.
    script.addCommand("ad", [&engine](const std::vector<std::string>& args) {
        AdScreen& screen = engine.context<AdScreen>();
        // Starts as the usage text and is replaced only when one of the forms below matches, so
        // "ad watch now" or an unknown word returns the usage. A plain "ad watch" replaces it with
        // the screen's own answer, which is empty when it worked.
        std::string error = "usage: ad watch|close|click [ad|banner|mrec]";
        if (args.size() == 1 && args[0] == "watch") error = screen.watch();
        if (args.size() == 1 && args[0] == "close") error = screen.close();
        // One or two words are accepted: "ad click banner" passes "banner" on, and a bare "ad
        // click" passes an empty string.
        if (!args.empty() && args.size() <= 2 && args[0] == "click")
            error = screen.click(args.size() == 2 ? args[1] : "");
        // A refusal and the usage text both get the prefix, so a wrong form reads "ad: usage: ad
        // watch|close|click [ad|banner|mrec]".
        return error.empty() ? error : "ad: " + error;
    });
    // The script as the person in front of the store's review sheet.
    script.addCommand("review", [&engine](const std::vector<std::string>& args) {
        if (args.size() != 1 || args[0] != "close") return std::string("usage: review close");
        if (!engine.context<ReviewSheet>().close())
            return std::string("review: no sheet on screen");
        return std::string();
    });
    script.addStateContributor([&engine](nlohmann::json& state) {
        // Without a hub the "hub" member is left out, while "ads" is written every time.
        if (Quorvex* hub = Quorvex::Instance(engine)) state["hub"] = hub->publicState();
        state["ads"] = engine.context<AdScreen>().state();
    });
}

} // namespace

bool installHub(Engine& engine, ControlScript* script, const HubInstallOptions& options,
                std::string* error) {
    registerComponents(engine);
    installFirebase(engine);
    ServiceQueue::of(engine); // its delivery hook takes its place in the frame now
    Vibrator::set(engine, std::make_unique<VibratorStandIn>(engine));

    DeviceProfile& profile = DeviceProfile::of(engine);
    // On failure the components, the queue and the vibrator are already in place but the script
    // commands are not, so a caller must not treat the engine as fully installed. An empty path
    // skips the load, and the profile keeps its defaults.
    if (!options.profile.empty() && !profile.loadFile(options.profile, error)) return false;

    // Without the file the scene's shipped values stand; the game runs either way.
    std::string why;
    std::vector<std::string> refused;
    // Two kinds of trouble are told apart: when load returns false, why holds the reason and the
    // whole file is given up, while refused collects single settings that were turned down.
    // Neither changes the return value.
    if (!options.configFile.empty() &&
        !ServiceSettings::of(engine).load(options.configFile, &why, &refused))
        Log::get().error(why + "; the shipped service settings are used");
    for (const std::string& line : refused)
        Log::get().error(line + "; the shipped value is used, the other settings apply");

    if (script) addScriptSupport(engine, *script);
    return true;
}

} // namespace gyrix
