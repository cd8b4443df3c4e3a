/*
 * Opens the rate-us dialog on a started hub, clicks its stars and button, and checks the three
 * places a rating leaves traces: the "userhasreviewed" value, the logged events and the launches
 * of the review sheet. The dialog holds a portrait and a landscape layout, each with its own
 * manager, and open() returns the one that became active. Tests either open the dialog directly,
 * which bypasses the level and review rules, or through ShowRateUsDialog, which applies them.
 * Store, events and launches last for the whole run, so tests with several cases reset them or
 * count from a mark.
 */
#include "FirebaseTestRun.h"
#include "engine/ui/Button.h"
#include "hub/GooglePlayReviewManager.h"
#include "hub/RateUSManager.h"
#include "sdk/ReviewStandIn.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace gyrix;
using namespace gyrix::testing;

namespace {

// The hub after its start-up, with its rate-us dialog at hand.
struct RateUsDialog : ::testing::Test {
    // Declared ahead of the run so that the lines of the hub's start are captured too.
    LogCapture log;
    FirebaseTestRun run;
    Quorvex& hub = run.start();
    GameObject& dialog = *hub.RateUsDialog;

    // Opens the dialog and answers the layout the device's orientation picked.
    GameObject& open() {
        // Activates the dialog without asking the hub, so it opens even after a rating was stored.
        // The frame that follows lets the layout be chosen.
        dialog.setActive(true);
        run.frames(1);
        for (const char* name : {"Portrait", "Landscape"})
            if (GameObject& layout = dialog.transform().find(name)->gameObject();
                layout.activeSelf())
                return layout;
        // Records a failure without stopping the test; the dialog is returned only because a
        // reference is needed.
        ADD_FAILURE() << "no layout shown";
        return dialog;
    }
    // The path has to lead to an object with a Button: both pointers are dereferenced unchecked.
    static Button& control(GameObject& layout, const std::string& path) {
        return *layout.transform().findDeep(path)->gameObject().getComponent<Button>();
    }
    // Stars are numbered from 1, so pick(layout, 4) clicks "Stars/Star4". A click that is not
    // accepted fails the test here.
    static void pick(GameObject& layout, int stars) {
        EXPECT_TRUE(control(layout, "Stars/Star" + std::to_string(stars)).click());
    }
    static void press(GameObject& layout) { EXPECT_TRUE(control(layout, "NotNowBtn").click()); }
    static RateUSManager& manager(GameObject& layout) {
        return *layout.getComponent<RateUSManager>();
    }
    static std::vector<bool> filled(GameObject& layout) {
        std::vector<bool> shown;
        for (auto& star : manager(layout).filledStars)
            shown.push_back(star->activeSelf());
        return shown;
    }
    // The mark is the number of events seen earlier, so the result holds just the later ones: with
    // 7 before and 9 now, the last two are returned.
    std::vector<std::string> eventsSince(size_t mark) {
        std::vector<std::string> names = run.eventNames();
        return {names.begin() + long(mark), names.end()};
    }
    // The fallback of -1 tells a value that was never written from a stored 0.
    int reviewed() { return run.engine.store().getInt("userhasreviewed", -1); }
    size_t launches() {
        auto& records = dynamic_cast<ReviewStandIn&>(ReviewSdk::get()).records();
        return size_t(std::count_if(records.begin(), records.end(),
                                    [](const auto& r) { return r["op"] == "launch"; }));
    }
    // The lines of the hub's rate-us opening, in the order logged.
    std::vector<std::string> openingLines() {
        const char* texts[] = {"Review System is Disabled.",
                               "Review System is Enabled. Starting Review Logic.",
                               "Cannot Show Review, Already done by User.",
                               "Level Matched.Trying to Show Rating Dialog",
                               "Level Not Matched.Rating Dialog will not be shown."};
        std::vector<std::string> lines;
        for (const LogEntry& e : log.sink().entries())
            for (const char* text : texts)
                if (e.text == std::string("Quorvex: ") + text) lines.push_back(text);
        return lines;
    }
};

// One attempt to open the dialog: the level reached, the stored rating state and the review switch
// going in, then whether it opens and which lines it logs.
struct Opening {
    int level;
    int reviewed; // "userhasreviewed"
    bool reviewEnabled;
    bool opens;
    std::vector<std::string> lines;
};

} // namespace

