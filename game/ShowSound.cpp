/*
 * Plays one of two sounds of the shared player whenever its object is enabled, and stays silent
 * when there is no player.
 */
#include "game/ShowSound.h"

#include "engine/scene_format/FieldTable.h"
#include "game/BGMusicManager.h"

namespace gyrix {

void ShowSound::OnEnable() {
    BGMusicManager* player = BGMusicManager::Instance(engine());
    if (!player) return;
    if (effect == Effect::Woosh)
        player->WooshSound();
    else
        player->ButtonAppear();
}

const FieldTableBase& ShowSound::fields() {
    // The names stand in the order of the enumerators; keep both in step.
    static const FieldTable<ShowSound> table =
        FieldTable<ShowSound>("Plays an interface effect each time its object is shown.")
            .choice("effect", &ShowSound::effect, {"Woosh", "ButtonAppear"},
                    "Woosh for a panel opening, ButtonAppear for a button appearing");
    return table;
}

} // namespace gyrix
