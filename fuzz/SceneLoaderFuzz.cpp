// A scene description as a designer might write it: parsed, built with every
// component type the app registers, activated and run for a few frames.
#include "FuzzSupport.h"
#include "app/App.h"
#include "engine/core/JsonText.h"
#include "engine/core/MemorySettingsStore.h"
#include "engine/scene_format/SceneDescription.h"

#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gyrix;
    std::string error;
    std::optional<nlohmann::json> description = parseJson(fuzz::text(data, size), error, true);
    if (!description) return 0;
    AppOptions options;
    options.headless = true;
    options.dataDir = fuzz::freshDir();
    std::ostringstream out;
    App app(options, out);
    Engine& engine = app.engine();
    engine.setStore(std::make_unique<MemorySettingsStore>());
    engine.scenes().registerScene("fuzz", [&](SceneBuilder& builder) {
        buildSceneFromJson(builder, *description, "fuzz.json");
    });
    engine.scenes().loadScene("fuzz");
    for (int i = 0; i < 3 && !engine.app().quitRequested(); ++i)
        engine.frame(1.0f / 60.0f);
    return 0;
}
