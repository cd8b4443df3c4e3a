/*
 * Sets up one repeating local notification on the first start of the component in a run. Start
 * asks for the permission, registers the channel, clears what was scheduled before and then calls
 * ScheduleCustom, which builds the notification from the scene fields. A per-engine flag makes
 * later starts, such as after a scene reload, return at once.
 */
#include "hub/DailyNotification.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene_format/FieldTable.h"
#include "sdk/NotificationSdk.h"

#include <exception>

namespace gyrix {

const FieldTableBase& DailyNotification::fields() {
    static const FieldTable<DailyNotification> table =
        FieldTable<DailyNotification>(
            "Schedules the daily local notification once per run of the app.")
            .field("channelID", &DailyNotification::channelID,
                   "identifier of the notification channel")
            .field("channelName", &DailyNotification::channelName,
                   "name of the channel shown to the user in the system settings")
            .field("NotificationID", &DailyNotification::NotificationID,
                   "identifier of the scheduled notification; scheduling again under it "
                   "replaces it")
            .unit("id")
            .field("Hours", &DailyNotification::Hours,
                   "delay of the first notification and repeat interval")
            .unit("h")
            .range(1, 8760)
            .field("MessageText", &DailyNotification::MessageText, "body text of the notification");
    return table;
}

void DailyNotification::Start() {
    // A reference into the per-run state, so the assignment at the end of Start is seen by later
    // components of this engine.
    bool& done = isOnceDone.of(engine()).value;
    if (done) return;
    NotificationSdk& service = NotificationSdk::of(engine());
    service.requestPermission("android.permission.POST_NOTIFICATIONS");
    service.registerChannel({.id = channelID,
                             .name = channelName,
                             .description = "Generic notifications",
                             .importance = NotificationImportance::Default,
                             .canBypassDnd = false,
                             .canShowBadge = false,
                             .enableLights = false,
                             .enableVibration = false,
                             .vibrationPattern = {},
                             .lockScreenVisibility = LockScreenVisibility::Private});
    // A failure to cancel is only logged, so the new notification is still scheduled.
    try {
        service.cancelAllNotifications();
        Log::get().info("Notification: Daily Notification Canceled.");
    } catch (const std::exception& e) {
        Log::get().error(std::string("Notification: Exception in Scheduling...") + e.what());
    }
    ScheduleCustom();
    // Set even when scheduling failed, because ScheduleCustom catches standard exceptions itself;
    // there is no second try in this run.
    done = true;
}

void DailyNotification::ScheduleCustom() {
    try {
        // With Hours = 24 and a start at 18:30 local time, the first firing is due at 18:30 the
        // next day and then every 24 hours.
        std::chrono::hours every(Hours);
        LocalNotification notification{
            .title = engine().app().productName,
            .text = MessageText,
            .fireTime = LocalTime(engine().clock().localNow().time_since_epoch()) + every,
            .repeatInterval = every};
        NotificationSdk::of(engine()).sendNotification(notification, channelID, NotificationID);
        Log::get().info("Notification: Scheduled Success.");
    } catch (const std::exception& e) {
        Log::get().error(std::string("Notification: Exception in Creating...") + e.what());
    }
}

} // namespace gyrix
