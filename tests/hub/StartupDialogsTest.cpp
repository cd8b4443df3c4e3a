/*
 * Tests the network check made at start-up and the choice between portrait and landscape layouts
 * in four dialogs. The Connectivity tests load the splash scene, switch the device profile between
 * reachable and unreachable, and then ask the hub or call a dialog operation by name. The Layouts
 * tests build bare dialogs on an engine of their own, hold an orientation in the device profile,
 * and show the dialog last, because the layout is picked from the orientation held at that time.
 */
#include "QuorvexTestRun.h"
#include "hub/ATTDialog.h"
#include "hub/CustomATT.h"
#include "hub/NoInternetDialog.h"
#include "hub/RateUsOrientationManager.h"

using namespace gyrix;
using namespace gyrix::testing;

namespace {

// Members are initialised in the order they are declared: consent is held and the log captured
// before loadSplash runs, and `dialog` and `portrait` refer to objects of the scene it loads.
// Moving them above `hub` would break the fixture.
struct Connectivity : ::testing::Test {
    QuorvexTestRun run;
    UseConsent<HeldConsent> consent; // start-up stays put in the splash scene
    LogCapture log;
    Quorvex& hub = run.loadSplash();
    GameObject& dialog = *hub.NoInternetDialog;
    GameObject& portrait = dialog.transform().find("Portrait")->gameObject();
    Connectivity() { run.frames(1); }
};

} // namespace

// The answer is false in one case: unreachable with the check on, which also shows the dialog. The
// log follows reachability alone, so with the check off an unreachable network is still logged
// while the answer is true.
TEST_F(Connectivity, AnswersByReachabilityAndTheCheckSwitch) {
    struct Case {
        bool reachable, checkOn, answer, dialogShown;
    } cases[] = {
        {true, true, true, false},
        {true, false, true, false},
        {false, false, true, false},
        {false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "reachable " << c.reachable << ", check " << c.checkOn);
        // Each row starts with an empty log and a hidden dialog, so an earlier row cannot satisfy
        // its expectations.
        log.clear();
        dialog.setActive(false);
        run.profile(c.reachable ? "reachable=true" : "reachable=false");
        hub.EnableNoInternetCheck = c.checkOn;
        EXPECT_EQ(hub.isInternetAvailable(), c.answer);
        EXPECT_EQ(dialog.activeSelf(), c.dialogShown);
        // The log is matched letter for letter, so a change of wording has to be made on both
        // sides.
        EXPECT_TRUE(log.contains("Quorvex: Checking Network Aavailability."));
        EXPECT_EQ(log.contains("Quorvex: Network Aavailable."), c.reachable);
        EXPECT_EQ(log.contains("Quorvex: There is No Network Connection."), !c.reachable);
    }
}

TEST_F(Connectivity, RetryHidesTheDialogOnlyOnceTheNetworkIsBack) {
    run.profile("reachable=false");
    hub.EnableNoInternetCheck = true;
    ASSERT_FALSE(hub.isInternetAvailable());
    run.frames(1);
    EXPECT_TRUE(portrait.activeSelf());

    // The first check already logged the same line; clearing it proves that retry checks again.
    log.clear();
    ASSERT_TRUE(run.engine.callOperation("NoInternetDialog", "retry", nullptr));
    EXPECT_TRUE(log.contains("Quorvex: There is No Network Connection."));
    EXPECT_TRUE(portrait.activeSelf());

    run.profile("reachable=true");
    run.engine.callOperation("NoInternetDialog", "retry", nullptr);
    EXPECT_FALSE(portrait.activeSelf());
    EXPECT_TRUE(dialog.activeSelf()); // only the layout goes

    // Offline again later: the dialog must be seen again.
    run.profile("reachable=false");
    // No frame follows, so the layout has to be back when the call returns, even though the dialog
    // object was still active before it.
    EXPECT_FALSE(hub.isInternetAvailable());
    EXPECT_TRUE(portrait.activeSelf());
}

TEST_F(Connectivity, QuitLeavesTheApp) {
    run.profile("reachable=false");
    hub.EnableNoInternetCheck = true;
    hub.isInternetAvailable();
    run.frames(1);
    ASSERT_TRUE(run.engine.callOperation("NoInternetDialog", "quite", nullptr));
    // The app records the request instead of ending the process, so the test can read it
    // afterwards.
    EXPECT_TRUE(run.engine.app().quitRequested());
}

