// Control-script lines against the app as it stands before its first scene:
// every command's parsing and its answer to arguments of any kind.
#include "FuzzSupport.h"
#include "app/App.h"
#include "engine/core/MemorySettingsStore.h"

#include <cstdlib>
#include <sstream>

namespace {

// Lines that would only run many frames are left out: they cost time and
// test nothing the smaller counts do not.
bool quick(std::string_view line) {
    std::istringstream words{std::string(line)};
    std::string command, count;
    words >> command >> count;
    if (command != "advance" && command != "frames") return true;
    double value = std::strtod(count.c_str(), nullptr);
    return !(value > (command == "advance" ? 2.0 : 120.0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gyrix;
    AppOptions options;
    options.headless = true;
    options.dataDir = fuzz::freshDir();
    std::ostringstream out;
    App app(options, out);
    app.engine().setStore(std::make_unique<MemorySettingsStore>());
    fuzz::forEachLine(fuzz::text(data, size), [&](std::string_view line) {
        if (!app.script().finished() && quick(line)) app.script().runLine(line);
    });
    return 0;
}
