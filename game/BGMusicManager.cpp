/*
 * Plays the interface's one-shot effects through a single audio source. Awake claims the shared
 * instance if no other player holds it, Start hooks a press sound onto the buttons it finds, and
 * OnDestroy unhooks them. The named effects differ only in the clip they pass to PlaySingleSound,
 * which alone checks the stored switch and unset fields.
 */
#include "game/BGMusicManager.h"

#include "engine/audio/AudioClips.h"
#include "engine/core/Engine.h"
#include "engine/scene_format/FieldTable.h"
#include "engine/ui/Button.h"

namespace gyrix {

BGMusicManager* BGMusicManager::Instance() {
    return _Instance.find();
}

BGMusicManager* BGMusicManager::Instance(Engine& engine) {
    // Held as a reference that empties with its object, so after the first
    // player's scene is gone the one of the scene now loaded takes over.
    return _Instance.find(engine);
}

void BGMusicManager::Awake() {
    // The first one stays while it lives.
    if (!_Instance.get(engine())) _Instance.set(engine(), this);
}

void BGMusicManager::Start() {
    Ref<BGMusicManager> self(this); // a button may outlive this player
    // One scan at start: a button created later gets no press sound from here. The listener id is
    // kept beside its button because removal needs both.
    for (Button* button : engine().findObjectsOfType<Button>(true))
        if (!button->gameObject().isTemplate())
            pressSounds_.emplace_back(button, button->addListener([self] {
                if (self) self->ButtonSound();
            }));
}

void BGMusicManager::OnDestroy() {
    for (auto& [button, id] : pressSounds_)
        if (button) button->removeListener(id);
    pressSounds_.clear();
}

void BGMusicManager::ButtonSound() {
    PlaySingleSound(ButtonClip, 1.0f);
}

void BGMusicManager::WooshSound() {
    PlaySingleSound(wooshSound, 1.0f);
}

void BGMusicManager::ButtonAppear() {
    PlaySingleSound(btnAppear, 1.0f);
}

void BGMusicManager::PlayBarCollisionSound() {
    PlaySingleSound(BarCollisionSound, 1.0f);
}

void BGMusicManager::PlaySingleSound(const AudioClipPtr& clip, float volume) {
    // A switch that was never stored counts as 1, so effects play by default. It is read on each
    // call, so a change takes effect with the next sound.
    if (engine().store().getInt("CanPlaySounds", 1) != 1) return;
    if (SfxAudioSource && clip) SfxAudioSource->PlayOneShot(clip, volume);
}

const FieldTableBase& BGMusicManager::fields() {
    static const FieldTable<BGMusicManager> table =
        FieldTable<BGMusicManager>("The shared player of the interface's sound effects, silent "
                                   "unless \"CanPlaySounds\" is 1; every button gets its press "
                                   "sound.")
            .field("SfxAudioSource", &BGMusicManager::SfxAudioSource, "the player of every effect")
            .field("ButtonClip", &BGMusicManager::ButtonClip, "a button press")
            .field("BarCollisionSound", &BGMusicManager::BarCollisionSound,
                   "the multiplier's pointer entering a zone")
            .field("wooshSound", &BGMusicManager::wooshSound, "a panel opening")
            .field("btnAppear", &BGMusicManager::btnAppear, "a button appearing");
    return table;
}

} // namespace gyrix
