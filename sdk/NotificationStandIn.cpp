/*
 * Answers notification calls by writing them down instead of posting anything: each call becomes a
 * JSON object that is stamped with the time, appended to the record file and kept in memory.
 * Permission requests and channel registrations go straight to record(). Cancelling and sending
 * pass through answer(), which looks up the configured error, records the outcome and only then
 * throws.
 */
#include "sdk/NotificationStandIn.h"

#include "engine/core/Engine.h"
#include "sdk/DeviceProfile.h"

#include <stdexcept>

namespace gyrix {

namespace {

const char* visibilityName(LockScreenVisibility visibility) {
    switch (visibility) {
    case LockScreenVisibility::Secret:
        return "secret";
    case LockScreenVisibility::Private:
        return "private";
    case LockScreenVisibility::Public:
        return "public";
    }
    // Reached only by a value outside the three enumerators, such as one cast from an integer.
    return "unknown";
}

} // namespace

NotificationStandIn::NotificationStandIn(Engine& engine)
    : engine_(engine), file_(recordPath(engine, NotificationStandIn::FileName)) {}

void NotificationStandIn::record(nlohmann::ordered_json call) {
    // Ordered JSON keeps insertion order, so the time leads and update() adds the call's own
    // members behind it.
    nlohmann::ordered_json line{{"time", formatIsoTime(engine_.clock().utcNow())}};
    line.update(call);
    file_.append(line);
    keepRecent(calls_, std::move(line));
}

void NotificationStandIn::answer(nlohmann::ordered_json call, const char* errorMember) {
    std::string error = DeviceProfile::of(engine_)
                            .at(std::string("notifications.") + errorMember)
                            .get<std::string>();
    // An empty error text in the profile means the call succeeds.
    call["outcome"] = error.empty() ? "done" : "error";
    if (!error.empty()) call["error"] = error;
    // Recorded before the throw, so a failed call leaves its line in the file too.
    record(std::move(call));
    if (!error.empty()) throw std::runtime_error(error);
}

void NotificationStandIn::requestPermission(std::string_view permission) {
    record({{"operation", "requestPermission"},
            {"permission", permission},
            {"answer", DeviceProfile::of(engine_).at("notifications.permission")}});
}

void NotificationStandIn::registerChannel(const NotificationChannel& channel) {
    record({{"operation", "registerChannel"},
            {"channel",
             {{"id", channel.id},
              {"name", channel.name},
              {"description", channel.description},
              {"importance", int(channel.importance)},
              {"canBypassDnd", channel.canBypassDnd},
              {"canShowBadge", channel.canShowBadge},
              {"enableLights", channel.enableLights},
              {"enableVibration", channel.enableVibration},
              {"vibrationPattern", channel.vibrationPattern},
              {"lockScreenVisibility", visibilityName(channel.lockScreenVisibility)}}}});
}

void NotificationStandIn::cancelAllNotifications() {
    answer({{"operation", "cancelAll"}}, "cancelError");
}

void NotificationStandIn::sendNotification(const LocalNotification& notification,
                                           std::string_view channelId, int id) {
    // The fire time is a wall time on the device; written with the device's
    // offset it names one moment.
    std::chrono::minutes offset = engine_.clock().localOffset();
    // Local time minus offset is UTC: 09:00 with an offset of 120 minutes becomes 07:00.
    UtcTime fireUtc = UtcTime(notification.fireTime.time_since_epoch()) - offset;
    answer({{"operation", "send"},
            {"id", id},
            {"channel", channelId},
            {"title", notification.title},
            {"text", notification.text},
            {"fireTime", formatIsoTime(fireUtc, offset)},
            {"repeatSeconds", notification.repeatInterval.count()}},
           "sendError");
}

} // namespace gyrix
