/*
 * Plays simulated players through the headless app and sums up the ads, levels, offers and events
 * they meet. runSessions() makes a job of each player under each variant and plays its days in
 * order in one data folder until the player quits. SessionDriver turns the policy into
 * control-script lines, while a watcher on the app's records counts into the DayTally of that day
 * and decides when patience runs out. Tallies can be added or carried through JSON. The printing,
 * export and plot functions at the end read a finished tally and take their labels in the order of
 * its variants.
 */
#include "app/SessionSim.h"

#include "app/App.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/GameManager.h"
#include "sdk/AdScreen.h"
#include "sdk/JsonLinesFile.h"
#include "sim/OutputFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <unistd.h>

namespace gyrix {

namespace {

// The formats of the ads that cover the whole screen.
const std::set<std::string, std::less<>> kFullScreen{"interstitial", "rewarded",
                                                     "rewardedInterstitial", "appOpen"};
// Game seconds a step of the policy waits for the app to get somewhere
// (the game scene, the end of an ad, a decided battle); past them the app
// is stuck, which is a fault of the app, not of the player.
constexpr double kMostWait = 300;

// Each step can be undone, so two different inputs cannot give the same seed. The unsigned
// arithmetic wraps by design.
uint64_t mix(uint64_t x) { // splitmix64: well spread seeds from small numbers
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", s);
    return text;
}

// Plays one session: every action is a control-script line, kept in order,
// so that the same lines run by `gyrix --headless` are the same session.
class SessionDriver {
public:
    // The watcher is added before play() starts the app, so what the app records while starting
    // counts too. The options are kept by reference and must outlive the driver.
    SessionDriver(const SessionsOptions& o, const AppOptions& app, uint64_t policySeed,
                  DayTally& day)
        : policy_(o.policy), app_(app, out_), rng_(policySeed), day_(day) {
        app_.engine().context<RecordWatchers>().add(
            [this](std::string_view file, const nlohmann::ordered_json& line) {
                noteRecord(file, line);
            });
    }

    // Ends at the number of levels, at the minutes or when the player quits, whichever comes
    // first. The minutes are checked between levels, so a level begun in time is played to its
    // end. A stuck or failing app throws, and the session then gives no record.
    SessionRecord play(const std::string& clock) {
        if (!app_.start())
            throw std::runtime_error("the app does not start: " + app_.engine().app().failure());
        run("clock " + clock);
        waitFor("the game scene", [&] {
            return app_.engine().scenes().activeSceneName() == "main" && manager() && !adOnScreen();
        });
        // The minutes count from here, when the board can be played, so loading and a first ad
        // take nothing from them.
        double from = time();
        for (int level = 0; level < policy_.levelsPerSession && !quit_ &&
                            time() - from < policy_.minutesPerSession * 60;) {
            playLevel();
            ++level;
            // Leaves before the chance of a break, so a break falls between two levels and not
            // after the last.
            if (quit_ || level == policy_.levelsPerSession) break;
            if (chance(policy_.breakChance)) takeBreak();
        }
        record_.quit = quit_;
        record_.level = app_.engine().store().getInt("LevelNumber", 1);
        // A session without a full-screen ad adds a zero, which belongs in the mean per session.
        day_.fullScreenPerSession.add(int64_t(fullScreen_.size()));
        return record_;
    }

private:
    // The line is kept before it runs. Records reach noteRecord() while it runs, so quit_ may have
    // turned true after any call of this, advance() or tap().
    void run(const std::string& line) {
        record_.lines.push_back(line);
        if (std::string error = app_.script().runLine(line); !error.empty())
            throw std::runtime_error("session at " + seconds(time()) + " s: '" + line +
                                     "': " + error);
        if (!app_.engine().app().failure().empty())
            throw std::runtime_error("the app stopped: " + app_.engine().app().failure());
    }
    void advance(double s) { run("advance " + seconds(s)); }
    void tap(const std::string& name) { run("tap " + name); }
    double time() { return app_.engine().time().time(); }
    // May be null while scenes change: the waits test it, while the steps that use it directly
    // come after such a wait.
    GameManager* manager() { return GameManager::instance.get(app_.engine()); }
    bool adOnScreen() { return app_.engine().context<AdScreen>().fullScreen() != nullptr; }
    // Shown and not under a full-screen ad: what a player can press.
    bool shown(const std::string& name) {
        GameObject* object = app_.engine().namedObject(name);
        if (!object) object = app_.engine().find(name);
        // An object switched off through a parent does not count as shown, even though it was
        // found.
        return object && object->activeInHierarchy() && !adOnScreen();
    }
    // Draws from 0 up to but not including 1, so a chance of 0 fails and a chance of 1 holds. One
    // number is drawn whatever p is, so adding, dropping or moving a call changes the later
    // choices of the same policy seed.
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

