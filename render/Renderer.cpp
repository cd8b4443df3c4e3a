#include "render/Renderer.h"

#include "engine/core/ShippedData.h"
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
    std::unique_ptr<Renderer> r(new Renderer);
    std::string why;
    if (!(r->regular_ = Font::load(fontFile("DejaVuSans.ttf"), why)) ||
        !(r->bold_ = Font::load(fontFile("DejaVuSans-Bold.ttf"), why))) {
        error = why;
        return nullptr;
    }
    if (!(r->canvas_ = Canvas::create(error)) || !(r->scene_ = SceneRenderer::create(error)))
        return nullptr;
    r->interface_ = std::make_unique<InterfaceRenderer>(*r->regular_, *r->bold_);
    return r;
}

Renderer::~Renderer() = default;

void Renderer::render(Engine& engine, glm::ivec2 viewport, const PointerState& pointer,
                      const std::vector<OverlayBox>& overlay) {
    gatherer_.gather(engine, world_);
    glViewport(0, 0, viewport.x, viewport.y);
    scene_->draw(world_, *canvas_, *bold_, viewport);

    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    canvas_->beginScreen(viewport);
    interface_->draw(engine, *canvas_, pointer);
    for (const OverlayBox& box : overlay) {
        canvas_->rect(box.min, box.max, box.fill);
        if (box.text.empty() || box.textPixels <= 0) continue;
        float width = box.max.x - box.min.x;
        TextLayout text = TextLayout::make(*bold_, box.text, box.textPixels, width);
        float top = (box.min.y + box.max.y + text.height()) / 2;
        canvas_->text(text, {box.min.x, top}, width, 0.5f, box.textColor);
    }
    canvas_->flush();
}

std::vector<uint8_t> Renderer::readPixels(glm::ivec2 viewport) const {
    std::vector<uint8_t> bottomUp(size_t(viewport.x) * size_t(viewport.y) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, viewport.x, viewport.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> rows(bottomUp.size());
    size_t stride = size_t(viewport.x) * 4;
    for (int y = 0; y < viewport.y; ++y)
        std::copy_n(bottomUp.begin() + std::ptrdiff_t(size_t(y) * stride), stride,
                    rows.begin() + std::ptrdiff_t(size_t(viewport.y - 1 - y) * stride));
    return rows;
}

} // namespace gyrix
