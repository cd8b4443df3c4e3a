#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/RunInstance.h"
#include "engine/ui/Button.h"

#include <utility>
#include <vector>

namespace gyrix {

// The shared player of the interface's sound effects (button press, whoosh,
// a button appearing, the multiplier bar's collision, any clip), all gated by
// the stored switch "CanPlaySounds". At its start it gives every button of
// the loaded scenes its press sound.
class BGMusicManager final : public Component {
    GYRIX_COMPONENT(BGMusicManager)
public:
    // The first instance; a later one does not replace it while it lives.
    static BGMusicManager* Instance();
    static BGMusicManager* Instance(Engine& engine); // the same, in that engine

    // Scene fields: meanings in fields().
    Ref<AudioSource> SfxAudioSource;
    AudioClipPtr ButtonClip;
    AudioClipPtr BarCollisionSound;
    AudioClipPtr wooshSound;
    AudioClipPtr btnAppear;

    void ButtonSound();
    void WooshSound();
    void ButtonAppear();
    void PlayBarCollisionSound();
    // `volume` on the engine's scale, 1 full.
    void PlaySingleSound(const AudioClipPtr& clip, float volume);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    static const FieldTableBase& fields();

private:
    static constexpr RunInstance<BGMusicManager> _Instance{};
    // The press sounds given at Start, taken back when this player goes:
    // a button that outlives it (one kept across scenes) would otherwise
    // gather one dead listener per level.
    std::vector<std::pair<Ref<Button>, Button::ListenerId>> pressSounds_;
};

} // namespace gyrix
