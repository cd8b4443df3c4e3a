// The contract of the other outside services' interfaces: every completion
// runs exactly once, later than the call, inside a frame on the engine's
// thread; calls that need no answer return without calling back.

#include "ContractRun.h"
#include "sdk/AnalyticsStandIn.h"
#include "sdk/AppUpdateStandIn.h"
#include "sdk/AttributionStandIn.h"
#include "sdk/ConsentStandIn.h"
#include "sdk/NotificationStandIn.h"
#include "sdk/PushTokenStandIn.h"
#include "sdk/QualityControlStandIn.h"
#include "sdk/RemoteConfigStandIn.h"
#include "sdk/ReviewStandIn.h"

#include <memory>

using namespace gyrix;
using namespace gyrix::contract;

namespace {

// Each suite: the bindings of its interface, made for the run's engine.
template <class Sdk> struct ServiceContract : ::testing::TestWithParam<Binding<Sdk>> {
    // The member order matters: sdk is built from run.engine, so run must be constructed first,
    // and because members are destroyed in reverse the SDK goes before the engine it refers to.
    ContractRun run;
    // GetParam() comes from a base class that depends on Sdk, so the compiler finds it only
    // through this->. Each test gets a new fixture, and with it its own engine and binding.
    std::unique_ptr<Sdk> sdk = this->GetParam().make(run.engine);

    // Waits for `probe`'s first call, lets more frames pass, and checks it came once.
    void expectOnce(const Probe& probe) {
        // until() gives up after 300 frames of 0.1 s. If the callback already came inside the
        // call, until() returns without running a frame, and the early answer is reported below as
        // a fault of the probe.
        EXPECT_TRUE(run.until([&] { return probe.calls > 0; })) << probe.name << " never came";
        // Twenty more frames are two seconds of engine time in which a second, unwanted callback
        // can show itself. Without them the count would be read in the very frame of the first
        // call and a repeat would go unnoticed.
        run.frames(20);
        EXPECT_EQ(probe.calls, 1) << probe.name;
        // The probe only collects its timing and thread faults; they fail the test when handed to
        // expectSound.
        expectSound({&probe});
    }
};

// Sdk stands first and is the return type, so an instantiation such as engineStandIn<ConsentSdk,
// ConsentStandIn> fits Binding<ConsentSdk>::make as a plain function. StandIn must derive from Sdk
// for the pointer to convert.
template <class Sdk, class StandIn> std::unique_ptr<Sdk> engineStandIn(Engine& engine) {
    return std::make_unique<StandIn>(engine);
}

// GoogleTest appends this name to each test, as in EachStepCompletesOnceLater/StandIn. It must be
// unique within its instantiation and hold only letters, digits and underscores, so a new
// binding's name has to keep to that.
auto caseName = [](const auto& info) { return std::string(info.param.name); };

// ---- Consent ----------------------------------------------------------------------

using ConsentContract = ServiceContract<ConsentSdk>;

TEST_P(ConsentContract, EachStepCompletesOnceLater) {
    // fn() hands out a callback that holds the probe's address, so a probe has to live until the
    // last frame that may call it. Here the frames run inside the test body, while its locals
    // exist.
    Probe updated{run, "consent update"}, dismissed{run, "consent form"};
    // The probe drops the callback's arguments: a completion with an error counts just like one
    // without. The contract tested is when and how often it answers, not what it says.
    run.call(
        [&] { sdk->updateConsentInformation({}, updated.fn<std::optional<ConsentFormError>>()); });
    expectOnce(updated);
    // The form is requested only after the update has completed, so the two steps never overlap
    // and each probe sees its own step alone.
    run.call([&] {
        sdk->loadAndShowConsentFormIfRequired(dismissed.fn<std::optional<ConsentFormError>>());
    });
    expectOnce(dismissed);
}

INSTANTIATE_TEST_SUITE_P(Bindings, ConsentContract,
                         ::testing::Values(Binding<ConsentSdk>{
                             "StandIn", engineStandIn<ConsentSdk, ConsentStandIn>}),
                         caseName);

// ---- Remote configuration ----------------------------------------------------------

using RemoteConfigContract = ServiceContract<RemoteConfigSdk>;

// The hub's order: dependencies, defaults, fetch, activation; then a default reads back.
TEST_P(RemoteConfigContract, EachStepCompletesOnceLaterAndDefaultsReadBack) {
    // One probe for each step, so that a late repeat of one step is not counted as the answer of
    // the next and a failure names the step it belongs to.
    Probe checked{run, "dependency check"}, defaulted{run, "defaults"}, fetched{run, "fetch"},
        activated{run, "activation"};
    run.call([&] { sdk->checkAndFixDependencies(checked.fn<DependencyStatus>()); });
    expectOnce(checked);
    RemoteDefaults defaults;
    // The cast fixes the type of the default as a 64-bit integer, which getLong reads back below.
    defaults.add("contractKey", int64_t(42));
    run.call([&] { sdk->setDefaults(defaults, defaulted.fn<bool>()); });
    expectOnce(defaulted);
    // A fetch that fails still passes as long as it answers once, since the result is not looked
    // at. That lets the suite run where nothing can be fetched.
    run.call([&] { sdk->fetch(std::chrono::hours(12), fetched.fn<const FetchResult&>()); });
    expectOnce(fetched);
    run.call([&] { sdk->activate(activated.fn<bool>()); });
    expectOnce(activated);
    // Read last, after activation, so it also shows that fetching and activating left the default
    // of 42 in place.
    EXPECT_EQ(sdk->getLong("contractKey"), 42);
    EXPECT_EQ(sdk->getString("contractKeyNobodySet"), "");
}

INSTANTIATE_TEST_SUITE_P(Bindings, RemoteConfigContract,
                         ::testing::Values(Binding<RemoteConfigSdk>{
                             "StandIn", engineStandIn<RemoteConfigSdk, RemoteConfigStandIn>}),
                         caseName);

// ---- Analytics, notifications, quality control: no answers -----------------------------

using AnalyticsContract = ServiceContract<AnalyticsSdk>;

TEST_P(AnalyticsContract, AnEventIsTakenWithoutAnswer) {
    run.call([&] { sdk->logEvent("contract_event", {{"Placeholder", std::string("x")}}); });
    // Half a second of frames lets work put off by the call run while the SDK still exists. The
    // test has no expectation of its own: it fails if something throws or crashes.
    run.frames(5);
}

INSTANTIATE_TEST_SUITE_P(Bindings, AnalyticsContract,
                         ::testing::Values(Binding<AnalyticsSdk>{
                             "StandIn", engineStandIn<AnalyticsSdk, AnalyticsStandIn>}),
                         caseName);

using NotificationContract = ServiceContract<NotificationSdk>;

// With the service working, scheduling and cancelling throw nothing.
TEST_P(NotificationContract, SchedulingAndCancellingSucceed) {
    NotificationChannel channel;
    // The same id is passed to sendNotification below, and the channel is registered before the
    // notification that names it.
    channel.id = "contract";
    channel.name = "Contract";
    LocalNotification notification{"Title", "Text", {}, std::chrono::hours(24)};
    run.call([&] {
        sdk->requestPermission("android.permission.POST_NOTIFICATIONS");
        sdk->registerChannel(channel);
        // EXPECT_NO_THROW notes a failure and goes on, so sending is still tried when cancelling
        // throws.
        EXPECT_NO_THROW(sdk->cancelAllNotifications());
        EXPECT_NO_THROW(sdk->sendNotification(notification, "contract", 1));
    });
    run.frames(5);
}

INSTANTIATE_TEST_SUITE_P(Bindings, NotificationContract,
                         ::testing::Values(Binding<NotificationSdk>{
                             "StandIn", engineStandIn<NotificationSdk, NotificationStandIn>}),
                         caseName);

using QualityControlContract = ServiceContract<QualityControlBridge>;

TEST_P(QualityControlContract, AStaticCallReturnsWithoutAnswer) {
    // Whatever callStatic returns is ignored; the call only has to come back and leave the
    // following frames undisturbed.
    run.call([&] { sdk->callStatic("QualityControl", "create"); });
    run.frames(5);
}

INSTANTIATE_TEST_SUITE_P(Bindings, QualityControlContract,
                         ::testing::Values(Binding<QualityControlBridge>{
                             "StandIn",
                             engineStandIn<QualityControlBridge, QualityControlStandIn>}),
                         caseName);

// ---- Attribution and the push token --------------------------------------------------------

using AttributionContract = ServiceContract<AttributionSdk>;

// Started with a key, the SDK tells its receiver how the install was
// attributed, once, and its request listener hears the answer.
TEST_P(AttributionContract, TheReceiverHearsOnceLater) {
    Probe attributed{run, "conversion data"}, response{run, "request response"};
    AttributionReceiver receiver;
    // Success and failure share one probe, so either answer will do, but a binding that raised
    // both would count two and fail expectOnce.
    receiver.onConversionDataSuccess = attributed.fn<const std::string&>();
    receiver.onConversionDataFail = attributed.fn<const std::string&>();
    run.call([&] {
        // The listener and the receiver are handed over before startSDK, so that no answer can
        // come before there is somebody to hear it.
        sdk->onRequestResponse(response.fn<const AttributionRequestEvent&>());
        sdk->initSDK("contract-dev-key", "com.gyrix.game", receiver);
        sdk->startSDK();
    });
    expectOnce(attributed);
    // Only the faults of the response are checked, not its count: no response at all passes, but
    // one at the wrong time or on another thread fails.
    expectSound({&response});
}

INSTANTIATE_TEST_SUITE_P(Bindings, AttributionContract,
                         ::testing::Values(Binding<AttributionSdk>{
                             "StandIn", engineStandIn<AttributionSdk, AttributionStandIn>}),
                         caseName);

using PushTokenContract = ServiceContract<PushTokenSdk>;

TEST_P(PushTokenContract, TheTokenComesOnceLater) {
    Probe token{run, "token"};
    // Registering the handler is itself the call under test. A binding that already holds a token
    // must still wait for a later frame to deliver it.
    run.call([&] { sdk->onTokenReceived(token.fn<const std::string&>()); });
    expectOnce(token);
}

INSTANTIATE_TEST_SUITE_P(Bindings, PushTokenContract,
                         ::testing::Values(Binding<PushTokenSdk>{
                             "StandIn", engineStandIn<PushTokenSdk, PushTokenStandIn>}),
                         caseName);

// ---- The store: update and review -----------------------------------------------------------

using AppUpdateContract = ServiceContract<AppUpdateSdk>;

TEST_P(AppUpdateContract, TheUpdateCheckAnswersOnceLater) {
    auto client = sdk->createClient();
    Probe checked{run, "update check"};
    run.call(
        [&] { client->getAppUpdateInfo(checked.fn<std::optional<StoreError>, AppUpdateInfo>()); });
    expectOnce(checked);
}

INSTANTIATE_TEST_SUITE_P(Bindings, AppUpdateContract,
                         ::testing::Values(Binding<AppUpdateSdk>{
                             "StandIn", engineStandIn<AppUpdateSdk, AppUpdateStandIn>}),
                         caseName);

using ReviewContract = ServiceContract<ReviewSdk>;

// A prepared flow launches once; the launch answers once, and never says
// whether the player reviewed.
TEST_P(ReviewContract, ThePreparedFlowLaunchesAndAnswersOnceLater) {
    auto client = sdk->createClient();
    Probe prepared{run, "review flow"}, launched{run, "review launch"};
    ReviewInfo info;
    bool ok = false;
    run.call([&] {
        // Written out instead of using fn(), which would drop the flow that the launch needs. It
        // calls hit() itself, so the timing is still checked.
        client->requestReviewFlow([&](std::optional<StoreError> error, ReviewInfo flow) {
            prepared.hit();
            ok = !error;
            info = flow;
        });
    });
    expectOnce(prepared);
    // ok stays false when the request failed or never answered, and expectOnce does not end the
    // test, so this stops it before an empty ReviewInfo is launched.
    ASSERT_TRUE(ok);
    run.call([&] { client->launchReviewFlow(info, launched.fn<std::optional<StoreError>>()); });
    expectOnce(launched);
}

INSTANTIATE_TEST_SUITE_P(Bindings, ReviewContract,
                         ::testing::Values(Binding<ReviewSdk>{
                             "StandIn", engineStandIn<ReviewSdk, ReviewStandIn>}),
                         caseName);

} // namespace