TEST_F(RateUsDialog, AStarShowsThatManyFilledStarsAndTurnsTheButtonIntoSubmit) {
    GameObject& layout = open();
    EXPECT_EQ(manager(layout).NotNowButtonTxt->text, "Not Now");
    EXPECT_EQ(filled(layout), std::vector<bool>(5, false));
    pick(layout, 4);
    EXPECT_EQ(filled(layout), (std::vector<bool>{true, true, true, true, false}));
    // Picking fewer stars after more must empty the surplus ones again: 4 then 2 leaves two
    // filled.
    pick(layout, 2);
    EXPECT_EQ(filled(layout), (std::vector<bool>{true, true, false, false, false}));
    EXPECT_EQ(manager(layout).NotNowButtonTxt->text, "Submit");
}

TEST_F(RateUsDialog, NotNowClosesTheDialogStoringAndLoggingNothing) {
    GameObject& layout = open();
    size_t mark = run.eventNames().size();
    press(layout);
    EXPECT_FALSE(layout.activeSelf());
    EXPECT_FALSE(dialog.activeSelf());
    run.frames(2);
    EXPECT_EQ(eventsSince(mark), std::vector<std::string>{});
    EXPECT_EQ(reviewed(), -1) << "nothing written";
}

TEST_F(RateUsDialog, ASubmittedRatingIsStoredAndLoggedAsGoodFromFourStars) {
    struct Case {
        int stars;
        const char* verdict;
    } cases[] = {{1, "BadRatingGiven"},
                 {3, "BadRatingGiven"},
                 {4, "GoodRatingGiven"},
                 {5, "GoodRatingGiven"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stars) + " stars");
        // The previous case stored 1, so the value is put back to 0; otherwise the check at the
        // end would pass without a new write.
        run.engine.store().setInt("userhasreviewed", 0);
        GameObject& layout = open();
        size_t mark = run.eventNames().size();
        pick(layout, c.stars);
        press(layout);
        EXPECT_FALSE(layout.activeSelf());
        EXPECT_FALSE(dialog.activeSelf());
        EXPECT_EQ(eventsSince(mark), (std::vector<std::string>{"UserRatedInGame", c.verdict}));
        EXPECT_EQ(reviewed(), 1);
    }
}

// The dialog binds its button each time it opens: opened again after a close,
// one press must still be one rating.
TEST_F(RateUsDialog, OpenedAgainOnePressIsOneRating) {
    // Closed with "Not Now" and opened again, so the button has been bound twice when the rating
    // is pressed. A binding left over from the first opening would double the events.
    GameObject& first = open();
    press(first);
    GameObject& again = open();
    EXPECT_EQ(manager(again).NotNowButtonTxt->text, "Not Now");
    size_t mark = run.eventNames().size();
    pick(again, 2);
    press(again);
    EXPECT_EQ(eventsSince(mark), (std::vector<std::string>{"UserRatedInGame", "BadRatingGiven"}));
}

TEST_F(RateUsDialog, BothLayoutsRate) {
    for (const char* orientation : {"portrait", "landscapeLeft"}) {
        SCOPED_TRACE(orientation);
        // Set before opening, because the layout is picked as the dialog opens.
        run.profile((std::string("orientation=") + orientation).c_str());
        GameObject& layout = open();
        EXPECT_EQ(layout.name, std::string(orientation) == "portrait" ? "Portrait" : "Landscape");
        size_t mark = run.eventNames().size();
        pick(layout, 3);
        press(layout);
        EXPECT_FALSE(dialog.activeSelf());
        EXPECT_EQ(eventsSince(mark),
                  (std::vector<std::string>{"UserRatedInGame", "BadRatingGiven"}));
    }
}

