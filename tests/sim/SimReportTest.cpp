/*
 * Checks the table that compares two battle runs, the loading of scene files from a chosen folder,
 * and output writing when the folder is missing. The table is built from hand-made level summaries
 * and searched for exact pieces of rows, so column widths and rounding are part of what is
 * expected. The file tests each work in a temporary folder of their own.
 */
#include "sim/SimReport.h"

#include "TempDir.h"
#include "engine/scene_format/SceneDescription.h"
#include "scenes/MainScene.h"
#include "sim/Battles.h"
#include "sim/OutputFile.h"
#include "sim/SimGame.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>

namespace gyrix {
namespace {

LevelSummary level(int number, int wins, double payout) {
    LevelSummary s;
    s.level = number;
    // With the runs fixed at 10, each win is worth 10 %: 6 wins show as 60.0.
    s.runs = 10;
    s.wins = wins;
    s.meanPayout = payout;
    return s;
}

TEST(BattlesComparison, ShowsBothRunsAndTheChangeLevelByLevel) {
    std::ostringstream out;
    // Level 1 is in both runs, level 2 only in the base and level 3 only in the variant, which
    // covers the three kinds of row.
    printBattlesComparison(out, {"shipped", {level(1, 10, 500), level(2, 6, 800)}},
                           {"changed", {level(1, 8, 450), level(3, 2, 900)}});
    std::string text = out.str();
    EXPECT_NE(text.find("base:    shipped"), std::string::npos) << text;
    EXPECT_NE(text.find("variant: changed"), std::string::npos) << text;
    // level 1: 100 % -> 80 %, payout 500 -> 450
    EXPECT_NE(text.find("    1 |      100.0       80.0      -20.0 |        500        450      "
                        "-50.0"),
              std::string::npos)
        << text;
    // a level only one run has
    EXPECT_NE(text.find("    2 |       60.0          -          -"), std::string::npos) << text;
    EXPECT_NE(text.find("    3 |          -       20.0          -"), std::string::npos) << text;
}

// The scene files come from the folder given: one without main.json cannot
// be played, and plays once the file is there.
TEST(SceneDir, PlaysTheSceneFilesOfTheGivenFolder) {
    test::TempDir dir("sim-scenes");
    // This file is copied first so that main.json is the one the first read lacks.
    std::filesystem::copy_file(sceneDirectory() / "main_battle.json", dir / "main_battle.json");
    EXPECT_THROW(SimScene::read(dir.path()), std::runtime_error); // no main.json
    std::filesystem::copy_file(sceneDirectory() / "main.json", dir / "main.json");
    EXPECT_EQ(SimScene::read(dir.path())->files()->dir, dir.path());
}

TEST(WriteFile, LeavesNoFileBehindWhenTheFolderIsMissing) {
    test::TempDir dir("sim-out");
    std::string file = (dir / "missing" / "out.json").string();
    EXPECT_THROW(writeOutputFile(file, "{}"), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(file));
    // The same call succeeds in a folder that exists, so the failure above comes from the missing
    // folder.
    writeOutputFile((dir / "out.json").string(), "{}\n");
    std::ifstream in(dir / "out.json");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{}\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.json.part"));
}

} // namespace
} // namespace gyrix
