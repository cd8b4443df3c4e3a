// A device profile file, then each of its lines as a `profile` change.
#include "FuzzSupport.h"
#include "engine/core/Engine.h"
#include "sdk/DeviceProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gyrix;
    Engine engine;
    DeviceProfile& profile = DeviceProfile::of(engine);
    std::filesystem::path file = fuzz::freshDir() / "profile.json";
    fuzz::writeFile(file, fuzz::text(data, size));
    std::string error;
    profile.loadFile(file, &error);
    fuzz::forEachLine(fuzz::text(data, size),
                      [&](std::string_view line) { profile.set(line, &error); });
    (void)profile.orientation();
    (void)profile.root().dump();
    return 0;
}
