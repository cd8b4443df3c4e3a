// Every player action that changes several keys reaches the disk as one
// commit, so a kill leaves it done or not done.
#include "BoardFixture.h"
#include "engine/core/MemorySettingsStore.h"

#include <functional>
#include <set>

using namespace gyrix;
using namespace gyrix::test;

namespace {

using Values = std::map<std::string, int>;

// A store that records what a durable store would hold after each commit.
class CommitLog : public MemorySettingsStore {
public:
    // The list belongs to the test and is held by reference, so it has to outlive the store.
    explicit CommitLog(std::vector<Values>& commits) : commits_(commits) {}
    void setInt(std::string_view key, int value) override {
        MemorySettingsStore::setInt(key, value);
        // Outside a transaction a single write counts as durable by itself and gets its own
        // snapshot; inside one, nothing is recorded until commitTransaction runs.
        if (!inTransaction()) commitTransaction();
    }
    void deleteKey(std::string_view key) override {
        MemorySettingsStore::deleteKey(key);
        if (!inTransaction()) commitTransaction();
    }

protected:
    // Keeps the whole content and not just the difference, so each commit can be judged without
    // the ones before it.
    void commitTransaction() override { commits_.push_back(all()); }

private:
    std::vector<Values>& commits_;
};

struct Action {
    // Also names the test case, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::vector<std::pair<std::string, int>> prefs; // before the scene starts
    std::function<void(BoardGame&)> act;
    // Has to be exact: the test fails if the action changes another key or leaves one of these as
    // it was.
    std::set<std::string> changed; // the keys the action changes
};

void PrintTo(const Action& action, std::ostream* out) {
    *out << action.name;
}

class ActionCommit : public ::testing::TestWithParam<Action> {};

// A missing key gives nullopt, which differs from a stored 0, so created and deleted keys count as
// changed.
std::optional<int> valueOf(const Values& values, const std::string& key) {
    auto it = values.find(key);
    return it == values.end() ? std::nullopt : std::optional<int>(it->second);
}

TEST_P(ActionCommit, NoCommitHoldsHalfTheAction) {
    const Action& action = GetParam();
    std::vector<Values> commits;
    BoardGame game(std::make_unique<CommitLog>(commits));
    for (const auto& [key, value] : action.prefs)
        game.pref(key, value);
    game.start();
    game.frames(2);
    Values before = game.engine.store().all();
    // Drops what was committed while the preferences were set and the scene started, so only the
    // action's commits are judged.
    commits.clear();

    action.act(game);
    game.frames(2);
    Values after = game.engine.store().all();

    // Goes through the keys of both snapshots: a created key is found only in after, a deleted one
    // only in before.
    std::set<std::string> changed;
    for (const auto& values : {before, after})
        for (const auto& [key, value] : values)
            if (valueOf(before, key) != valueOf(after, key)) changed.insert(key);
    // Without this check an action that did nothing would pass, since with no changed keys done is
    // 0 for every commit.
    ASSERT_EQ(changed, action.changed) << "the action did not do what the case expects";
    for (size_t i = 0; i < commits.size(); ++i) {
        // Counts the changed keys that already hold their final value. For Purchase, a commit with
        // the new Coins but the old FloorData0 gives 1 of 2 and fails.
        size_t done = 0;
        for (const std::string& key : changed)
            done += valueOf(commits[i], key) == valueOf(after, key);
        EXPECT_TRUE(done == 0 || done == changed.size())
            << "commit " << i << " holds " << done << " of the " << changed.size()
            << " changes of the action";
    }
}

void tap(BoardGame& game, const std::string& name) {
    game.run("tap " + name);
}

// Board slots of a later run; tile 6 to 8 hold the starting units otherwise.
std::vector<std::pair<std::string, int>> boardOf(std::vector<std::pair<int, int>> slots,
                                                 std::vector<std::pair<std::string, int>> more) {
    // Marks the first run as over, so that starting the scene does not add its own units to this
    // board. Slots {0, 3} and {1, 3} become FloorData0 = 3 and FloorData1 = 3.
    more.emplace_back("FirstLevel", 1);
    for (auto [tile, level] : slots)
        more.emplace_back("FloorData" + std::to_string(tile), level);
    return more;
}

// Each board is chosen so that the action changes just the keys listed. Swap drags onto a unit of
// another level, whereas the merge case uses two equal ones. Upgrade has units of level 1 in tiles
// 0 and 3, which change, and one of level 2 in tile 4, which does not. A loss, unlike a win,
// leaves LevelNumber alone.
INSTANTIATE_TEST_SUITE_P(Actions, ActionCommit,
                         ::testing::Values(Action{"Purchase",
                                                  boardOf({{6, 1}}, {{"Coins", 100000}}),
                                                  [](BoardGame& g) { tap(g, "spawnBtn"); },
                                                  {"Coins", "FloorData0"}},
                                           Action{"Move",
                                                  boardOf({{6, 1}}, {}),
                                                  [](BoardGame& g) { g.run("drag tile:6 tile:0"); },
                                                  {"FloorData6", "FloorData0"}},
                                           Action{"Swap",
                                                  boardOf({{0, 2}, {1, 5}}, {}),
                                                  [](BoardGame& g) { g.run("drag tile:0 tile:1"); },
                                                  {"FloorData0", "FloorData1"}},
                                           Action{"MergeThatUnlocks",
                                                  boardOf({{0, 3}, {1, 3}}, {}),
                                                  [](BoardGame& g) { g.run("drag tile:0 tile:1"); },
                                                  {"FloorData0", "FloorData1", "TotalUnloackedId"}},
                                           Action{"Upgrade",
                                                  boardOf({{0, 1}, {3, 1}, {4, 2}},
                                                          {{"LevelNumber", 2}}),
                                                  [](BoardGame& g) { g.gm().IncreseId(); },
                                                  {"InstantiateId", "FloorData0", "FloorData3"}},
                                           Action{"Win",
                                                  boardOf({}, {{"LevelNumber", 4}, {"power", 2}}),
                                                  [](BoardGame& g) {
                                                      g.gm().levelWinAmount = 75000;
                                                      g.gm().LevelComplete();
                                                  },
                                                  {"Coins", "LevelNumber", "power"}},
                                           Action{"Loss",
                                                  boardOf({}, {{"LevelNumber", 4}, {"power", 2}}),
                                                  [](BoardGame& g) {
                                                      g.gm().levelWinAmount = 75000;
                                                      g.gm().LevelFailed();
                                                  },
                                                  {"Coins", "power"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FirstRun, TheStartingUnitsAndTheirMarkArriveTogether) {
    std::vector<Values> commits;
    BoardGame game(std::make_unique<CommitLog>(commits));
    game.start();
    game.frames(2);
    ASSERT_EQ(game.board(), slotsWith({{6, 1}, {7, 1}, {8, 1}}));
    // The commits are kept from construction on. One with the mark but without all three units
    // fails, as does one with units but no mark: FloorData6 alone gives 1 where 0 is expected.
    for (const Values& commit : commits) {
        bool marked = valueOf(commit, "FirstLevel") == 1;
        int units = 0;
        for (const char* key : {"FloorData6", "FloorData7", "FloorData8"})
            units += valueOf(commit, key) == 1;
        EXPECT_EQ(units, marked ? 3 : 0) << "FirstLevel " << marked;
    }
}

} // namespace
