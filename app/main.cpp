#include "app/App.h"
#include "engine/Log.h"

#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    using namespace gyrix;
    CLI::App cli{"Gyrix: merge spinning tops, then let them battle."};
    AppOptions options;
    std::string dataDir;
    cli.add_flag("--headless", options.headless, "run without a window, driven by a control script");
    cli.add_option("--script", options.script, "control script file (default: standard input)");
    cli.add_option("--data-dir", dataDir, "directory of the settings store, events and caches");
    cli.add_option("--profile", options.profile, "device profile (JSON) for the service stand-ins");
    cli.add_option("--seed", options.seed, "seed of the random source");
    cli.add_option("--scene", options.scene, "start in this scene instead of the first one");
    CLI11_PARSE(cli, argc, argv);
    options.dataDir = dataDir;

    Log::get().addSink(std::make_shared<StderrSink>());
    if (!options.headless) {
        std::cerr << "gyrix: the window front-end is not part of this build; run with --headless\n";
        return 1;
    }

    std::ifstream file;
    if (!options.script.empty()) {
        file.open(options.script);
        if (!file) {
            std::cerr << "gyrix: cannot open script '" << options.script << "'\n";
            return 1;
        }
    }
    App app(options, std::cout);
    if (!app.start()) return 1;
    return app.runScript(options.script.empty() ? std::cin : file, std::cerr);
}
