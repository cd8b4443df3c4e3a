/*
 * Posts the token to the service queue; a listener that subscribes while offline is dropped and
 * must subscribe again later.
 */
#include "sdk/PushTokenStandIn.h"

#include "engine/core/Engine.h"
#include "sdk/ServiceQueue.h"

namespace gyrix {

void PushTokenStandIn::onTokenReceived(std::function<void(const std::string& token)> listener) {
    if (!engine_.app().isReachable()) return;
    ServiceQueue::of(engine_).post(
        AnswerSeconds, [listener = std::move(listener)] { listener(std::string(Token)); });
}

} // namespace gyrix
