#include "BattleFixture.h"
#include "CaseName.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClips.h"

#include <memory>

using namespace gyrix;
using namespace gyrix::test;

namespace {

// Drops the height, so that directions and distances are measured along the floor and a vertical
// push or offset cannot affect them.
glm::vec3 flat(glm::vec3 v) {
    return {v.x, 0.0f, v.z};
}

} // namespace

// Units meet through the physics engine; each takes the other's damage and
// is pushed away by the other's force for one step (100 N on 1 kg for 0.02 s:
// 2 m/s), then picks a target again 0.2 s later.
TEST(BattleHit, SurvivorLosesTheDamageIsPushedAwayAndRetargetsAfterAFifthOfASecond) {
    // One contact has to leave both units alive: 10 - 4 = 6 and 50 - 1 = 49. The fill of 0.6 is
    // the remaining 6 over the starting 10.
    BattleField f;
    GameObject& player = f.unit({.player = true, .health = 10, .damage = 1, .at = {-3, 0, 0}});
    GameObject& enemy = f.unit({.player = false, .health = 50, .damage = 4, .at = {3, 0, 0}});
    f.fight();
    ASSERT_TRUE(f.runUntil([&] { return f.data(player).health != 10; }, 5.0f));
    // runUntil looks between frames, so this is the time at the end of the frame in which the hit
    // showed. Later waits count from it, which keeps the extra frame below from shifting the 0.2 s
    // limit.
    double hitAt = f.engine.time().time();

    EXPECT_EQ(f.data(player).health, 6);
    EXPECT_EQ(f.data(enemy).health, 49);
    EXPECT_FLOAT_EQ(f.attack(player).healtAmount->fillAmount(), 0.6f);
    auto* agent = player.getComponent<NavMeshAgent>();
    EXPECT_FALSE(agent->enabled());

    f.frames(1); // the step that applies the push
    glm::vec3 away =
        glm::normalize(flat(player.transform().position() - enemy.transform().position()));
    float speedAway = glm::dot(player.getComponent<Rigidbody>()->velocity(), away);
    EXPECT_GT(speedAway, 1.0f);
    EXPECT_LT(speedAway, 3.0f);

    // Stops about 0.18 s after the hit with the agent still off; the next 0.04 s is two frames,
    // which carries the clock past 0.2 s.
    f.runUntil([&] { return f.engine.time().time() >= hitAt + 0.18; }, 1.0f);
    EXPECT_FALSE(agent->enabled());
    f.advance(0.04f);
    EXPECT_TRUE(agent->enabled());
    EXPECT_EQ(f.attack(player).target.get(), &enemy);
}

// The registry updates every 0.3 s from 1 s after its start; each update sends
// every fighter towards its target as it is now.
TEST(BattleHit, FightersPickTheirTargetsAtTheNextRegistryUpdateAndFollowThem) {
    BattleField f;
    GameObject& player = f.unit({.player = true, .at = {-6, 0, 0}});
    GameObject& enemy = f.unit({.player = false, .at = {6, 0, 4}});
    // The clip has to be in place before fight(), since the start of the battle is what plays it.
    f.gm->battleSound = AudioClips::get("battleStart");
    f.fight();
    // fight() returns straight after the start call without running another frame, so these checks
    // see what the start itself sets up, before a later registry update can hand out targets.
    EXPECT_TRUE(f.gm->audioSource->isPlaying());
    EXPECT_TRUE(f.registry->isAttackStart);
    EXPECT_TRUE(f.attack(player).enabled());
    EXPECT_TRUE(f.data(player).healthBar->activeSelf());
    EXPECT_FALSE(player.getComponent<Rigidbody>()->isKinematic());
    EXPECT_EQ(f.attack(player).target.get(), nullptr); // the first destination is only a start
    f.advance(0.3f);
    EXPECT_EQ(f.attack(player).target.get(), &enemy);
    EXPECT_EQ(f.attack(enemy).target.get(), &player);
    glm::vec3 before = enemy.transform().position();
    f.advance(0.3f);
    EXPECT_NE(enemy.transform().position(), before) << "fighters move";
    // Ticking by hand sets the destination from the enemy's present position. After a whole frame
    // the enemy could have moved on, and the exact comparison would fail.
    f.attack(player).Tick();
    EXPECT_EQ(player.getComponent<NavMeshAgent>()->destination(), enemy.transform().position());
}

