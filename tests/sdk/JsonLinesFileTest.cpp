#include "sdk/JsonLinesFile.h"

#include "TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace gyrix;

namespace {

// The numbers of the lines in a record file, in order; -1 for a line that is
// not a whole record.
std::vector<int> linesIn(const std::filesystem::path& file) {
    std::vector<int> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        auto record = nlohmann::json::parse(line, nullptr, false);
        out.push_back(record.is_object() && record.contains("n") ? record["n"].get<int>() : -1);
    }
    return out;
}

TEST(JsonLinesFile, ARecordNeverHoldsMoreThanTwiceItsCapAndKeepsTheLatestLines) {
    struct Case {
        const char* name;
        uintmax_t cap;
        int lines;
        size_t padding;     // characters of filler in each line
        int earlierLines;   // lines an earlier run left in the file
        bool olderExpected; // whether NAME.1 exists at the end
    } cases[] = {
        {"under the cap, nothing set aside", 4096, 10, 10, 0, false},
        {"past the cap once", 1024, 40, 20, 0, true},
        {"past the cap many times", 512, 2000, 30, 0, true},
        {"an earlier run's lines count", 1024, 5, 20, 30, true},
        {"a line longer than the cap stands alone", 64, 4, 100, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir("records");
        std::filesystem::path path = dir / "ads.jsonl";
        const std::string filler(c.padding, 'x');
        int n = 0;
        auto write = [&](int count) {
            JsonLinesFile file(path, c.cap);
            for (int i = 0; i < count; ++i)
                file.append({{"n", n++}, {"filler", filler}});
        };
        write(c.earlierLines);
        write(c.lines);
        std::filesystem::path older = JsonLinesFile::olderPart(path);
        ASSERT_EQ(std::filesystem::exists(older), c.olderExpected);
        std::vector<int> kept = c.olderExpected ? linesIn(older) : std::vector<int>{};
        std::vector<int> latest = linesIn(path);
        kept.insert(kept.end(), latest.begin(), latest.end());
        // Whole lines, the latest ones, none missing between the two parts.
        ASSERT_FALSE(latest.empty());
        EXPECT_EQ(kept.back(), n - 1);
        for (size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kept[i], n - int(kept.size()) + int(i)) << "line " << i;
        }
        uintmax_t oneLine = filler.size() + 32;
        for (const auto& part : {path, older}) {
            if (std::filesystem::exists(part)) {
                EXPECT_LE(std::filesystem::file_size(part), std::max(c.cap, oneLine)) << part;
            }
        }
    }
}

} // namespace