    // Tests before it advances, so a condition that already holds costs no game time. When the
    // player quits it returns with the condition possibly unmet; callers that go on to need it
    // must look at quit_.
    template <class Done> void waitFor(const char* what, Done done) {
        for (double from = time(); !done();) {
            if (quit_) return;
            if (time() - from > kMostWait)
                throw std::runtime_error(std::string("session: ") + what + " not reached in " +
                                         seconds(kMostWait) + " game seconds");
            advance(0.25);
        }
    }
    void settle() {
        waitFor("the end of the ad", [&] { return !adOnScreen(); });
    }

    // A video offer: counted, and taken with the policy's chance.
    bool offer(const std::string& placement) {
        // A placement met for the first time starts at zero and zero. Taking an offer here changes
        // the tally only; the caller still has to press the button.
        auto& [offered, taken] = day_.offers[placement];
        ++offered;
        bool take = chance(policy_.videoChance);
        taken += take;
        return take;
    }

    // One number per tile, at the index that `tile:N` uses in a drag; merge() takes 0 as an empty
    // tile.
    std::vector<int> board() {
        std::vector<int> out;
        GameManager& gm = *manager();
        for (size_t i = 0; i < gm.floor.size(); ++i)
            out.push_back(gm.LoadData(int(i)));
        return out;
    }

    // The panels that open over the board by themselves (the daily reward
    // at a scene's start, the power-up offer after a loss streak, a newly
    // unlocked unit after a merge), answered before the next press.
    void answerPanels() {
        // Must come first: shown() is false under a full-screen ad, so the panels beneath it would
        // be passed over.
        settle();
        if (shown("DailyClaim")) {
            tap(offer("Daily Reward") ? "DailyDouble" : "DailyClaim");
            settle();
            advance(2); // the dialog closes
        }
        if (shown("Offer")) {
            if (offer("New powerfull gyrix Instantiate")) {
                tap("Offer");
                settle();
                // Waits half a second longer than the game's own showing time, so that the next
                // press does not meet it.
                advance(GameManager::powerShowSeconds + 0.5);
            } else {
                tap("ClosePower");
            }
        }
        if (shown("CloseUnlock")) tap("CloseUnlock");
    }

    void buy() {
        // Panels are answered before every look at the board, as one may have opened through the
        // last tap. The price and the coins are read anew each time round, and the loop ends
        // without a free tile, a visible button or enough coins.
        for (answerPanels(); manager()->firstFreeTile() && shown("spawnBtn") &&
                             app_.engine().store().getInt("Coins", 0) >= manager()->spawnValue;
             answerPanels())
            tap("spawnBtn");
        advance(0.5); // the units arrive
    }

    // One unit of each equal pair dragged onto the other, lowest levels first.
    void merge() {
        // One drag per round, and the board is read again after it, since a merge may make a new
        // pair. The loop ends when no pair is left.
        for (;;) {
            answerPanels();
            std::vector<int> slots = board();
            int top = int(manager()->gyrixs.size());
            std::map<int, int> firstTileOf;
            int from = -1, to = -1, best = 0;
            for (int i = 0; i < int(slots.size()); ++i) {
                int id = slots[size_t(i)];
                // Numbers from the size of gyrixs up are left out of the search: with ten entries,
                // pairs of 1 to 9 are merged.
                if (id == 0 || id >= top) continue;
                // emplace() keeps the first tile of a number, so a later equal tile finds its
                // partner there. For tiles 0, 2, 1, 2, 1 the 2s pair up first (tile 3 onto 1),
                // then the lower 1s replace them and tile 4 is dragged onto tile 2. Among three
                // equal units the first two are taken.
                auto [at, fresh] = firstTileOf.emplace(id, i);
                if (!fresh && (from < 0 || id < best)) from = i, to = at->second, best = id;
            }
            if (from < 0) return;
            run("drag tile:" + std::to_string(from) + " tile:" + std::to_string(to));
            // An unchanged board would give the same pair again and the loop would not end, so
            // this stops the session with an error.
            if (board() == slots)
                throw std::runtime_error("session: dragging tile " + std::to_string(from) +
                                         " onto tile " + std::to_string(to) + " merged nothing");
        }
    }

