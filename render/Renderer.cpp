/*
 * Ties the fonts, canvas, scene and interface into one frame. prepare() gathers the world and
 * queues everything flat on the canvas, and draw() then sends that to GL, using the viewport
 * prepare() stored; so each draw() relies on the prepare() before it. readPixels() fetches the
 * result from the framebuffer.
 */
#include "render/Renderer.h"

#include "engine/core/Engine.h"
#include "engine/core/ShippedData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "render/Gl.h"
#include "render/TextLayout.h"

#include <algorithm>

namespace gyrix {

namespace {

// The game ships its fonts (a copy of DejaVu) with its data.
std::filesystem::path fontFile(const char* name) {
    return shippedDataDirectory() / "fonts" / name;
}

} // namespace

std::unique_ptr<Renderer> Renderer::create(std::string& error) {
    if (error = missingGl(); !error.empty()) return nullptr;
    // The constructor is private, out of reach of make_unique.
    std::unique_ptr<Renderer> r(new Renderer);
    std::string why;
    // A failure of the first font skips the second, so the reason kept is that of the font that
    // failed.
    if (!(r->regular_ = Font::load(fontFile("DejaVuSans.ttf"), why)) ||
        !(r->bold_ = Font::load(fontFile("DejaVuSans-Bold.ttf"), why))) {
        error = why;
        return nullptr;
    }
    if (!(r->canvas_ = Canvas::create(error)) || !(r->scene_ = SceneRenderer::create(error)))
        return nullptr;
    // The interface holds references to the fonts; they are declared before it and so destroyed
    // after it.
    r->interface_ = std::make_unique<InterfaceRenderer>(*r->regular_, *r->bold_);
    return r;
}

Renderer::~Renderer() = default;

void Renderer::prepareTexts(Engine& engine, glm::ivec2 viewport) {
    const void* scene = engine.scenes().activeScene();
    // Scene and viewport are compared with the last ones prepared, so ordinary frames stop here.
    // The scene pointer serves only for this comparison.
    if (scene == preparedScene_ && viewport == preparedViewport_) return;
    preparedScene_ = scene;
    preparedViewport_ = viewport;
    interface_->prepare(engine, *canvas_);
    // The world's texts (score pop-ups) are set in bold at their own size.
    for (Text* text : engine.findObjectsOfType<Text>(true))
        if (!text->gameObject().getComponent<RectTransform>())
            canvas_->prepare(bold_->atlas(text->fontSize));
}

void Renderer::prepare(Engine& engine, glm::ivec2 viewport, const PointerState& pointer,
                       const std::vector<OverlayBox>& overlay) {
    prepareTexts(engine, viewport);
    gatherer_.gather(engine, world_);
    viewport_ = viewport;
    // The queue order is the painting order: the world's flat things, then the interface, then the
    // overlay boxes.
    scene_->queue(world_, *canvas_, *bold_, viewport);
    canvas_->beginScreen(viewport);
    interface_->draw(engine, *canvas_, pointer);
    for (const OverlayBox& box : overlay) {
        canvas_->rect(box.min, box.max, box.fill);
        // A box without text still shows its fill.
        if (box.text.empty() || box.textPixels <= 0) continue;
        float width = box.max.x - box.min.x;
        TextLayout text = TextLayout::make(*bold_, box.text, box.textPixels, width);
        // Centres the text's height: a box from 100 to 160 with 40 pixels of text gives a top of
        // 150, so the text fills 110 to 150.
        float top = (box.min.y + box.max.y + text.height()) / 2;
        canvas_->text(text, {box.min.x, top}, width, 0.5f, box.textColor);
    }
}

void Renderer::draw() {
    glViewport(0, 0, viewport_.x, viewport_.y);
    scene_->draw(world_, viewport_);
    // The world's flat things, then the interface over it.
    canvas_->flush();
}

std::vector<uint8_t> Renderer::readPixels(glm::ivec2 viewport) const {
    std::vector<uint8_t> bottomUp(size_t(viewport.x) * size_t(viewport.y) * 4);
    // Rows are packed without padding, as the stride below assumes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, viewport.x, viewport.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> rows(bottomUp.size());
    size_t stride = size_t(viewport.x) * 4;
    // GL delivers the bottom row first, so rows swap ends: of three, row 0 goes to 2 and row 1
    // stays.
    for (int y = 0; y < viewport.y; ++y)
        std::copy_n(bottomUp.begin() + std::ptrdiff_t(size_t(y) * stride), stride,
                    rows.begin() + std::ptrdiff_t(size_t(viewport.y - 1 - y) * stride));
    return rows;
}

} // namespace gyrix