// A unit whose health runs out is thrown up and away, leaves the registry at
// once, decides the level 0.3 s later and is removed 2 s after the hit.
TEST(BattleDeath, DeadUnitLeavesTheListThenTheLevelIsCheckedThenItIsRemoved) {
    BattleField f;
    GameObject& player = f.unit({.player = true, .health = 100, .damage = 5, .at = {-3, 0, 0}});
    // Held as a Ref because the object is destroyed during the test: the Ref then tests false,
    // where a plain reference would dangle.
    Ref<GameObject> enemy = f.unit({.player = false, .health = 3, .damage = 1, .at = {3, 0, 0}});
    f.fight();
    ASSERT_TRUE(f.runUntil([&] { return f.data(*enemy).health != 3; }, 5.0f));
    double hitAt = f.engine.time().time();

    // Damage 5 on health 3 would give -2; health is expected to stop at 0.
    EXPECT_EQ(f.data(*enemy).health, 0);
    EXPECT_TRUE(f.registry->enemies.empty());
    EXPECT_EQ(f.registry->players.size(), 1u);
    f.frames(1);
    EXPECT_GT(enemy->getComponent<Rigidbody>()->velocity().y, 5.0f) << "thrown up";

    f.runUntil([&] { return f.engine.time().time() >= hitAt + 0.28; }, 1.0f);
    EXPECT_FALSE(f.won());
    f.advance(0.04f);
    EXPECT_TRUE(f.won());
    EXPECT_FALSE(f.lost());

    f.runUntil([&] { return f.engine.time().time() >= hitAt + 1.98; }, 3.0f);
    EXPECT_TRUE(enemy);
    f.advance(0.04f);
    EXPECT_FALSE(enemy);
    EXPECT_TRUE(player.getComponent<Attack>());
}

// Damage 5 against health 3 on both sides empties both lists in one contact. The loss takes
// precedence, so the win panel must stay hidden.
TEST(BattleDeath, LastUnitsOfBothSidesDyingInOneContactLoseTheLevel) {
    BattleField f;
    // A stored 4 differs from the fallback 0 used when reading it back, so the later check proves
    // that the value was kept and not merely missing.
    f.engine.store().setInt("LevelNumber", 4);
    f.unit({.player = true, .health = 3, .damage = 5, .at = {-3, 0, 0}});
    f.unit({.player = false, .health = 3, .damage = 5, .at = {3, 0, 0}});
    f.fight();
    ASSERT_TRUE(f.runUntil([&] { return f.registry->players.empty(); }, 5.0f));
    EXPECT_TRUE(f.registry->enemies.empty());
    f.advance(0.5f);
    EXPECT_TRUE(f.lost());
    EXPECT_FALSE(f.won());
    EXPECT_EQ(f.engine.store().getInt("LevelNumber", 0), 4);
    EXPECT_EQ(f.engine.store().getInt("power", 0), 1);
}

// The faller starts at x = 18, beyond the floor's edge at 15, and drops once the fight makes it
// non-kinematic. The fall volume spans y = -11 to -9, and a unit reaches 0.3 below its centre, so
// it touches at about -8.7, hence the -8 limit. The other two have health 100 and deal 1 per hit,
// so both sides keep a unit and the level stays undecided.
TEST(BattleFall, TheFallVolumeKillsAUnitAtFullHealth) {
    BattleField f;
    GameObject& steady = f.unit({.player = true, .health = 100, .at = {0, 0, 0}});
    Ref<GameObject> faller =
        f.unit({.player = true, .health = 40, .at = {BattleField::kFloor + 3, 0, 0}});
    f.unit({.player = false, .health = 100, .at = {0, 0, 8}});
    f.fight();
    ASSERT_TRUE(f.runUntil([&] { return f.registry->players.size() == 1; }, 3.0f));
    EXPECT_EQ(f.registry->players[0].get(), &steady);
    EXPECT_EQ(f.data(*faller).health, 0);
    EXPECT_LT(faller->transform().position().y, -8.0f);
    f.advance(2.1f);
    EXPECT_FALSE(faller);
    EXPECT_FALSE(f.won() || f.lost());
}

