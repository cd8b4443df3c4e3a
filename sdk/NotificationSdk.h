#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gyrix {

class Engine;

// A wall time on the device's clock, without a zone: the notification
// service fires at that local time.
using LocalTime = std::chrono::local_time<std::chrono::milliseconds>;

// How loudly the system presents a channel's notifications (the service's scale).
enum class NotificationImportance { None = 0, Low = 2, Default = 3, High = 4 };

// How much of a notification the lock screen shows.
enum class LockScreenVisibility { Secret = -1, Private = 0, Public = 1 };

// A notification channel: the settings the system applies to every
// notification posted on it; the user sees it under its name.
struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::Default;
    bool canBypassDnd = false;
    bool canShowBadge = false;
    bool enableLights = false;
    bool enableVibration = false;
    std::vector<int64_t> vibrationPattern; // milliseconds, off and on in turn; empty: none
    LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Private;
};

// A local notification: shown at its fire time, then again every repeat
// interval (zero: once).
struct LocalNotification {
    std::string title;
    std::string text;
    LocalTime fireTime;
    std::chrono::seconds repeatInterval{0};
};

// The platform's local-notification service. Nothing here reaches a server:
// the device holds what is scheduled, across runs of the app.
class NotificationSdk {
public:
    virtual ~NotificationSdk() = default;

    // Asks the user for a runtime permission; the answer is neither awaited
    // nor reported.
    virtual void requestPermission(std::string_view permission) = 0;
    // Registers a channel, or updates the one with the same id.
    virtual void registerChannel(const NotificationChannel& channel) = 0;
    // Cancels every notification the app has scheduled or shown. Throws
    // std::exception with the service's message when the service fails.
    virtual void cancelAllNotifications() = 0;
    // Schedules a notification on a channel under an explicit id, replacing
    // the one with that id. Throws std::exception with the service's message
    // when the service fails.
    virtual void sendNotification(const LocalNotification& notification, std::string_view channelId,
                                  int id) = 0;

    // The SDK in use: the local stand-in of the current run unless a binding
    // was installed.
    static NotificationSdk& get();
    static NotificationSdk& of(Engine& engine); // the same, for that engine's run
    static void use(std::unique_ptr<NotificationSdk> sdk);
};

} // namespace gyrix
