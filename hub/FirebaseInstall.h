#pragma once

namespace gyrix {

class Engine;

// Makes the remote-configuration and analytics components known to scene
// descriptions and the control script: the revenue trackers Quorvex_AppsFlyer
// and Quorvex_Adjust and the game's defaults hook SetFirebaseDefaults, in
// `engine`'s registry. The services themselves need no wiring: each run
// (engine) gets its own FirebaseManager and SDK stand-ins on first use.
void installFirebase(Engine& engine);

} // namespace gyrix
