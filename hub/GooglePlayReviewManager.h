#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/RunInstance.h"
#include "sdk/ReviewSdk.h"

#include <memory>
#include <optional>
#include <string_view>

namespace gyrix {

// The store's in-app review sheet: prepared once per run at ad
// initialisation and launched at most once, when the hub's rate-us dialog
// hands a good rating on. A companion of the hub for the whole run.
class GooglePlayReviewManager : public Component {
    GYRIX_COMPONENT(GooglePlayReviewManager)

public:
    // Scene value; remote configuration overwrites it ("SDKEnableInAppReview").
    bool EnableInAppReview = false;

    // The run's manager, looked up among the loaded objects on first use; null if none.
    static GooglePlayReviewManager* Instance();
    static GooglePlayReviewManager* Instance(Engine& engine); // the same, in that engine
    static const FieldTableBase& fields();

    // Prepares the review flow, when the review is enabled.
    void loadData();
    // Launches the prepared flow; true when the launch was started.
    bool ShowRateUsDialog();

    void Awake() override;
    void OnDestroy() override;

private:
    Routine loadAppReviewDialog();
    Routine showInAppReview();
    void log(std::string_view msg);

    static constexpr RunInstance<GooglePlayReviewManager> _Instance{};
    std::shared_ptr<ReviewManager> _reviewManager;
    std::optional<ReviewInfo>
        _playReviewInfo; // none before loading, after a failure, after a launch
};

} // namespace gyrix
