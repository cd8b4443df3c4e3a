/*
 * Runs the store review in two steps joined by the stored review info. Loading creates a client
 * and waits for the flow's answer, keeping its info on success; showing uses that info up and
 * launches the sheet. Both steps are routines that wait for a service callback, so
 * ShowRateUsDialog returns before the outcome is known. Without a finished load before it, a show
 * request is refused.
 */
#include "hub/GooglePlayReviewManager.h"

#include "engine/core/Engine.h"
#include "engine/scene_format/FieldTable.h"
#include "hub/Quorvex.h"
#include "sdk/ServiceAnswer.h"

namespace gyrix {

namespace {

// Both callback arguments in one value, since the awaited answer carries a single one; info counts
// only when error is empty.
struct FlowAnswer {
    std::optional<StoreError> error;
    ReviewInfo info;
};

} // namespace

const FieldTableBase& GooglePlayReviewManager::fields() {
    static const FieldTable<GooglePlayReviewManager> table =
        FieldTable<GooglePlayReviewManager>(
            "The store's in-app review sheet, prepared once per run and launched at most once; "
            "a companion of the hub.")
            .showFields()
            .field("EnableInAppReview", &GooglePlayReviewManager::EnableInAppReview,
                   "the in-app review is enabled (remote configuration may change it)");
    return table;
}

GooglePlayReviewManager* GooglePlayReviewManager::Instance() {
    return _Instance.find();
}

GooglePlayReviewManager* GooglePlayReviewManager::Instance(Engine& engine) {
    return _Instance.find(engine);
}

// A companion of the hub: a splash scene loaded again brings a second one,
// which goes at once so that the flow is still prepared and launched once.
void GooglePlayReviewManager::Awake() {
    if (Instance(engine()) != this) return engine().destroy(*this);
    engine().dontDestroyOnLoad(gameObject());
}

void GooglePlayReviewManager::OnDestroy() {
    // A duplicate destroyed by Awake is not the registered instance, so it must not clear the
    // entry of the one that stays.
    if (_Instance.get(engine()) == this) _Instance.set(engine(), nullptr);
}

void GooglePlayReviewManager::log(std::string_view msg) {
    if (Quorvex* hub = Quorvex::Instance(engine())) hub->log(msg);
}

void GooglePlayReviewManager::loadData() {
    if (EnableInAppReview) StartRoutine(loadAppReviewDialog());
}

Routine GooglePlayReviewManager::loadAppReviewDialog() {
    if (!EnableInAppReview) {
        log("Cannot Show inApp Review its Disabled.");
        co_return;
    }
    _reviewManager = ReviewSdk::of(engine()).createClient();
    ServiceAnswer<FlowAnswer> answer = newServiceAnswer<FlowAnswer>();
    // The callback holds its own copy of the answer handle and touches no member, so it does not
    // depend on this component still being there.
    _reviewManager->requestReviewFlow([answer](std::optional<StoreError> error, ReviewInfo info) {
        *answer = FlowAnswer{error, info};
    });
    co_await untilAnswered(answer);
    // An error leaves _playReviewInfo untouched: after a failed first load it is empty, and
    // ShowRateUsDialog answers false until a load succeeds.
    if (std::optional<StoreError> error = (*answer)->error) {
        log("inAppReviewDialog Error While Loading.: " + std::string(storeErrorName(*error)));
        co_return;
    }
    _playReviewInfo = (*answer)->info;
}

bool GooglePlayReviewManager::ShowRateUsDialog() {
    if (!EnableInAppReview) {
        log("Cannot Show inApp Review its Disabled.");
        return false;
    }
    if (_reviewManager && _playReviewInfo) {
        StartRoutine(showInAppReview());
        return true;
    }
    log("inAppReviewDialog: Review Manager is Null or _playReviewInfo is Null because it has "
        "Failed or Shown once.");
    return false;
}

Routine GooglePlayReviewManager::showInAppReview() {
    if (!EnableInAppReview) {
        log("Cannot Show inApp Review its Disabled.");
        co_return;
    }
    log("inAppReviewDialog: Tyring to launch Review Dialog.");
    // Forgotten at once, whatever the launch answers: one launch per run, and
    // a second request while this one waits is refused.
    ReviewInfo info = *_playReviewInfo;
    _playReviewInfo.reset();
    ServiceAnswer<std::optional<StoreError>> answer = newServiceAnswer<std::optional<StoreError>>();
    _reviewManager->launchReviewFlow(
        info, [answer](std::optional<StoreError> error) { *answer = error; });
    co_await untilAnswered(answer);
    // Looked up after the wait, since the hub may have gone in the meantime.
    Quorvex* hub = Quorvex::Instance(engine());
    // The outer layer tells whether an answer came, the inner one whether it is an error; an empty
    // inner value means the launch succeeded.
    if (std::optional<StoreError> error = **answer) {
        log("inAppReviewDialog Error While Showing..: " + std::string(storeErrorName(*error)));
        if (hub) hub->logEvent("inAppReviewDialogFailed");
        co_return;
    }
    log("inAppReviewDialog Showing");
    if (hub) {
        // The sheet has taken the focus: no app-open ad on the way back.
        hub->pauseOpenAdsTemporarily();
        hub->enableOpenAdsWhichWereTemporarilyPaused();
        hub->logEvent("inAppReviewDialogShown");
    }
}

} // namespace gyrix
