#pragma once

#include "render/Canvas.h"
#include "render/DrawList.h"
#include "render/Font.h"
#include "render/InterfaceRenderer.h"
#include "render/OverlayBox.h"
#include "render/SceneGatherer.h"
#include "render/SceneRenderer.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace gyrix {

class Engine;

// The renderer, on OpenGL 3.3 core (ES 3.0 on the web): the world through
// the main camera, then the interface over it. It reads the engine and keeps
// nothing of the game. It knows no window system: the platform layer makes
// the context current before create() and presents what was drawn.
class Renderer {
public:
    // Null, with what went wrong in `error` (a missing font, a shader the
    // driver rejects), when it cannot draw.
    static std::unique_ptr<Renderer> create(std::string& error);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Works out a frame of `viewport` pixels from the engine as it is now,
    // with `overlay` to go over it last, in order. It draws nothing, so it
    // can run while the driver still fills the frame before.
    void prepare(Engine& engine, glm::ivec2 viewport, const PointerState& pointer,
                 const std::vector<OverlayBox>& overlay = {});
    // Draws the prepared frame into the current framebuffer.
    void draw();
    // The drawn frame as RGBA bytes, rows from the top.
    std::vector<uint8_t> readPixels(glm::ivec2 viewport) const;

private:
    Renderer() = default;
    // The fonts at every size a text of the scene takes, made ready when a
    // scene starts or the screen changes size.
    void prepareTexts(Engine& engine, glm::ivec2 viewport);

    std::unique_ptr<Font> regular_, bold_;
    std::unique_ptr<Canvas> canvas_;
    SceneGatherer gatherer_;
    DrawList world_; // this frame's, kept to reuse its room
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<InterfaceRenderer> interface_;
    glm::ivec2 viewport_{0}; // of the prepared frame
    const void* preparedScene_ = nullptr;
    glm::ivec2 preparedViewport_{0};
};

} // namespace gyrix
