/*
 * Forwards clicks on its own object's button to the rating dialog as a fixed number, listening
 * only between OnEnable and OnDisable.
 */
#include "hub/EmptyStarModel.h"

#include "engine/scene_format/FieldTable.h"
#include "hub/RateUSManager.h"

namespace gyrix {

const FieldTableBase& EmptyStarModel::fields() {
    static const FieldTable<EmptyStarModel> table =
        FieldTable<EmptyStarModel>(
            "One star of the hub's rate-us dialog; its object's button gives the rating.")
            .field("manager", &EmptyStarModel::manager, "the dialog's RateUSManager")
            .field("currentIndex", &EmptyStarModel::currentIndex, "the rating this star stands for")
            .range(1, 5);
    return table;
}

void EmptyStarModel::OnEnable() {
    button_ = gameObject().getComponent<Button>();
    // The lambda captures this, so the id is kept for OnDisable to remove the listener; an object
    // without a button is skipped.
    if (button_) listener_ = button_->addListener([this] { onRateClicked(); });
}

void EmptyStarModel::OnDisable() {
    if (button_) button_->removeListener(listener_);
    button_ = nullptr;
}

void EmptyStarModel::onRateClicked() {
    if (manager) manager->onRateClicked(currentIndex);
}

} // namespace gyrix
