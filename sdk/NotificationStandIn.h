#pragma once

#include "sdk/JsonLinesFile.h"
#include "sdk/NotificationSdk.h"

#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

namespace gyrix {

class Engine;

// The local-notification service on this machine, answering as the device
// profile's "notifications" member says (the permission answer, a failing
// cancel or send). Every call is appended to notifications.jsonl in the data
// directory, one JSON object per call with the UTC "time" and its
// "operation": "requestPermission" (with the profile's "answer"),
// "registerChannel" (every setting), "cancelAll", or "send" (id, channel,
// title, text, "fireTime" as local time with the device's offset,
// "repeatSeconds"); cancelAll and send carry an "outcome", "done" or
// "error" with the "error" text. So a script can read what is due when.
class NotificationStandIn : public NotificationSdk {
public:
    explicit NotificationStandIn(Engine& engine);

    static constexpr std::string_view FileName = "notifications.jsonl";

    void requestPermission(std::string_view permission) override;
    void registerChannel(const NotificationChannel& channel) override;
    void cancelAllNotifications() override;
    void sendNotification(const LocalNotification& notification, std::string_view channelId,
                          int id) override;

    // The latest calls of this run, as recorded (see keepRecent).
    const std::vector<nlohmann::ordered_json>& calls() const { return calls_; }

private:
    void record(nlohmann::ordered_json call);
    // Records the call with its outcome; throws the profile's error for it, if any.
    void answer(nlohmann::ordered_json call, const char* errorMember);

    Engine& engine_;
    JsonLinesFile file_;
    std::vector<nlohmann::ordered_json> calls_;
};

} // namespace gyrix
