/*
 * Runs the star dialog from its opening to the page or mail it leads to. Enabling resets the
 * panels and binds a click to each star; a click records the rating, repaints the stars and
 * reveals the submit control; submitting swaps the panels and opens either the store link or a
 * mail link built here. Disabling unbinds the clicks, so the two must stay paired.
 */
#include "game/RateSystem.h"

#include "engine/core/Engine.h"
#include "engine/scene_format/FieldTable.h"
#include "engine/ui/Image.h"
#include "hub/state/ServiceSettings.h"

namespace gyrix {

namespace {

void setActive(const Ref<GameObject>& object, bool active) {
    if (object) object->setActive(active);
}

// The ASCII ranges are spelled out, so the result does not depend on the locale, and bytes of 0x80
// and up are escaped.
bool keptAsIs(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == '*';
}

} // namespace

void RateSystem::Awake() {
    const ServiceSettings& settings = ServiceSettings::of(engine());
    // A value absent from the configuration leaves the scene's own in place.
    if (auto url = settings.text(ServiceSettings::StorePageURL)) StorePageURL = *url;
    if (auto address = settings.text(ServiceSettings::FeedbackEmail)) FeedbackEmail = *address;
}

// Gives an empty list without Stars and a shorter one when there are fewer than five children, so
// callers loop over what is there instead of indexing up to five.
std::vector<GameObject*> RateSystem::starImages() const {
    std::vector<GameObject*> images;
    if (!Stars) return images;
    for (Transform* child : Stars->transform().children()) {
        if (images.size() == starCount) break;
        images.push_back(&child->gameObject());
    }
    return images;
}

void RateSystem::OnEnable() {
    // Each opening starts afresh: no star chosen, the rating panel up.
    starsRated = 0;
    for (GameObject* star : starImages())
        if (auto* image = star->getComponent<Image>()) image->picture = UnclickedStar;
    setActive(RateUsBox, true);
    setActive(ThanksBox, false);
    setActive(SubmitButton, false);
    // Each star control passes its rating; removed again in OnDisable, so
    // that opening the dialog again does not click twice.
    int rating = 0;
    for (GameObject* star : starImages()) {
        // Counted even for a child without a Button, so the third star still passes 3 when the
        // second has no control.
        ++rating;
        if (auto* button = star->getComponent<Button>())
            starBindings_.push_back(
                {button, button->addListener([this, rating] { starCliked(rating); })});
    }
}

void RateSystem::OnDisable() {
    // A button that is gone by now is skipped; clearing the list afterwards keeps old ids from
    // being removed again at the next disable.
    for (Binding& binding : starBindings_)
        if (binding.button) binding.button->removeListener(binding.id);
    starBindings_.clear();
}

// May run several times before submitting: the last click wins, and the stars are all repainted,
// so a lower rating also unmarks some.
void RateSystem::starCliked(int rating) {
    setActive(SubmitButton, true);
    starsRated = rating;
    // A rating of 3 marks indexes 0 to 2 and unmarks 3 and 4.
    int index = 0;
    for (GameObject* star : starImages())
        if (auto* image = star->getComponent<Image>())
            image->picture = index++ < rating ? ClickedStar : UnclickedStar;
}

void RateSystem::RateUsSubmit() {
    setActive(RateUsBox, false);
    setActive(ThanksBox, true);
    // A rating of 4 opens the store page, 3 the mail. OnEnable hides the submit control until a
    // star is clicked, which keeps an unset 0 from being submitted through it.
    if (starsRated > 3)
        engine().app().openURL(StorePageURL);
    else
        SendMail();
}

void RateSystem::SendMail() {
    const Application& app = engine().app();
    // The separators are escaped too: "Feedback :" becomes "Feedback%20%3A" and "|" becomes "%7C".
    // A '&' or '#' in the product name therefore cannot end the subject early.
    std::string subject = MyEscapeURL("Feedback :" + app.productName + "|" + app.packageIdentifier +
                                      "|" + app.platformName);
    std::string body = MyEscapeURL("");
    engine().app().openURL("mailto:" + FeedbackEmail + "?subject=" + subject + "&body=" + body);
}

void RateSystem::ClosePanel() {
    gameObject().setActive(false);
}

std::string RateSystem::MyEscapeURL(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    // As a web form encodes: a space becomes "+", and so a "+" of the text is
    // already "%2B" when the second step turns the spaces' "+" into "%20".
    std::string form;
    for (unsigned char c : text) {
        if (keptAsIs(c)) {
            form += char(c);
        } else if (c == ' ') {
            form += '+';
        } else {
            form += '%';
            // High half first: "é" is the bytes C3 A9 and becomes "%C3%A9". The loop's unsigned
            // char keeps both indexes within 0 to 15; a negative char would shift to a negative
            // index.
            form += hex[c >> 4];
            form += hex[c & 15];
        }
    }
    std::string escaped;
    for (char c : form)
        escaped += c == '+' ? std::string("%20") : std::string(1, c);
    return escaped;
}

const FieldTableBase& RateSystem::fields() {
    static const FieldTable<RateSystem> table =
        FieldTable<RateSystem>("The game's star rating dialog: four or five stars open the "
                               "store page, fewer the feedback mail.")
            .field("ClickedStar", &RateSystem::ClickedStar, "picture of a chosen star")
            .field("UnclickedStar", &RateSystem::UnclickedStar, "picture of a star not chosen")
            .field("Stars", &RateSystem::Stars,
                   "its first five children are the star images (and controls), in order")
            .field("RateUsBox", &RateSystem::RateUsBox, "the rating panel")
            .field("ThanksBox", &RateSystem::ThanksBox, "the thank-you panel")
            .field("SubmitButton", &RateSystem::SubmitButton,
                   "the submit control, shown once a star is chosen")
            .field("StorePageURL", &RateSystem::StorePageURL,
                   "the app's store page, opened for 4 or 5 stars; the configuration's "
                   "\"StorePageURL\" replaces it")
            .field("FeedbackEmail", &RateSystem::FeedbackEmail,
                   "the address of the feedback mail for 3 stars or fewer; the configuration's "
                   "\"FeedbackEmail\" replaces it")
            .state("starsRated", &RateSystem::starsRated, "the chosen rating, 0 before a star")
            .check(
                [](const RateSystem& r, FieldReader& f) {
                    for (auto [name, value] :
                         {std::pair{ServiceSettings::StorePageURL, &r.StorePageURL},
                          std::pair{ServiceSettings::FeedbackEmail, &r.FeedbackEmail}})
                        if (auto problem = ServiceSettings::problemWith(name, *value))
                            f.fail(std::string(name), *problem);
                    // The null test must come first, as the children are read through Stars.
                    if (!r.Stars || r.Stars->transform().children().size() < starCount)
                        f.fail("Stars", "needs five children, the star images");
                },
                {"StorePageURL is a well-formed http(s) link without control characters; "
                 "FeedbackEmail goes into a mail link as it is: no '?', '&' or '#'; neither "
                 "begins with '-'",
                 "Stars has five children"});
    return table;
}

} // namespace gyrix