namespace {

struct Layouts : ::testing::Test {
    Engine engine;

    struct Built {
        GameObject* root;
        GameObject* portrait;
        GameObject* landscape;
    };
    // A dialog object with its two layouts, built hidden as in a scene; `wire`
    // sets the dialog's two layout fields.
    template <class Dialog, class Wire> Built build(Wire wire) {
        GameObject& root = engine.createObject("Dialog");
        // The root is hidden before the component is added, so the dialog first becomes active in
        // the test, with both layout fields set.
        root.setActive(false);
        GameObject& portrait = engine.createObject("Portrait", &root.transform());
        GameObject& landscape = engine.createObject("Landscape", &root.transform());
        portrait.setActive(false);
        landscape.setActive(false);
        wire(root.addComponent<Dialog>(), portrait, landscape);
        return {&root, &portrait, &landscape};
    }
    Built noInternet() {
        return build<NoInternetDialog>([](auto& d, auto& p, auto& l) {
            d.portrait = p;
            d.landscape = l;
        });
    }
    Built att() {
        return build<ATTDialog>([](auto& d, auto& p, auto& l) {
            d.portrait = p;
            d.landscape = l;
        });
    }
    // The layout fields are named differently from dialog to dialog, `portait` here and
    // `PortraitDialog` below, so each passes its own lambda.
    Built customAtt() {
        return build<CustomATT>([](auto& d, auto& p, auto& l) {
            d.portait = p;
            d.landscape = l;
        });
    }
    Built rateUs() {
        return build<RateUsOrientationManager>([](auto& d, auto& p, auto& l) {
            d.PortraitDialog = p;
            d.LandscapeDialog = l;
        });
    }
    // A failed ASSERT returns from this helper only; the calling test carries on with the failure
    // recorded.
    void hold(const std::string& orientation) {
        std::string error;
        ASSERT_TRUE(DeviceProfile::get().set("orientation=" + orientation, &error)) << error;
    }
};

} // namespace

TEST_F(Layouts, EachDialogPicksItsLayoutByItsOwnRule) {
    const char* orientations[] = {"portrait", "portraitUpsideDown", "landscapeLeft",
                                  "landscapeRight", "unknown"};
    // Read a string against the orientations: "PPLPP" gives landscape for landscapeLeft alone,
    // "PLLLL" gives portrait for upright alone, and "PPLLL" sends unknown to landscape.
    struct Rule {
        const char* dialog;
        Built (Layouts::*make)();
        const char* shown; // per orientation above: 'P' portrait layout, 'L' landscape layout
    } rules[] = {
        {"NoInternetDialog", &Layouts::noInternet, "PPLPP"},
        {"ATTDialog", &Layouts::att, "PLLLL"},
        {"CustomATT", &Layouts::customAtt, "PPLPP"},
        {"RateUsOrientationManager", &Layouts::rateUs, "PPLLL"},
    };
    for (const Rule& rule : rules) {
        // 5 is the length of `orientations` and of each `shown` string; a new orientation changes
        // all of them.
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(std::string(rule.dialog) + " held " + orientations[i]);
            hold(orientations[i]);
            Built b = (this->*rule.make)();
            b.root->setActive(true);
            engine.frame(1.0f / 60.0f);
            bool wantPortrait = rule.shown[i] == 'P';
            EXPECT_EQ(b.portrait->activeSelf(), wantPortrait);
            EXPECT_EQ(b.landscape->activeSelf(), !wantPortrait);
            engine.destroy(*b.root);
            engine.frame(1.0f / 60.0f);
        }
    }
}

TEST_F(Layouts, TheRateUsDialogPicksAgainEachTimeItOpens) {
    Built b = rateUs();
    b.root->setActive(true);
    EXPECT_TRUE(b.portrait->activeSelf());
    b.root->setActive(false);
    hold("landscapeRight");
    // No frame runs in between, so the pick has to happen during setActive, and on each activation
    // rather than once.
    b.root->setActive(true);
    EXPECT_TRUE(b.landscape->activeSelf());
    EXPECT_TRUE(b.portrait->activeSelf()); // a rule shows one layout, it hides none
}
