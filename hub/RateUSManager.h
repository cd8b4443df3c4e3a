#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <vector>

namespace gyrix {

// The hub's rate-us dialog: the player picks 1 to 5 stars and presses the
// button. A submitted rating is stored ("userhasreviewed"), so the dialog is
// not offered again, and a good one is handed to the store's review sheet.
class RateUSManager : public Component {
    GYRIX_COMPONENT(RateUSManager)

public:
    std::vector<Ref<GameObject>> filledStars; // a rating of k shows the first k
    Ref<Text> NotNowButtonTxt;                // "Not Now" until a star is chosen, then "Submit"
    Ref<Button> NotNowBtn;
    Ref<GameObject> parentObj; // the dialog's enclosing object, hidden with it

    static const FieldTableBase& fields();
    void OnEnable() override;
    void OnDisable() override;

    void onRateClicked(int rating);
    void closeButtonPressed();

private:
    int mIndex = 0;
};

} // namespace gyrix