// Whatever a side holds at the start, a side without units decides the level
// at once, and nobody draws a target from an empty side.
struct EmptySideCase {
    int players, enemies;
    bool won, lost;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct.
void PrintTo(const EmptySideCase& c, std::ostream* os) {
    *os << c.players << " players, " << c.enemies << " enemies";
}

class BattleStart : public ::testing::TestWithParam<EmptySideCase> {};

TEST_P(BattleStart, AnEmptySideDecidesTheLevelAtOnce) {
    const EmptySideCase& c = GetParam();
    BattleField f;
    for (int i = 0; i < c.players; ++i)
        f.unit({.player = true, .at = {float(2 * i), 0, -5}});
    for (int i = 0; i < c.enemies; ++i)
        f.unit({.player = false, .at = {float(2 * i), 0, 5}});
    // One frame registers the units. fight() is not used, so the start comes before the registry's
    // first update, and the panels are read with no frame in between.
    f.frames(1);
    f.registry->Aakramand();
    EXPECT_EQ(f.won(), c.won);
    EXPECT_EQ(f.lost(), c.lost);
    // Long enough for several registry updates, the first being due after 1 s, so a target drawn
    // late from an empty side would show.
    f.advance(2.0f);
    for (auto& u : f.registry->players)
        EXPECT_EQ(f.attack(*u).target.get(), nullptr);
    for (auto& u : f.registry->enemies)
        EXPECT_EQ(f.attack(*u).target.get(), nullptr);
}

// With both sides empty the level counts as lost, the same precedence as when the last units die
// together.
INSTANTIATE_TEST_SUITE_P(Sides, BattleStart,
                         ::testing::Values(EmptySideCase{2, 0, true, false},
                                           EmptySideCase{0, 2, false, true},
                                           EmptySideCase{0, 0, false, true}),
                         test::PrintedName());

// The 0.4 s lets a registry update replace the first destinations. No frame runs between the two
// readings, so only the second start call could make them differ.
TEST(BattleStart, ASecondStartDoesNotLaunchTheFightersAgain) {
    BattleField f;
    f.unit({.player = true, .at = {-6, 0, 0}});
    f.unit({.player = false, .at = {6, 0, 0}});
    f.fight();
    f.advance(0.4f);
    auto destinations = [&] {
        std::vector<glm::vec3> out;
        for (auto& u : f.registry->players)
            out.push_back(u->getComponent<NavMeshAgent>()->destination());
        return out;
    };
    auto before = destinations();
    f.registry->Aakramand();
    EXPECT_EQ(destinations(), before);
}

// A player's hit pays by the level of the enemy it hit and shows that row's
// pop-up at the contact point for one second; enemies' hits pay nothing.
struct ScoreCase {
    int enemyLevel;
    // Apart from 0, this must be one of the six amounts the field has a template for, because it
    // is used as the key into popUps.
    int amount; // 0: no row, no pop-up
};

void PrintTo(const ScoreCase& c, std::ostream* os) {
    *os << "enemy level " << c.enemyLevel;
}

class BattleScore : public ::testing::TestWithParam<ScoreCase> {};

// The units stand 1 m apart with radii of 0.45 and remain kinematic, so they do not touch and the
// only payment comes from the direct call.
TEST_P(BattleScore, HitPaysByTheEnemyLevelAndShowsItsPopUpForASecond) {
    const ScoreCase& c = GetParam();
    BattleField f;
    GameObject& player = f.unit({.player = true, .at = {0, 0, 0}});
    GameObject& enemy = f.unit({.player = false, .level = c.enemyLevel, .at = {1, 0, 0}});
    f.frames(1);
    int before = f.gm->levelWinAmount;
    Collision hit = contact(player, enemy);
    f.attack(player).UpgradeScore(hit);
    EXPECT_EQ(f.gm->levelWinAmount, before + c.amount);
    Ref<GameObject> popUp = f.attack(player).score;
    // Returning here also keeps 0 away from popUps, where operator[] would insert a null pointer
    // that the name check would then dereference.
    if (c.amount == 0) {
        EXPECT_FALSE(popUp);
        return;
    }
    ASSERT_TRUE(popUp);
    EXPECT_EQ(popUp->name, f.popUps[c.amount]->name);
    EXPECT_EQ(popUp->transform().position(), hit.contacts[0].point);
    // 48 frames reach 0.96 s with the pop-up still there; three more reach 1.02 s, just past its
    // second.
    f.advance(0.96f);
    EXPECT_TRUE(popUp);
    f.advance(0.06f);
    EXPECT_FALSE(popUp);

    // The enemy's side of the same contact scores nothing.
    f.attack(enemy).PlayHitSoundAndParticle(contact(enemy, player));
    EXPECT_EQ(f.gm->levelWinAmount, before + c.amount);
}

// Both ends of each row are tried: levels 1 and 4 pay 30000, while 5 already pays 50000. The last
// row is longer, 21 to 25, and level 0 lies below the first.
INSTANTIATE_TEST_SUITE_P(Rows, BattleScore,
                         ::testing::Values(ScoreCase{0, 0}, ScoreCase{1, 30000},
                                           ScoreCase{4, 30000}, ScoreCase{5, 50000},
                                           ScoreCase{8, 50000}, ScoreCase{9, 75000},
                                           ScoreCase{12, 75000}, ScoreCase{13, 100000},
                                           ScoreCase{16, 100000}, ScoreCase{17, 120000},
                                           ScoreCase{20, 120000}, ScoreCase{21, 150000},
                                           ScoreCase{25, 150000}),
                         test::PrintedName());

// Hits one after another at one place pay each, but show one pop-up there
// until it is gone; a hit farther off shows its own.
TEST(BattleScore, APopUpIsNotShownOverOneStillShownNearby) {
    BattleField f;
    GameObject& player = f.unit({.player = true, .at = {0, 0, 0}});
    GameObject& enemy = f.unit({.player = false, .level = 1, .at = {1, 0, 0}});
    GameObject& far = f.unit({.player = false, .level = 1, .at = {0, 0, 4}});
    f.frames(1);
    int before = f.gm->levelWinAmount;
    Attack& attack = f.attack(player);
    attack.UpgradeScore(contact(player, enemy));
    Ref<GameObject> first = attack.score;
    ASSERT_TRUE(first);
    f.advance(0.3f);
    attack.UpgradeScore(contact(player, enemy));
    EXPECT_EQ(attack.score, first) << "a second pop-up over the first";
    EXPECT_EQ(f.gm->levelWinAmount, before + 2 * 30000);
    attack.UpgradeScore(contact(player, far));
    EXPECT_NE(attack.score, first);
    f.advance(0.8f); // the first is gone: the place shows the next hit again
    EXPECT_FALSE(first);
    attack.UpgradeScore(contact(player, enemy));
    EXPECT_TRUE(attack.score);
    EXPECT_EQ(f.gm->levelWinAmount, before + 4 * 30000);
}

// The same through the physics engine: a player unit runs into a level-9 enemy.
TEST(BattleScore, ContactWithALevelNineEnemyAddsSeventyFiveThousand) {
    BattleField f;
    GameObject& player = f.unit({.player = true, .health = 100, .at = {-3, 0, 0}});
    GameObject& enemy = f.unit({.player = false, .level = 9, .health = 100, .at = {3, 0, 0}});
    f.fight();
    ASSERT_TRUE(f.runUntil([&] { return f.data(enemy).health != 100; }, 5.0f));
    // The field starts the amount at 20000. Waiting stops at the first loss of health, so exactly
    // one payment is expected.
    EXPECT_EQ(f.gm->levelWinAmount, 20000 + 75000);
    Ref<GameObject> popUp = f.attack(player).score;
    ASSERT_TRUE(popUp);
    EXPECT_EQ(popUp->name, "PopUp75000");
    glm::vec3 between = (player.transform().position() + enemy.transform().position()) * 0.5f;
    EXPECT_LT(glm::length(flat(popUp->transform().position() - between)), 0.2f);
    f.advance(1.02f);
    EXPECT_FALSE(popUp);
}

// Hit sounds: three clips in turn, shared by every player unit; told apart by
// their lengths (0.1, 0.3 and 0.5 s).
TEST(BattleSound, PlayerHitsCycleThroughTheThreeClipsAcrossUnits) {
    BattleField f;
    for (float seconds : {0.1f, 0.3f, 0.5f})
        f.gm->attackAudios.push_back(
            std::make_shared<AudioClip>(AudioClip::tone("hit", 440.0f, seconds, 0.5f)));
    GameObject& a = f.unit({.player = true, .at = {0, 0, 0}});
    GameObject& b = f.unit({.player = true, .at = {2, 0, 0}});
    GameObject& enemy = f.unit({.player = false, .at = {1, 0, 2}});
    f.frames(1);
    // Plays one hit and returns how long the hitter's source sounds, or 0 if it is silent after a
    // frame. It waits for the sound to end, so hits do not overlap. The length is read in whole
    // frames, which the 0.05 s tolerance allows for.
    auto soundLength = [&](GameObject& hitter) {
        f.attack(hitter).PlayHitSoundAndParticle(contact(hitter, enemy));
        auto* source = hitter.getComponent<AudioSource>();
        double from = f.engine.time().realtimeSinceStartup();
        f.frames(1);
        if (!source->isPlaying()) return 0.0;
        f.runUntil([&] { return !source->isPlaying(); }, 2.0f);
        return f.engine.time().realtimeSinceStartup() - from;
    };
    // With a separate turn per unit, b's first hit would last 0.1 s instead of 0.3 s. The silent
    // enemy hit must not use up a turn: a still gets the third clip after it, and b wraps round to
    // the first.
    std::vector<std::pair<GameObject*, double>> hits{
        {&a, 0.1}, {&b, 0.3}, {&enemy, 0.0}, {&a, 0.5}, {&b, 0.1}};
    for (auto [hitter, expected] : hits)
        EXPECT_NEAR(soundLength(*hitter), expected, 0.05) << hitter->name;
}
