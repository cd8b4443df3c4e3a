/*
 * Drives the star rating dialog with scripted taps, as a player would, and judges it by the links
 * the app was asked to open, the star pictures and which boxes are visible. A test stores any
 * settings first, then calls open(), which loads the scene and reaches the dialog through the
 * settings panel. Opened links pile up for the life of a game, so tests look at the last entry,
 * the growth or the whole list. The closing table checks the escaping on its own, in the same form
 * that the mail subject uses.
 */
#include "game/RateSystem.h"

#include "BoardFixture.h"
#include "engine/ui/Image.h"
#include "hub/state/ServiceSettings.h"

#include <string>
#include <vector>

using namespace gyrix;
using namespace gyrix::test;

namespace {

const std::string kStorePage = "https://gyrix.example/app/com.gyrix.game";
// Unescaped, the subject reads "Feedback :Gyrix|com.gyrix.game|Linux": product name, package
// identifier and platform, so this expectation holds on Linux only.
const std::string kMail = "mailto:feedback@gyrix.example"
                          "?subject=Feedback%20%3AGyrix%7Ccom.gyrix.game%7CLinux&body=";

// The game scene with its star rating dialog opened from the settings panel.
struct RateUs : ::testing::Test {
    BoardGame game;
    void open() {
        game.start();
        game.run("tap SettingsBtn");
        game.run("tap RateUsBtn");
    }
    // Goes through the current scene's GameManager, so it is valid only once the game has started.
    RateSystem& dialog() { return *game.gm().rateUs->getComponent<RateSystem>(); }
    // The names come in child order, which is the order of the stars: index 0 is the first star.
    std::vector<std::string> pictures() {
        std::vector<std::string> names;
        for (Transform* star : dialog().Stars->transform().children())
            names.push_back(star->gameObject().getComponent<Image>()->picture);
        return names;
    }
    const std::vector<std::string>& opened() { return game.engine.app().openedUrls(); }
};

} // namespace

TEST_F(RateUs, FourOrFiveStarsOpenTheStorePageFewerTheFeedbackMail) {
    struct Case {
        // Three and four stand on either side of the point where the link changes.
        int stars;
        const std::string& url;
    } cases[] = {{5, kStorePage}, {4, kStorePage}, {3, kMail}, {1, kMail}};
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stars) + " stars");
        game.run("tap RateStar" + std::to_string(c.stars));
        EXPECT_EQ(dialog().starsRated, c.stars);
        // Links from earlier rounds are still in the list, so growth by exactly one shows that
        // this submit opened a single link.
        size_t before = opened().size();
        game.run("tap SubmitButton");
        ASSERT_EQ(opened().size(), before + 1);
        EXPECT_EQ(opened().back(), c.url);
        EXPECT_FALSE(BoardGame::shown(dialog().RateUsBox));
        EXPECT_TRUE(BoardGame::shown(dialog().ThanksBox));
        game.run("tap CloseThanks");
        EXPECT_FALSE(dialog().gameObject().activeSelf());
        // Reopens the dialog for the next round; the settings panel is still there, so its button
        // can be tapped directly.
        game.run("tap RateUsBtn");
    }
}

TEST_F(RateUs, SubmittingWithoutAStarSendsTheMail) {
    open();
    // Called directly because the submit button stays hidden until a star is chosen; a rating of
    // zero falls on the mail side.
    game.run("call RateSystem.RateUsSubmit");
    EXPECT_EQ(opened(), std::vector<std::string>{kMail});
}

TEST_F(RateUs, TheChosenStarsTakeTheClickedPictureAndEachOpeningStartsAfresh) {
    open();
    ASSERT_EQ(pictures().size(), 5u);
    EXPECT_FALSE(BoardGame::shown(dialog().SubmitButton));
    game.run("tap RateStar5");
    // Going down from five to two must also empty stars three to five, not just fill the first
    // two.
    game.run("tap RateStar2");
    EXPECT_EQ(pictures(),
              (std::vector<std::string>{"star", "star", "star_empty", "star_empty", "star_empty"}));
    EXPECT_TRUE(BoardGame::shown(dialog().SubmitButton));
    dialog().starCliked(0);
    EXPECT_EQ(pictures(), std::vector<std::string>(5, "star_empty"));

    game.run("tap RateStar4");
    game.run("tap SubmitButton");
    game.run("tap CloseThanks");
    game.run("tap RateUsBtn");
    EXPECT_EQ(dialog().starsRated, 0);
    EXPECT_EQ(pictures(), std::vector<std::string>(5, "star_empty"));
    EXPECT_TRUE(BoardGame::shown(dialog().RateUsBox));
    EXPECT_FALSE(BoardGame::shown(dialog().ThanksBox));
    EXPECT_FALSE(BoardGame::shown(dialog().SubmitButton));
    // Closed and opened again, one press of a star is still one rating.
    game.run("tap RateStar3");
    game.run("tap SubmitButton");
    // The previous submit, with four stars, opened the store page, so the mail at the end of the
    // list comes from this three-star rating.
    EXPECT_EQ(opened().back(), kMail);
}

TEST_F(RateUs, TheConfiguredLinksAndTheAppsOwnNamesGoIntoTheLinks) {
    // Set before open(), so that the values are in place when the scene starts.
    ServiceSettings& settings = ServiceSettings::of(game.engine);
    settings.set("StorePageURL", "https://shop.gyrix.example/top-spin");
    settings.set("FeedbackEmail", "help+games@gyrix.example");
    game.engine.app().productName = "Top Spin";
    game.engine.app().packageIdentifier = "org.gyrix.top_spin";
    open();
    game.run("tap RateStar4");
    game.run("tap SubmitButton");
    game.run("tap CloseThanks");
    game.run("tap RateUsBtn");
    game.run("tap RateStar2");
    game.run("tap SubmitButton");
    // The address keeps its plus and at signs as they are, while the subject is escaped: "Top
    // Spin" becomes "Top%20Spin". Comparing the whole list also shows that nothing else was
    // opened.
    EXPECT_EQ(opened(), (std::vector<std::string>{
                            "https://shop.gyrix.example/top-spin",
                            "mailto:help+games@gyrix.example?subject=Feedback%20%3ATop%20Spin%7C"
                            "org.gyrix.top_spin%7CLinux&body=",
                        }));
}

// A real plus becomes %2B and a space %20, so the two cannot be confused. The percent sign is
// escaped as well, which turns "%20" into "%2520", so escaping text twice changes it again. Text
// beyond ASCII is escaped byte by byte from its UTF-8 form: the two bytes C3 A9 give "%C3%A9".
TEST(MyEscapeURL, EncodesAsAWebFormWithSpacesAsPercentTwenty) {
    struct Case {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"", ""},
        {"a b", "a%20b"},
        {"+", "%2B"},
        {"a+ b", "a%2B%20b"},
        {"&", "%26"},
        {"?", "%3F"},
        {"#", "%23"},
        {"%", "%25"},
        {"%20", "%2520"},
        {"|", "%7C"},
        {"=/:@", "%3D%2F%3A%40"},
        {"~'!()", "%7E%27%21%28%29"},
        {"Az09-_.*", "Az09-_.*"},
        {"\xC3\xA9", "%C3%A9"},                             // é
        {"\xE6\x97\xA5\xE6\x9C\xAC", "%E6%97%A5%E6%9C%AC"}, // 日本
        {"\n\t", "%0A%09"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RateSystem::MyEscapeURL(c.text), c.escaped)
            << "text: " << ::testing::PrintToString(std::string(c.text));
}
