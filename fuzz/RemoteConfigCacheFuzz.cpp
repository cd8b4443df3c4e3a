// The remote-configuration cache file as found in the data directory: read at
// start, answered from, fetched over and written back.
#include "FuzzSupport.h"
#include "engine/core/Engine.h"
#include "sdk/RemoteConfigStandIn.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gyrix;
    std::filesystem::path dir = fuzz::freshDir();
    fuzz::writeFile(dir / RemoteConfigStandIn::CacheFileName, fuzz::text(data, size));
    Engine engine;
    engine.app().dataDir = dir;
    {
        RemoteConfigStandIn remote(engine);
        for (const char* key : {"SDKTestMode", "SDK_adTimerInter", "ApplovinSDKKey", ""}) {
            (void)remote.getBool(key);
            (void)remote.getLong(key);
            (void)remote.getDouble(key);
            (void)remote.getString(key);
        }
        remote.fetch(std::chrono::hours(12), [](const FetchResult&) {});
        remote.activate([](bool) {});
        for (int i = 0; i < 3; ++i)
            engine.frame(1.0f);
    }
    return 0;
}
