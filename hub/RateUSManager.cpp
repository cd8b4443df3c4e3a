/*
 * Runs the rating dialog from opening to close. Enabling it clears the stars, binds the button and
 * restores the first caption; choosing a star fills the row and changes the caption; pressing the
 * button hides the dialog and reports a submitted rating to the hub. The caption is the state
 * these steps share, so code that alters its text also alters what the button does.
 */
#include "hub/RateUSManager.h"

#include "engine/scene_format/FieldTable.h"
#include "hub/Quorvex.h"

namespace gyrix {

namespace {

constexpr std::string_view kNotNow = "Not Now";
constexpr std::string_view kSubmit = "Submit";

} // namespace

const FieldTableBase& RateUSManager::fields() {
    static const FieldTable<RateUSManager> table =
        FieldTable<RateUSManager>("The hub's rate-us dialog: stars and one button, \"Not Now\" "
                                  "or \"Submit\".")
            .field("filledStars", &RateUSManager::filledStars,
                   "the filled-star pictures, in order; a rating of k shows the first k")
            .field("NotNowButtonTxt", &RateUSManager::NotNowButtonTxt,
                   "the button's caption: \"Not Now\", then \"Submit\" once a star is chosen")
            .field("NotNowBtn", &RateUSManager::NotNowBtn, "the dialog's button")
            .field("parentObj", &RateUSManager::parentObj,
                   "the dialog's enclosing object, hidden with it");
    return table;
}

void RateUSManager::OnEnable() {
    for (auto& star : filledStars)
        if (star) star->setActive(false);
    if (NotNowBtn) NotNowBtn->addListener([this] { closeButtonPressed(); });
    if (NotNowButtonTxt) NotNowButtonTxt->text = kNotNow;
}

void RateUSManager::OnDisable() {
    // OnEnable adds a listener at each opening, so without this a reopened dialog would run
    // closeButtonPressed more than once per press.
    if (NotNowBtn) NotNowBtn->removeAllListeners();
}

void RateUSManager::onRateClicked(int rating) {
    mIndex = rating;
    // A rating of 3 shows indices 0, 1 and 2 and hides the rest, so lowering a choice from 5 to 3
    // also works.
    for (size_t i = 0; i < filledStars.size(); ++i)
        if (filledStars[i]) filledStars[i]->setActive(int(i) < rating);
    if (NotNowButtonTxt) NotNowButtonTxt->text = kSubmit;
}

void RateUSManager::closeButtonPressed() {
    // Read before hiding: the caption is the dialog's state, and the next
    // opening sets it back.
    bool submitted = NotNowButtonTxt && NotNowButtonTxt->text == kSubmit;
    gameObject().setActive(false);
    if (parentObj) parentObj->setActive(false);
    if (!submitted) return;
    Quorvex* hub = Quorvex::Instance(engine());
    if (!hub) return;
    hub->logEvent("UserRatedInGame");
    hub->setUserReviewValue(1);
    // Ratings of 4 and 5 open the review dialog; 1 to 3 are logged and go no further.
    if (mIndex >= 4) {
        hub->openReviewDialogByGoogle();
        hub->logEvent("GoodRatingGiven");
    } else {
        hub->logEvent("BadRatingGiven");
    }
}

} // namespace gyrix
