// The simulator's command line, one argument per input line, read as the
// app reads it: parsed, then checked as a run would be before it starts.
// Nothing is simulated: what is found is in the reading of the arguments.
#include "FuzzSupport.h"
#include "app/SimCommand.h"

#include <CLI/CLI.hpp>
#include <stdexcept>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace gyrix;
    std::vector<std::string> words{"gyrix"};
    fuzz::forEachLine(fuzz::text(data, size),
                      [&](std::string_view line) { words.emplace_back(line); });
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    CLI::App cli{"fuzz"};
    SimCommand sim(cli);
    try {
        cli.parse(int(argv.size()), argv.data());
    } catch (const CLI::ParseError&) {
        return 0;
    }
    if (!sim.chosen()) return 0;
    try {
        sim.prepare();
    } catch (const std::invalid_argument&) {
    } catch (const std::runtime_error&) {
    }
    return 0;
}
