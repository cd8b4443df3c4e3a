#include "sdk/ConsentForm.h"

#include "engine/core/Engine.h"
#include "sdk/ConsentStandIn.h"
#include "sdk/DeviceProfile.h"

#include <gtest/gtest.h>

using namespace gyrix;

namespace {

// A device whose consent form is required; whether ads may be requested
// afterwards, as the profile has it, is `profileAllowsAds`.
struct RequiredForm {
    RequiredForm(bool headless, bool profileAllowsAds) : engine(Engine::Options{1, headless}) {
        std::string error;
        EXPECT_TRUE(DeviceProfile::of(engine).set("consent.required=true", &error)) << error;
        EXPECT_TRUE(DeviceProfile::of(engine).set(
            std::string("consent.canRequestAds=") + (profileAllowsAds ? "true" : "false"), &error))
            << error;
        standIn.loadAndShowConsentFormIfRequired([this](auto error) {
            dismissed = true;
            failed = error.has_value();
        });
    }
    Engine engine;
    ConsentStandIn standIn{engine};
    bool dismissed = false, failed = false;
};

} // namespace

// In the window the form waits for the person however long they take, and
// their choice, not the profile's, is the answer.
TEST(ConsentForm, InTheWindowThePersonsChoiceIsTheAnswer) {
    for (bool consent : {true, false}) {
        SCOPED_TRACE(consent ? "consents" : "does not consent");
        RequiredForm device(false, !consent);
        ConsentForm& form = device.engine.context<ConsentForm>();
        for (int i = 0; i < 600; ++i)
            device.engine.frame(0.1f);
        ASSERT_TRUE(form.shown());
        EXPECT_FALSE(device.dismissed);
        form.choose(consent);
        EXPECT_FALSE(device.dismissed); // through the service queue, not inside the press
        device.engine.frame(0.1f);
        EXPECT_TRUE(device.dismissed);
        EXPECT_FALSE(device.failed);
        EXPECT_FALSE(form.shown());
        EXPECT_EQ(device.standIn.canRequestAds(), consent);
        form.choose(!consent); // the form is gone: a second press changes nothing
        EXPECT_EQ(device.standIn.canRequestAds(), consent);
    }
}

// Headless runs never show it: the profile answers after its seconds.
TEST(ConsentForm, HeadlessTheProfileAnswers) {
    RequiredForm device(true, false);
    for (int i = 0; i < 30 && !device.dismissed; ++i)
        device.engine.frame(0.1f);
    EXPECT_TRUE(device.dismissed);
    EXPECT_FALSE(device.engine.context<ConsentForm>().shown());
    EXPECT_FALSE(device.standIn.canRequestAds());
}
