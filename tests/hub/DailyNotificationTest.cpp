#include "hub/DailyNotification.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MemorySettingsStore.h"
#include "engine/scene_format/SceneDescription.h"
#include "hub/HubInstall.h"
#include "sdk/DeviceProfile.h"
#include "sdk/NotificationStandIn.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace gyrix;
using namespace std::chrono;
using nlohmann::ordered_json;

namespace {

// One run of the app with the game scene's services, as shipped, in a scene
// that a test loads as often as the game loads its level.
struct NotificationRun {
    Engine engine;
    NotificationRun() {
        engine.setStore(std::make_unique<MemorySettingsStore>());
        std::string error;
        EXPECT_TRUE(installHub(engine, nullptr, {}, &error)) << error;
        engine.scenes().registerScene("level", [](SceneBuilder& b) {
            EXPECT_TRUE(buildSceneFromFile(b, sceneDirectory() / "main_services.json"));
        });
        // 08:00 in a zone one hour east of UTC.
        engine.fakeClock()->set(sys_days(year(2026) / December / 23) + hours(7), minutes(60));
    }
    void loadLevel() {
        ASSERT_TRUE(engine.scenes().loadScene("level"));
        engine.frame(1.0f / 60.0f);
    }
    void profile(const std::string& assignment) {
        std::string error;
        ASSERT_TRUE(DeviceProfile::of(engine).set(assignment, &error)) << error;
    }
    const std::vector<ordered_json>& calls() {
        return engine.context<NotificationStandIn>().calls();
    }
    std::vector<std::string> operations() {
        std::vector<std::string> out;
        for (const ordered_json& call : calls())
            out.push_back(call["operation"]);
        return out;
    }
};

const std::vector<std::string> kOnce{"requestPermission", "registerChannel", "cancelAll", "send"};

// Lines of the engine log that mention notifications, as written.
std::vector<std::string> notificationLines(const CaptureSink& sink) {
    std::vector<std::string> out;
    for (const LogEntry& e : sink.entries())
        if (e.text.find("Notification") != std::string::npos) out.push_back(e.text);
    return out;
}

TEST(DailyNotification, SchedulesTheShippedReminderOnceARunWhateverTheLevelLoads) {
    LogCapture log;
    NotificationRun run;
    run.loadLevel();
    run.loadLevel();
    run.loadLevel();
    ASSERT_EQ(run.operations(), kOnce);

    const std::vector<ordered_json>& calls = run.calls();
    EXPECT_EQ(calls[0]["permission"], "android.permission.POST_NOTIFICATIONS");
    EXPECT_EQ(calls[1]["channel"], ordered_json::parse(R"({
        "id": "DailyNotification", "name": "DailyNotificationCH",
        "description": "Generic notifications", "importance": 3, "canBypassDnd": false,
        "canShowBadge": false, "enableLights": false, "enableVibration": false,
        "vibrationPattern": [], "lockScreenVisibility": "private"})"));
    const ordered_json& send = calls[3];
    EXPECT_EQ(send["id"], 1234);
    EXPECT_EQ(send["channel"], "DailyNotification");
    EXPECT_EQ(send["title"], run.engine.app().productName);
    EXPECT_FALSE(send["text"].get<std::string>().empty());
    // A day after the start, on the device's wall clock (the frame moved it on a little).
    EXPECT_EQ(send["fireTime"].get<std::string>().substr(0, 16), "2026-12-24T08:00");
    EXPECT_TRUE(send["fireTime"].get<std::string>().ends_with("+01:00")) << send;
    EXPECT_EQ(send["repeatSeconds"], 24 * 3600);
    EXPECT_EQ(send["outcome"], "done");

    // Straight to the engine log, not through the hub's prefixed log.
    EXPECT_EQ(notificationLines(log.sink()),
              (std::vector<std::string>{"Notification: Daily Notification Canceled.",
                                        "Notification: Scheduled Success."}));
}

// "Once" is per run: a later run in the same process schedules again.
TEST(DailyNotification, EachRunSchedulesAgain) {
    for (int run = 0; run < 2; ++run) {
        NotificationRun next;
        next.loadLevel();
        EXPECT_EQ(next.operations(), kOnce) << "run " << run;
    }
}

TEST(DailyNotification, ServiceFailuresAreLoggedAndTheStartGoesOn) {
    struct Case {
        const char* name;
        const char* profile;
        std::vector<std::string> log;
        const char* sendOutcome;
        const char* permission = "granted";
    } cases[] = {
        {"refused permission, not detected",
         "notifications.permission=denied",
         {"Notification: Daily Notification Canceled.", "Notification: Scheduled Success."},
         "done",
         "denied"},
        {"cancel fails, scheduling goes on",
         "notifications.cancelError=Service is not bound",
         {"Notification: Exception in Scheduling...Service is not bound",
          "Notification: Scheduled Success."},
         "done"},
        {"send fails",
         "notifications.sendError=Channel is blocked",
         {"Notification: Daily Notification Canceled.",
          "Notification: Exception in Creating...Channel is blocked"},
         "error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        NotificationRun run;
        run.profile(c.profile);
        run.loadLevel();
        ASSERT_EQ(run.operations(), kOnce);
        EXPECT_EQ(run.calls()[0]["answer"], c.permission);
        EXPECT_EQ(run.calls()[3]["outcome"], c.sendOutcome);
        EXPECT_EQ(notificationLines(log.sink()), c.log);
        // Nothing is retried, not even when the level loads again.
        run.loadLevel();
        EXPECT_EQ(run.calls().size(), kOnce.size());
    }
}

// An interval of no hours would fire at once and repeat without pause: the
// scene cannot ask for it.
TEST(DailyNotification, TheSceneMustGiveAtLeastAnHour) {
    LogCapture log;
    NotificationRun run;
    int hours = 0;
    bool built = true;
    run.engine.scenes().registerScene("broken", [&](SceneBuilder& b) {
        nlohmann::json scene = {
            {"objects",
             {{{"name", "Reminder"},
               {"components", {{{"type", "DailyNotification"}, {"Hours", hours}}}}}}}};
        built = buildSceneFromJson(b, scene, "broken.json");
    });
    for (int given : {0, -24}) {
        SCOPED_TRACE(given);
        hours = given;
        log.clear();
        run.engine.scenes().loadScene("broken");
        EXPECT_FALSE(built);
        EXPECT_TRUE(log.contains("component DailyNotification, field 'Hours': must be within"));
    }
    run.engine.frame(1.0f / 60.0f);
    EXPECT_TRUE(run.calls().empty());
}

} // namespace
