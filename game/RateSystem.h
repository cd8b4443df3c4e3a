#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

#include <string>
#include <string_view>
#include <vector>

namespace gyrix {

// The game's star rating dialog: four or five stars send the player to the
// app's store page, fewer to a feedback mail. The links come from the
// scene, or from the app's configuration ("StorePageURL", "FeedbackEmail").
class RateSystem final : public Component {
    GYRIX_COMPONENT(RateSystem)
public:
    // Scene fields (see fields()).
    std::string ClickedStar;   // picture of a chosen star
    std::string UnclickedStar; // picture of a star not chosen
    Ref<GameObject> Stars;     // its first five children are the star images, in order
    Ref<GameObject> RateUsBox; // the rating panel
    Ref<GameObject> ThanksBox; // the thank-you panel
    Ref<GameObject> SubmitButton;
    std::string StorePageURL;  // shipped default; the configuration may replace it
    std::string FeedbackEmail; // shipped default; the configuration may replace it

    int starsRated = 0; // the chosen rating, 0 until a star is chosen

    static constexpr int starCount = 5;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void starCliked(int rating);
    void RateUsSubmit();
    void SendMail();
    // The dialog's close controls: hides it.
    void ClosePanel();

    // Escapes `text` as a web form does, then writes its spaces as "%20":
    // letters, digits and "-_.*" stay as they are, every other byte of the
    // UTF-8 text becomes "%" and two upper-case hex digits.
    static std::string MyEscapeURL(std::string_view text);

    static const FieldTableBase& fields();

private:
    // The star images (the first five children of Stars that exist).
    std::vector<GameObject*> starImages() const;

    struct Binding {
        Ref<Button> button;
        Button::ListenerId id;
    };
    std::vector<Binding> starBindings_; // the star controls' clicks, while enabled
};

} // namespace gyrix
