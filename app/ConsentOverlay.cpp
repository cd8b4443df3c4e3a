/*
 * Draws the consent form and turns presses on it into an answer. Drawing and pressing both compute
 * the same layout from the viewport and keep no state, so the buttons react exactly where they are
 * shown as long as both get the same viewport. Whether the form is up is asked of ConsentForm each
 * time.
 */
#include "app/ConsentOverlay.h"

#include "engine/core/Engine.h"
#include "sdk/ConsentForm.h"

#include <algorithm>

namespace gyrix {

namespace {

struct FormLayout {
    OverlayBox backdrop, card, consent, refuse;
};

FormLayout layOut(glm::ivec2 viewport) {
    glm::vec2 size(viewport);
    float unit = std::min(size.x, size.y);
    int text = std::max(12, int(unit * 0.04f));
    float margin = unit * 0.08f;
    glm::vec2 cardMin(margin, size.y * 0.3f), cardMax(size.x - margin, size.y * 0.7f);
    float buttonHeight = unit * 0.12f, gap = unit * 0.04f;
    // Three gaps frame the two buttons: left, middle and right. At 1000 x 2000 the card spans x 80
    // to 920 and the gap is 40, so each button is (840 - 120) / 2 = 360 wide: refuse from 120 to
    // 480, consent from 520 to 880.
    float buttonWidth = (cardMax.x - cardMin.x - 3 * gap) / 2;
    glm::vec2 row(cardMin.x + gap, cardMin.y + gap);
    return {{{0, 0}, size, {0.04f, 0.05f, 0.1f, 0.85f}, "", 0, {}},
            {cardMin,
             cardMax,
             {0.96f, 0.96f, 0.98f, 1},
             "This app asks for your consent\nto use your data for ads.\n\n\n",
             text,
             {0.1f, 0.1f, 0.2f, 1}},
            {row + glm::vec2(buttonWidth + gap, 0),
             row + glm::vec2(2 * buttonWidth + gap, buttonHeight),
             {0.2f, 0.45f, 0.85f, 1},
             "Consent",
             text,
             {1, 1, 1, 1}},
            {row,
             row + glm::vec2(buttonWidth, buttonHeight),
             {0.8f, 0.82f, 0.86f, 1},
             "Do not consent",
             text,
             {0.1f, 0.1f, 0.2f, 1}}};
}

} // namespace

std::vector<OverlayBox> ConsentOverlay::boxes(Engine& engine, glm::ivec2 viewport) {
    if (!engine.context<ConsentForm>().shown()) return {};
    FormLayout form = layOut(viewport);
    return {form.backdrop, form.card, form.consent, form.refuse};
}

bool ConsentOverlay::press(Engine& engine, glm::ivec2 viewport, glm::vec2 at) {
    ConsentForm& consentForm = engine.context<ConsentForm>();
    if (!consentForm.shown()) return false;
    FormLayout form = layOut(viewport);
    // A press beside both buttons gives no answer, yet is still swallowed below.
    if (form.consent.contains(at)) consentForm.choose(true);
    if (form.refuse.contains(at)) consentForm.choose(false);
    return true;
}

} // namespace gyrix
