// The controller's battle sounds: the hit sounds in rotation and the fight's start.
#include "engine/audio/AudioSource.h"
#include "game/GameManager.h"

namespace gyrix {

void GameManager::PlayHitSound(AudioSource& source) {
    if (a >= 0 && a < int(attackAudios.size()) && attackAudios[size_t(a)])
        source.PlayOneShot(attackAudios[size_t(a)]);
    a = a >= 2 ? 0 : a + 1;
}

void GameManager::PlayBattleSound() {
    playOneShot(battleSound);
}

} // namespace gyrix
