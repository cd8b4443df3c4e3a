#pragma once

#include "engine/core/Component.h"
#include "sdk/ServiceRun.h"

#include <string>

namespace gyrix {

// A reminder to come back: once per run, asks for the permission to post
// notifications, registers the channel, cancels what the app scheduled before
// and schedules one local notification `Hours` from now, repeating at that
// interval. So it always fires that long after the user's last start.
class DailyNotification final : public Component {
    GYRIX_COMPONENT(DailyNotification)

public:
    // The scheduling has run in this run of the app (per engine: a scene
    // loaded again finds it set).
    struct OnceDone {
        bool value = false;
    };
    static constexpr PerRun<OnceDone> isOnceDone{};

    // Scene fields: meanings and limits in fields().
    std::string channelID = "DailyNotification";
    std::string channelName = "DailyNotificationCH";
    int NotificationID = 1234;
    int Hours = 24;
    std::string MessageText;

    static const FieldTableBase& fields();
    void Start() override;
    void ScheduleCustom();
};

} // namespace gyrix
