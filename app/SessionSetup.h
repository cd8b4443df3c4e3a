#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace gyrix {

// The set-up block at the top of a recorded session: what must hold before
// the first scene loads. It begins with `mode window|headless` as the first
// command line and ends with a line `start`, where the first scene loads:
//   mode window|headless        the run behaves as in the window (a person
//                               answers the consent form, presses on ads go
//                               to the ads) or headless
//   seed N                      the seed of the random source
//   remote-config-cache JSON    the remote configuration cache as it stood
//   device JSON                 the device profile, every member
//   scene NAME                  the scene the run started in
//   main-scene NAME             the scene its start-up road released (--main-scene)
//   window W H [INSET], clock ISO, pref KEY VALUE
//   start                       the end of the block
// `mode`, `seed` and the cache are taken before the engine exists; the other
// lines run as commands before the first scene loads.
struct SessionSetup {
    bool window = false;
    std::optional<uint64_t> seed;
    std::optional<std::string> remoteConfigCache;   // the file's text
    std::optional<std::pair<int, int>> screen;      // the size of the first `window` line
    std::vector<std::pair<int, std::string>> lines; // by line number, to run before the scene
    int nextLine = 1;                               // the number of the first line after the block
};

// Reads the set-up block at the start of `in`. Without one (the first command
// is not `mode`), nothing and `in` is back where it was. A bad set-up line, or
// a block without its `start`, is nothing with "script line N: reason" in
// `error`. After a block, `in` stands at the line after its `start`.
std::optional<SessionSetup> readSessionSetup(std::istream& in, std::string& error);

// Whether `command` belongs in a set-up block only: elsewhere it is an error.
bool isSetupOnlyCommand(const std::string& command);

} // namespace gyrix
