#include "game/NewGyrixUnlocked.h"

#include "engine/core/Engine.h"
#include "engine/scene_format/SceneDescription.h"
#include "game/GameManager.h"

namespace gyrix {

namespace {

void show(const Ref<Image>& image, const std::string* picture) {
    if (image && picture) image->picture = *picture;
}

} // namespace

void NewGyrixUnlocked::DecorateThePanel() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    int unlocked = engine().store().getInt(GameManager::totalUnlockedId, 0);
    show(old1, gm->pictureOf(unlocked - 1));
    show(old2, gm->pictureOf(unlocked - 1));
    show(new1, gm->pictureOf(unlocked));
}

void NewGyrixUnlocked::ClosePanel() {
    gameObject().setActive(false);
}

void NewGyrixUnlocked::load(FieldReader& f) {
    f.read("old1", old1);
    f.read("old2", old2);
    f.read("new1", new1);
}

} // namespace gyrix