    // One level from the upgrade offer to the start of the next scene. Units are bought, merged
    // and bought again, because a merge frees a tile.
    void playLevel() {
        answerPanels();
        // offer() stands last in the condition: an offer the player cannot see is neither counted
        // nor takes a random number. The same order is kept for the offers below.
        if (shown("upgradeBtn") && offer("Upgrade Gyrix")) {
            tap("upgradeBtn");
            settle();
        }
        buy();
        merge();
        buy();
        answerPanels();
        if (manager()->firstFreeTile() && shown("rewardBtn") && offer("New Instantiate")) {
            tap("rewardBtn");
            settle();
            advance(0.5);
            // The rewarded unit may complete a pair, and merging that one makes room to buy once
            // more.
            merge();
            buy();
        }
        // A player who has had enough does not start another battle; the level stays unfought.
        if (quit_) return;
        answerPanels();
        tap("FightBtn");
        // The flag means decided here, not won: the wait for either outcome panel, the failed one
        // included, comes after it.
        waitFor("the battle's outcome", [&] { return manager()->isLevelWin; });
        waitFor("the outcome panel", [&] { return shown("WinContinue") || shown("FailContinue"); });
        if (quit_) return;
        if (shown("ClaimBtn") && offer("Doubel_Earned_Reward")) {
            advance(1); // the pointer swings
            tap("ClaimBtn");
            settle();
        }
        // Presses the first of the two that is shown and stops, so the scene that follows does not
        // get a second press.
        for (const char* next : {"WinContinue", "FailContinue"})
            if (shown(next)) {
                tap(next);
                break;
            }
        // Kept to tell the next scene's manager from this one. It is compared as a pointer and not
        // read again, as the object may be gone by then. A null manager between the scenes just
        // keeps the wait going.
        GameManager* decided = manager();
        waitFor("the next level", [&] {
            GameManager* gm = manager();
            return gm && gm != decided && !gm->isLevelWin && !adOnScreen();
        });
        advance(0.5); // the new scene starts: what opens at its start is open
    }

    void takeBreak() {
        run("focus false");
        advance(policy_.breakSeconds);
        run("focus true");
        advance(0.5);
        // An ad may cover the screen on the return, and the next level needs the board free.
        settle();
    }

    // Called by the app whenever it writes a record, so also in the middle of a script line. An
    // impression is counted when its ad is reported as paid, under either of the two event names.
    void noteRecord(std::string_view file, const nlohmann::ordered_json& line) {
        if (file == "events.jsonl" && line.contains("name")) {
            ++day_.events[line["name"].get<std::string>()];
            return;
        }
        if (file != "ads.jsonl" || !line.contains("event")) return;
        const std::string& event = line["event"].get_ref<const std::string&>();
        if (event != "OnAdPaid" && event != "OnAdRevenuePaidEvent") return;
        std::string format = line["format"].get<std::string>();
        ++day_.impressions[format];
        const nlohmann::ordered_json& data = line["data"];
        // valueMicros is already in millionths, while revenue is in whole units: 0.0125 becomes
        // 12500. A record with neither counts as an impression without revenue.
        if (data.contains("valueMicros") && data["valueMicros"].is_number())
            day_.revenueMicros += data["valueMicros"].get<int64_t>();
        else if (data.contains("revenue") && data["revenue"].is_number())
            day_.revenueMicros += std::llround(data["revenue"].get<double>() * 1e6);
        // Other formats have been counted above but play no part in the gaps or in the player's
        // patience.
        if (!kFullScreen.count(format)) return;
        int64_t now = std::llround(time() * 1000);
        // Gaps lie within one session; the first full-screen ad has none.
        if (!fullScreen_.empty()) day_.gapMillis.add(now - fullScreen_.back());
        fullScreen_.push_back(now);
        // Quits when the last patienceAds full-screen ads fall within patienceSeconds. With 3 ads
        // and 60 seconds, ads at 50, 80 and 100 s end it, as 100 - 50 is 50. A patience of 1 quits
        // at the first ad, and 0 switches the rule off. The size test must come before the
        // subtraction, which would wrap below zero.
        if (policy_.patienceAds > 0 && int(fullScreen_.size()) >= policy_.patienceAds &&
            now - fullScreen_[fullScreen_.size() - size_t(policy_.patienceAds)] <=
                std::llround(policy_.patienceSeconds * 1000))
            quit_ = true;
    }

