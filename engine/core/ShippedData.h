#pragma once

#include <filesystem>

namespace gyrix {

// The folder of the data the game ships with (scenes, fonts): share/gyrix
// beside the folder of the running executable, so an installed game
// (PREFIX/bin/gyrix, PREFIX/share/gyrix) and a build tree (BUILD/app/gyrix,
// BUILD/share/gyrix, laid out by the build) find theirs without a path from
// the build machine. $GYRIX_DATA_ROOT, when set, wins.
std::filesystem::path shippedDataDirectory();

} // namespace gyrix