TEST_F(RateUsDialog, OpensAtTheReviewLevelOnlyWhileReviewIsOnAndTheUserHasNotRated) {
    const std::string on = "Review System is Enabled. Starting Review Logic.";
    // The checks run in a fixed order, each ending the attempt: the switch, then the stored
    // rating, then the level. So {3, 1, on} reports the earlier rating although the level matches,
    // and {4, 1, off} mentions only the switch. Levels 2 and 4 both fail against 3, so the level
    // must be equal, not merely reached.
    const Opening cases[] = {
        {3, 0, true, true, {on, "Level Matched.Trying to Show Rating Dialog"}},
        {4, 0, true, false, {on, "Level Not Matched.Rating Dialog will not be shown."}},
        {2, 0, true, false, {on, "Level Not Matched.Rating Dialog will not be shown."}},
        {3, 1, true, false, {on, "Cannot Show Review, Already done by User."}},
        {3, 0, false, false, {"Review System is Disabled."}},
        {4, 1, false, false, {"Review System is Disabled."}},
    };
    for (const Opening& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << ", reviewed " << c.reviewed
                                          << ", review " << (c.reviewEnabled ? "on" : "off"));
        // The hub, dialog and store are shared by the cases, so each case sets all of them anew
        // before asking.
        dialog.setActive(false);
        log.clear();
        hub.UserReviewLevelNo = 3; // the hub's start value (the remote default is 5)
        GooglePlayReviewManager::Instance()->EnableInAppReview = c.reviewEnabled;
        run.engine.store().setInt("userhasreviewed", c.reviewed);
        EXPECT_EQ(hub.ShowRateUsDialog(c.level), c.opens);
        EXPECT_EQ(dialog.activeSelf(), c.opens);
        EXPECT_EQ(openingLines(), c.lines);
    }
}

TEST_F(RateUsDialog, AFirstSubmittedRatingKeepsTheDialogFromOpeningAgain) {
    hub.UserReviewLevelNo = 3;
    ASSERT_TRUE(hub.ShowRateUsDialog(3));
    run.frames(1);
    GameObject& layout = open();
    press(layout); // "Not Now": it may open again
    EXPECT_TRUE(hub.ShowRateUsDialog(3));
    run.frames(1);
    // The layout reference from the first opening still serves, since the orientation has not
    // changed. One star is enough: a bad rating also counts as having rated.
    pick(layout, 1);
    press(layout);
    EXPECT_FALSE(hub.ShowRateUsDialog(3));
    EXPECT_FALSE(dialog.activeSelf());
}

// A good rating asks for the store's review sheet; the hub launches it on its
// next frame, and only for four stars or more.
TEST_F(RateUsDialog, FourStarsOrMoreLaunchTheReviewSheetOnTheNextFrame) {
    // Without the ad initialisation no review flow is prepared, and the request would be refused.
    hub.initQuorvex(AdmobAdPosition::Bottom, MaxBannerPosition::BottomCenter, false);
    run.advance(1); // the review flow is prepared
    struct Case {
        int stars;
        // Launches expected in total by the end of the case. The order matters: three stars must
        // leave 0 before five stars raise it to 1.
        size_t launches;
    } cases[] = {{3, 0}, {5, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stars) + " stars");
        run.engine.store().setInt("userhasreviewed", 0);
        GameObject& layout = open();
        pick(layout, c.stars);
        press(layout);
        EXPECT_EQ(reviewed(), 1);
        EXPECT_EQ(launches(), 0u) << "not in the frame of the press";
        run.frames(1);
        EXPECT_EQ(launches(), c.launches);
        // A further second shows that no launch comes late after three stars and none is repeated
        // after five.
        run.advance(1);
        EXPECT_EQ(launches(), c.launches);
    }
    std::vector<std::string> names = run.eventNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "inAppReviewDialogShown"), 1);
}
