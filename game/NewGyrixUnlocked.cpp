/*
 * Fills the panel from the stored unlock number each time the panel is enabled, so that number
 * must be stored before the panel is shown.
 */
#include "game/NewGyrixUnlocked.h"

#include "engine/core/Engine.h"
#include "engine/scene_format/FieldTable.h"
#include "game/GameManager.h"

namespace gyrix {

namespace {

// A null picture leaves the image showing what it had.
void show(const Ref<Image>& image, const std::string* picture) {
    if (image && picture) image->picture = *picture;
}

} // namespace

void NewGyrixUnlocked::DecorateThePanel() {
    GameManager* gm = GameManager::instance.get(engine());
    if (!gm) return;
    int unlocked = engine().store().getInt(GameManager::totalUnlockedId, 0);
    // Both merged units are of one level, so they share a picture: with 5 stored, picture 4
    // appears twice and picture 5 once.
    show(old1, gm->pictureOf(unlocked - 1));
    show(old2, gm->pictureOf(unlocked - 1));
    show(new1, gm->pictureOf(unlocked));
}

void NewGyrixUnlocked::ClosePanel() {
    gameObject().setActive(false);
}

const FieldTableBase& NewGyrixUnlocked::fields() {
    static const FieldTable<NewGyrixUnlocked> table =
        FieldTable<NewGyrixUnlocked>("The panel announcing a newly unlocked unit level.")
            .field("old1", &NewGyrixUnlocked::old1, "picture of the first merged unit")
            .field("old2", &NewGyrixUnlocked::old2, "picture of the second merged unit")
            .field("new1", &NewGyrixUnlocked::new1, "picture of the new unit");
    return table;
}

} // namespace gyrix