    const SessionPolicy& policy_;
    std::ostringstream out_; // what `state` would print: nothing reads it
    // Declared after out_, which it is given at construction, so the stream is built first and
    // destroyed last.
    App app_;
    std::mt19937_64 rng_;
    DayTally& day_;
    SessionRecord record_;
    std::vector<int64_t> fullScreen_; // game milliseconds of this session's full-screen impressions
    // Set in noteRecord() and not cleared again: the steps of play() look at it between actions,
    // and runSessions() ends the player's remaining days by it.
    bool quit_ = false;
};

// The device clock at the start of a day's session: the days from the
// device's first clock, the sessions spread from 08:00 over fourteen hours.
std::string sessionClock(int day, int session, int sessionsPerDay) {
    // timegm() carries overflowing fields over and reads them as UTC, so the machine's time zone
    // does not matter. Day 1, session 2 of 4 gives 2 * 840 / 4 = 420 minutes after 08:00, which is
    // 15:00 on the second day; a day past the end of January runs on into February.
    std::tm start{};
    start.tm_year = 2026 - 1900;
    start.tm_mon = 0;
    start.tm_mday = 1 + day;
    start.tm_hour = 8;
    start.tm_min = session * 14 * 60 / std::max(1, sessionsPerDay);
    std::time_t t = timegm(&start);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// A folder of its own, removed with what it holds.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& name) {
        // mkdtemp() writes the name it chose over the X's in place, so the pattern must be a
        // string of its own, and it holds the real path afterwards.
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("gyrix-sim-" + name + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder for " + name);
        path_ = pattern;
    }
    ~ScratchDir() {
        // With an error code remove_all() reports a failed removal instead of throwing, which a
        // destructor must not do.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // Two copies would both remove the same folder, the first while the other still uses it.
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The device profile of a variant: the base profile with the variant's
// remote values laid over its own.
nlohmann::json variantProfile(const SessionsOptions& o, const nlohmann::json& values) {
    // Throws on a base profile that cannot be read or is not an object. Without a base the
    // variant's values stand alone.
    nlohmann::json profile = nlohmann::json::object();
    if (!o.profile.empty()) {
        std::ifstream in(o.profile);
        // The false makes a parse error a discarded value, which the check below turns into a
        // message that names the file.
        profile = nlohmann::json::parse(in, nullptr, false);
        if (!in || profile.is_discarded() || !profile.is_object())
            throw std::invalid_argument("--profile " + o.profile.string() + ": not a JSON object");
    }
    // The two levels are created if the base lacks them. Laying {b: 3} over {a: 1, b: 2} leaves
    // {a: 1, b: 3}.
    profile["remoteConfig"]["values"].update(values);
    return profile;
}

} // namespace

void checkPolicy(const SessionPolicy& p) {
    // Written as "not within", so that a NaN, for which both comparisons are false, is refused as
    // well.
    auto within = [](double value, double low, double high, const char* name) {
        if (!(value >= low && value <= high))
            throw std::invalid_argument(std::string(name) + " " + seconds(value) + ": expected " +
                                        seconds(low) + " to " + seconds(high));
    };
    within(p.sessionsPerDay, 1, 24, "--sessions-per-day");
    within(p.levelsPerSession, 1, 1000, "--levels-per-session");
    within(p.minutesPerSession, 0.1, 24 * 60, "--minutes-per-session");
    within(p.videoChance, 0, 1, "--video-chance");
    within(p.breakChance, 0, 1, "--break-chance");
    within(p.breakSeconds, 0, 24 * 60 * 60, "--break-seconds");
    // 0 is allowed here, unlike for the seconds below, because it stands for endless patience.
    within(p.patienceAds, 0, 1000, "--patience-ads");
    within(p.patienceSeconds, 1, 24 * 60 * 60, "--patience-seconds");
}

// Builds a new app for the session and destroys it before returning, so what passes to the next
// session is what lies in dataDir. `seed` drives the app and `policySeed` the player's choices,
// apart from each other.
SessionRecord playSession(const SessionsOptions& o, const std::filesystem::path& dataDir,
                          const std::filesystem::path& profile, uint64_t seed,
                          const std::string& clock, uint64_t policySeed, DayTally& day) {
    AppOptions app;
    app.headless = true;
    app.dataDir = dataDir;
    app.profile = profile.string();
    app.seed = seed;
    return SessionDriver(o, app, policySeed, day).play(clock);
}

// Keys known to one side only are kept, since operator[] starts a missing one at zero.
void DayTally::add(const DayTally& o) {
    players += o.players;
    sessions += o.sessions;
    levels.add(o.levels);
    for (auto& [format, n] : o.impressions)
        impressions[format] += n;
    fullScreenPerSession.add(o.fullScreenPerSession);
    gapMillis.add(o.gapMillis);
    for (auto& [placement, counts] : o.offers) {
        offers[placement].first += counts.first;
        offers[placement].second += counts.second;
    }
    revenueMicros += o.revenueMicros;
    for (auto& [name, n] : o.events)
        events[name] += n;
}

// Holds the raw counts, not averages, so that tallies can still be added after a round trip.
// Offers are written as [offered, taken]. fromJson() reads the same names and order, so change
// both together.
nlohmann::json DayTally::toJson() const {
    nlohmann::json offered = nlohmann::json::object();
    for (auto& [placement, counts] : offers)
        offered[placement] = {counts.first, counts.second};
    return {{"players", players},
            {"sessions", sessions},
            {"levels", levels.toJson()},
            {"impressions", impressions},
            {"fullScreenPerSession", fullScreenPerSession.toJson()},
            {"gapMillis", gapMillis.toJson()},
            {"offers", offered},
            {"revenueMicros", revenueMicros},
            {"events", events}};
}

// A missing member throws through at() instead of passing as zero.
DayTally DayTally::fromJson(const nlohmann::json& j) {
    DayTally t;
    t.players = j.at("players").get<int64_t>();
    t.sessions = j.at("sessions").get<int64_t>();
    t.levels = Tally::fromJson(j.at("levels"));
    t.impressions = j.at("impressions").get<std::map<std::string, int64_t>>();
    t.fullScreenPerSession = Tally::fromJson(j.at("fullScreenPerSession"));
    t.gapMillis = Tally::fromJson(j.at("gapMillis"));
    for (auto& [placement, counts] : j.at("offers").items())
        t.offers[placement] = {counts.at(0).get<int64_t>(), counts.at(1).get<int64_t>()};
    t.revenueMicros = j.at("revenueMicros").get<int64_t>();
    t.events = j.at("events").get<std::map<std::string, int64_t>>();
    return t;
}

// Grows to the larger shape in both directions first, so an empty or shorter tally can be added to
// a full one either way round.
void SessionsTally::add(const SessionsTally& o) {
    variants.resize(std::max(variants.size(), o.variants.size()));
    for (size_t v = 0; v < o.variants.size(); ++v) {
        variants[v].resize(std::max(variants[v].size(), o.variants[v].size()));
        for (size_t d = 0; d < o.variants[v].size(); ++d)
            variants[v][d].add(o.variants[v][d]);
    }
}

// Variants and days are told by their position alone; the labels are not in here and must be
// supplied in the same order when the tally is printed.
nlohmann::json SessionsTally::toJson() const {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& days : variants) {
        nlohmann::json list = nlohmann::json::array();
        for (const DayTally& d : days)
            list.push_back(d.toJson());
        out.push_back(list);
    }
    return out;
}

SessionsTally SessionsTally::fromJson(const nlohmann::json& json) {
    SessionsTally t;
    // Going through a vector makes anything but an array throw, where looping over the JSON value
    // directly would also accept an object.
    for (const nlohmann::json& days : json.get<std::vector<nlohmann::json>>()) {
        t.variants.emplace_back();
        for (const nlohmann::json& d : days.get<std::vector<nlohmann::json>>())
            t.variants.back().push_back(DayTally::fromJson(d));
    }
    return t;
}

// Options are checked before a folder or file is made. The profiles are written before the jobs
// start and are shared by them, and their folder stays until the function returns.
SessionsTally runSessions(const SessionsOptions& o, std::ostream* progress) {
    checkPolicy(o.policy);
    if (o.players < 1 || o.days < 1 || o.days > 365)
        throw std::invalid_argument("sessions need at least one player and 1 to 365 days");
    if (o.variants.empty()) throw std::invalid_argument("sessions need at least one variant");
    ScratchDir run("sessions");
    std::vector<std::filesystem::path> profiles;
    for (size_t v = 0; v < o.variants.size(); ++v) {
        profiles.push_back(run.path() / ("variant-" + std::to_string(v) + ".json"));
        writeOutputFile(profiles.back().string(),
                        variantProfile(o, o.variants[v].second).dump(2) + "\n");
    }
    // The full shape with zeros. It gives a job's sum the slots it indexes, and added once more at
    // the end it gives the result all variants and days even if this shard had no jobs.
    SessionsTally empty;
    empty.variants.assign(o.variants.size(), std::vector<DayTally>(size_t(o.days)));
    int64_t share = o.shard.size(o.players);
    SessionsTally tally = sumParallel<SessionsTally>(
        share * int64_t(o.variants.size()), o.threads,
        [&](int64_t job, SessionsTally& sum) {
            // Variants of one player are neighbours: with 3 variants, job 7 is variant 1 of the
            // player at index 2.
            size_t variant = size_t(job % int64_t(o.variants.size()));
            uint64_t player = o.shard.seed(job / int64_t(o.variants.size()));
            // A sum may serve several jobs, so it gets its shape only while it has none.
            if (sum.variants.empty()) sum.add(empty);
            // Fresh for each job, so a player's variants do not share stored progress, and kept
            // over all of that player's days.
            ScratchDir data("player");
            bool quit = false;
            for (int d = 0; d < o.days && !quit; ++d) {
                DayTally& day = sum.variants[variant][size_t(d)];
                // Counted as the day begins, so the day on which a player quits still has that
                // player and the following days do not.
                ++day.players;
                int level = 1;
                for (int s = 0; s < o.policy.sessionsPerDay && !quit; ++s) {
                    // The same seeds under every variant: the players differ by the variant alone.
                    uint64_t key = (player << 20) ^ (uint64_t(d) << 8) ^ uint64_t(s);
                    // The session sits in the low 8 bits of the key, the day from bit 8 and the
                    // player from bit 20. With at most 24 sessions and 365 days these fields
                    // cannot overlap. The inverted key gives the player's choices a seed different
                    // from the app's.
                    SessionRecord session =
                        playSession(o, data.path(), profiles[variant], mix(key),
                                    sessionClock(d, s, o.policy.sessionsPerDay), mix(~key), day);
                    ++day.sessions;
                    level = session.level;
                    quit = session.quit;
                }
                // One value per player and day: the level after the last session played, not one
                // for each session.
                day.levels.add(level);
            }
        },
        progress);
    tally.add(empty);
    return tally;
}

namespace {

// Gives 0 for a day on which nobody was left to play.
double perPlayer(int64_t value, const DayTally& d) {
    return d.players ? double(value) / double(d.players) : 0;
}

// Text beyond 511 characters is cut off. Strings must be passed as c_str(), as the values go
// straight to snprintf().
std::string format(const char* pattern, auto... values) {
    char line[512];
    std::snprintf(line, sizeof line, pattern, values...);
    return line;
}

// The union over all variants and days, sorted by the set, so that the header and every row have
// the same columns in the same order.
std::vector<std::string> formatsOf(const SessionsTally& t) {
    std::set<std::string> formats;
    for (const auto& days : t.variants)
        for (const DayTally& d : days)
            for (auto& [format, n] : d.impressions)
                formats.insert(format);
    return {formats.begin(), formats.end()};
}

// Its player count adds up player-days, one for each day played, so it suits totals and rates but
// not figures per player.
DayTally wholeRun(const std::vector<DayTally>& days) {
    DayTally all;
    for (const DayTally& d : days)
        all.add(d);
    return all;
}

} // namespace

void printSessionsTable(std::ostream& out, const SessionsTally& t,
                        const std::vector<std::string>& labels) {
    std::vector<std::string> formats = formatsOf(t);
    out << "Per day, side by side (revenue is the stand-ins' paid values, not real money):\n";
    out << "variant           day  players  sessions  level p50 (p10-p90)  full-screen/session  "
           "gap p50 s  gap p5 s  revenue/player";
    for (const std::string& f : formats)
        out << format("  %s/player", f.c_str());
    out << '\n';
    // Taken from the first variant, so all variants must have as many days, as runSessions()
    // ensures.
    size_t days = t.variants.empty() ? 0 : t.variants[0].size();
    for (size_t d = 0; d < days; ++d)
        for (size_t v = 0; v < t.variants.size(); ++v) {
            const DayTally& day = t.variants[v][d];
            // The casts match %lld whichever integer type int64_t is. Gaps are divided from
            // milliseconds to seconds and revenue from millionths to units.
            out << format("%-16s %4zu %8lld %9lld %10lld (%4lld-%4lld) %20.2f %10.1f %9.1f %15.4f",
                          labels[v].c_str(), d + 1, (long long)day.players, (long long)day.sessions,
                          (long long)day.levels.percentile(50),
                          (long long)day.levels.percentile(10),
                          (long long)day.levels.percentile(90), day.fullScreenPerSession.mean(),
                          double(day.gapMillis.percentile(50)) / 1000,
                          double(day.gapMillis.percentile(5)) / 1000,
                          perPlayer(day.revenueMicros, day) / 1e6);
            for (const std::string& f : formats) {
                auto found = day.impressions.find(f);
                // The width follows the header, where `/player` adds 7 characters to the name:
                // `rewarded` gives 8 + 7 = 15. A format missing on this day prints as 0, to keep
                // the columns in line.
                out << format("  %*.2f", int(f.size() + 7),
                              perPlayer(found == day.impressions.end() ? 0 : found->second, day));
            }
            out << '\n';
        }
    out << "\nRewarded opt-in by placement, all days (offered, taken, %):\n";
    for (size_t v = 0; v < t.variants.size(); ++v) {
        DayTally all = wholeRun(t.variants[v]);
        for (auto& [placement, counts] : all.offers)
            out << format("%-16s %-32s %8lld %8lld %6.1f\n", labels[v].c_str(), placement.c_str(),
                          (long long)counts.first, (long long)counts.second,
                          counts.first ? 100.0 * double(counts.second) / double(counts.first) : 0);
    }
    out << "\nAnalytics events sent, all days:\n";
    for (size_t v = 0; v < t.variants.size(); ++v) {
        DayTally all = wholeRun(t.variants[v]);
        out << labels[v] << ':';
        for (auto& [name, n] : all.events)
            out << ' ' << name << '=' << n;
        out << '\n';
    }
}

// Holds finished figures per player for reading, so unlike toJson() it cannot be added up or read
// back into a tally. Days count from 1, and formats that did not occur on a day are left out.
nlohmann::json sessionsJson(const SessionsTally& t, const std::vector<std::string>& labels) {
    nlohmann::json out = nlohmann::json::array();
    for (size_t v = 0; v < t.variants.size(); ++v) {
        nlohmann::json days = nlohmann::json::array();
        for (size_t d = 0; d < t.variants[v].size(); ++d) {
            const DayTally& day = t.variants[v][d];
            nlohmann::json impressions = nlohmann::json::object(), optIn = nlohmann::json::object();
            for (auto& [format, n] : day.impressions)
                impressions[format] = perPlayer(n, day);
            for (auto& [placement, counts] : day.offers)
                optIn[placement] = {
                    {"offered", counts.first},
                    {"taken", counts.second},
                    {"rate", counts.first ? double(counts.second) / double(counts.first) : 0.0}};
            days.push_back(
                {{"day", d + 1},
                 {"players", day.players},
                 {"sessions", day.sessions},
                 {"levelP10", day.levels.percentile(10)},
                 {"levelMedian", day.levels.percentile(50)},
                 {"levelP90", day.levels.percentile(90)},
                 {"impressionsPerPlayer", impressions},
                 {"fullScreenPerSession", day.fullScreenPerSession.mean()},
                 {"secondsBetweenFullScreenP50", double(day.gapMillis.percentile(50)) / 1000},
                 {"secondsBetweenFullScreenP5", double(day.gapMillis.percentile(5)) / 1000},
                 {"rewardedOptIn", optIn},
                 {"standInRevenuePerPlayer", perPlayer(day.revenueMicros, day) / 1e6},
                 {"analyticsEvents", day.events}});
        }
        out.push_back({{"variant", labels[v]}, {"days", days}});
    }
    return out;
}

void writeSessionsCsv(std::ostream& out, const SessionsTally& t,
                      const std::vector<std::string>& labels) {
    // One figure per row: the formats, placements and event names vary by run.
    out << "variant,day,figure,key,value\n";
    for (size_t v = 0; v < t.variants.size(); ++v)
        for (size_t d = 0; d < t.variants[v].size(); ++d) {
            const DayTally& day = t.variants[v][d];
            // The key is empty for figures that have a single value. Counts go through the same
            // six decimals as the averages, so 3 players read `3.000000`.
            auto row = [&](const char* figure, const std::string& key, double value) {
                out << format("%s,%zu,%s,%s,%.6f\n", labels[v].c_str(), d + 1, figure, key.c_str(),
                              value);
            };
            row("players", "", double(day.players));
            row("sessions", "", double(day.sessions));
            row("level", "p10", double(day.levels.percentile(10)));
            row("level", "p50", double(day.levels.percentile(50)));
            row("level", "p90", double(day.levels.percentile(90)));
            for (auto& [format, n] : day.impressions)
                row("impressions_per_player", format, perPlayer(n, day));
            row("full_screen_per_session", "", day.fullScreenPerSession.mean());
            row("seconds_between_full_screen", "p50", double(day.gapMillis.percentile(50)) / 1000);
            row("seconds_between_full_screen", "p5", double(day.gapMillis.percentile(5)) / 1000);
            for (auto& [placement, counts] : day.offers)
                row("rewarded_opt_in", placement,
                    counts.first ? double(counts.second) / double(counts.first) : 0);
            row("stand_in_revenue_per_player", "", perPlayer(day.revenueMicros, day) / 1e6);
            for (auto& [name, n] : day.events)
                row("analytics_events", name, double(n));
        }
}

// Three panels with one line per variant, so the variants can be compared within a panel.
std::vector<PlotPanel> sessionsPlot(const SessionsTally& t,
                                    const std::vector<std::string>& labels) {
    PlotPanel perSession{"Full-screen ads per session", "day", {}};
    PlotPanel playing{"Players still playing", "day", {}};
    PlotPanel revenue{"Stand-in revenue per player (not real money)", "day", {}};
    for (size_t v = 0; v < t.variants.size(); ++v) {
        // The copies take over the label, so the three series of a variant carry the same name in
        // their panels.
        PlotSeries a{labels[v], {}, {}, {}, {}}, b = a, c = a;
        for (size_t d = 0; d < t.variants[v].size(); ++d) {
            const DayTally& day = t.variants[v][d];
            double x = double(d + 1);
            a.x.push_back(x), a.y.push_back(day.fullScreenPerSession.mean());
            b.x.push_back(x), b.y.push_back(double(day.players));
            c.x.push_back(x), c.y.push_back(perPlayer(day.revenueMicros, day) / 1e6);
        }
        perSession.series.push_back(a);
        playing.series.push_back(b);
        revenue.series.push_back(c);
    }
    return {perSession, playing, revenue};
}

} // namespace gyrix
