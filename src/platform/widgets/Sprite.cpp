/*
 * Turns a named atlas rectangle, or a plain texture, into coloured quads over a widget's
 * rectangle. Sprite looks its name up in the atlas through Resolve and keeps the entry found; both
 * DrawTexture and Fill depend on that entry and give nothing without it. Anything that changes the
 * atlas or the name must therefore resolve again before the next build. The setters mark the
 * widget as changed only when the value really differs, so repeated calls with the same value cost
 * no rebuild.
 */
#include "platform/widgets/Sprite.h"

#include <algorithm>
#include <cmath>

#include "platform/render/JsonFields.h"
#include "platform/resources/Resources.h"
#include "platform/widgets/WidgetFields.h"
#include "platform/widgets/WidgetSystem.h"

namespace fen {
namespace {

// Infinities give 0 as well as NaN, so positive infinity does not mean full. A NaN let through
// would differ from itself and make SetFillAmount report a change on every call.
float Unit(float value) {
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
}

// Borders that do not fit the size shrink in proportion.
void FitBorders(float size, float& low, float& high) {
    // Borders of 20 and 40 in a size of 30 are scaled by 0.5 to 10 and 20, so they meet without
    // overlapping. The second test keeps the division away from a zero sum.
    if (low + high > size && low + high > 0.0f) {
        const float scale = size / (low + high);
        low *= scale;
        high *= scale;
    }
}

// The filled part of each quarter, clockwise from the top, as a convex quad of points in -0.5..0.5.
void AddRadial(std::vector<Vertex2D>& out, float amount, glm::vec2 centre, glm::vec2 size, glm::vec2 uvCentre,
               glm::vec2 uvSize, glm::vec4 color) {
    // Each quarter starts at the middle of a side, in the order top, right, bottom, left; kCorner
    // holds the corner that the same quarter sweeps past.
    static constexpr glm::vec2 kStart[] = {{0.0f, 0.5f}, {0.5f, 0.0f}, {0.0f, -0.5f}, {-0.5f, 0.0f}};
    static constexpr glm::vec2 kCorner[] = {{0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, -0.5f}, {-0.5f, 0.5f}};
    // Points are worked out on a unit square and then stretched, so on a sprite that is not square
    // the sweep angle is stretched with it.
    auto vertex = [&](glm::vec2 p) { return Vertex2D{centre + p * size, uvCentre + p * uvSize, color}; };
    for (int quarter = 0; quarter < 4; ++quarter) {
        // An amount of 0.6 becomes 2.4 quarters: parts of 1, 1, 0.4 and 0. Quarters fill in order,
        // so the first empty one ends the loop.
        const float part = std::clamp(amount * 4.0f - static_cast<float>(quarter), 0.0f, 1.0f);
        if (part <= 0.0f) {
            break;
        }
        const float angle = (static_cast<float>(quarter) + part) * 1.57079633f;
        // Sine for x and cosine for y make angle 0 point up and growing angles turn clockwise.
        const glm::vec2 direction(std::sin(angle), std::cos(angle));
        // Scaling the larger component to 0.5 pushes the point out to the edge of the square: at
        // 45 degrees (0.707, 0.707) becomes (0.5, 0.5). The larger component is never near zero,
        // so the division holds.
        const glm::vec2 end = direction * (0.5f / std::max(std::fabs(direction.x), std::fabs(direction.y)));
        const glm::vec2 start = kStart[quarter];
        // Counter-clockwise, like every other quad: centre, end, (corner), start.
        out.push_back(vertex({0.0f, 0.0f}));
        out.push_back(vertex(end));
        // Up to half a quarter the edge has not passed the corner, so the start point is repeated.
        // The quad then collapses to a triangle but still has the four vertices a quad needs.
        out.push_back(vertex(part > 0.5f ? kCorner[quarter] : start));
        out.push_back(vertex(start));
    }
}

}  // namespace

void Sprite::SetAtlas(std::shared_ptr<const SpriteAtlas> atlas) {
    if (atlas != m_atlas) {
        m_atlas = std::move(atlas);
        // m_info is a bare pointer obtained from the previous atlas, so it has to be looked up
        // again before anything reads it.
        Resolve();
        MarkAsChanged();
    }
}

void Sprite::SetSpriteName(std::string name) {
    if (name != m_spriteName) {
        m_spriteName = std::move(name);
        Resolve();
        MarkAsChanged();
    }
}

void Sprite::Resolve() {
    // Cleared first, so that a missing atlas, an empty name or a failed lookup all leave no entry.
    // Only the failed lookup is reported, and only when the engine has a widget system.
    m_info = nullptr;
    if (!m_atlas || m_spriteName.empty()) {
        return;
    }
    m_info = m_atlas->Find(m_spriteName);
    if (m_info == nullptr) {
        if (WidgetSystem* system = WidgetSystem::Find(GetEngine())) {
            system->ReportUnknownSprite(m_atlas->Path(), m_spriteName);
        }
    }
}

void Sprite::SetType(Type type) {
    if (type != m_type) {
        m_type = type;
        MarkAsChanged();
    }
}

void Sprite::SetFillDirection(FillDirection direction) {
    if (direction != m_fillDirection) {
        m_fillDirection = direction;
        MarkAsChanged();
    }
}

void Sprite::SetFillAmount(float amount) {
    // Clamped before the comparison, so setting 1.5 on a full sprite changes nothing.
    amount = Unit(amount);
    if (amount != m_fillAmount) {
        m_fillAmount = amount;
        MarkAsChanged();
    }
}

void Sprite::MakePixelPerfect() {
    // Without an atlas entry the widget keeps its present size.
    if (m_info != nullptr) {
        SetDimensions(m_info->rect.z, m_info->rect.w);
    }
}

std::shared_ptr<const Texture> Sprite::DrawTexture(const WidgetBuild& build) const {
    (void)build;
    // An entry is only ever found through the atlas, so a non-null m_info means that m_atlas is
    // set too.
    return m_info != nullptr ? m_atlas->GetTexture() : nullptr;
}

void Sprite::Fill(std::vector<Vertex2D>& out, const WidgetBuild& build) {
    (void)build;
    if (m_info == nullptr || !m_atlas->GetTexture()) {
        return;
    }
    const Texture& texture = *m_atlas->GetTexture();
    // The lower limit of 1 prevents a division by zero for a texture without size.
    const glm::vec2 texel(1.0f / static_cast<float>(std::max(texture.Width(), 1)),
                          1.0f / static_cast<float>(std::max(texture.Height(), 1)));
    const glm::ivec4 r = m_info->rect;
    // The atlas rectangle is in pixels: in a texture 256 wide, x 64 with width 32 gives u from
    // 0.25 to 0.375.
    const glm::vec2 uvMin = glm::vec2(r.x, r.y) * texel;
    const glm::vec2 uvMax = glm::vec2(r.x + r.z, r.y + r.w) * texel;
    const glm::vec2 lo = RectMin();
    const glm::vec2 hi = RectMax();
    const glm::vec4 color = Color();

    if (m_type == Type::Sliced) {
        float left = static_cast<float>(m_info->border.x);
        float bottom = static_cast<float>(m_info->border.y);
        float right = static_cast<float>(m_info->border.z);
        float top = static_cast<float>(m_info->border.w);
        FitBorders(hi.x - lo.x, left, right);
        FitBorders(hi.y - lo.y, bottom, top);
        const float xs[4] = {lo.x, lo.x + left, hi.x - right, hi.x};
        const float ys[4] = {lo.y, lo.y + bottom, hi.y - top, hi.y};
        // The texture cuts use the full borders even when the drawn ones were shrunk, so a small
        // sprite squeezes its corners instead of cropping them.
        const float us[4] = {uvMin.x, uvMin.x + static_cast<float>(m_info->border.x) * texel.x,
                             uvMax.x - static_cast<float>(m_info->border.z) * texel.x, uvMax.x};
        const float vs[4] = {uvMin.y, uvMin.y + static_cast<float>(m_info->border.y) * texel.y,
                             uvMax.y - static_cast<float>(m_info->border.w) * texel.y, uvMax.y};
        out.reserve(out.size() + 9 * 4);
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                // Cells without area are skipped: those of a zero border, or the middle when the
                // borders take up the whole size.
                if (xs[col + 1] - xs[col] <= 0.0f || ys[row + 1] - ys[row] <= 0.0f) {
                    continue;
                }
                AddQuad(out, {xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}, {us[col], vs[row]},
                        {us[col + 1], vs[row + 1]}, color);
            }
        }
        return;
    }
    if (m_type == Type::Filled) {
        if (m_fillAmount <= 0.0f) {
            return;
        }
        switch (m_fillDirection) {
            case FillDirection::Horizontal:
                // Position and texture are cut by the same share, so the picture is uncovered
                // rather than squashed. At 0.25 a sprite 200 wide draws 50 units with the first
                // quarter of its u range.
                AddQuad(out, lo, {lo.x + (hi.x - lo.x) * m_fillAmount, hi.y}, uvMin,
                        {uvMin.x + (uvMax.x - uvMin.x) * m_fillAmount, uvMax.y}, color);
                return;
            case FillDirection::Vertical:
                AddQuad(out, lo, {hi.x, lo.y + (hi.y - lo.y) * m_fillAmount}, uvMin,
                        {uvMax.x, uvMin.y + (uvMax.y - uvMin.y) * m_fillAmount}, color);
                return;
            case FillDirection::Radial360:
                AddRadial(out, m_fillAmount, (lo + hi) * 0.5f, hi - lo, (uvMin + uvMax) * 0.5f, uvMax - uvMin, color);
                return;
        }
    }
    // Reached by simple sprites; the sliced and filled cases have returned by now.
    AddQuad(out, lo, hi, uvMin, uvMax, color);
}

void Sprite::ReadFields(const nlohmann::json& fields) {
    namespace rj = renderjson;
    namespace wj = widgetjson;
    FieldReader reader(fields, *this);
    ReadBaseFields(reader);
    // Name and atlas are stored directly instead of through their setters, which would resolve
    // after each one and could report a new name as missing from the old atlas.
    reader.Read("sprite", [this](const auto& v) { m_spriteName = rj::String(v, "sprite"); });
    reader.Read("atlas", [this](const auto& v) {
        const std::string& path = rj::String(v, "atlas");
        m_atlas = path.empty() ? nullptr : Resources::Load<SpriteAtlas>(path);
    });
    reader.Read("spriteType", [this](const auto& v) {
        SetType(static_cast<Type>(wj::Choice(v, "spriteType", {"Simple", "Sliced", "Filled"})));
    });
    reader.Read("fillDirection", [this](const auto& v) {
        SetFillDirection(
            static_cast<FillDirection>(wj::Choice(v, "fillDirection", {"Horizontal", "Vertical", "Radial360"})));
    });
    reader.Read("fillAmount", [this](const auto& v) { SetFillAmount(rj::Float(v, "fillAmount")); });
    // One lookup once both fields are in, whichever of them the template gave. The change is
    // marked here because the direct stores above do not mark it.
    Resolve();
    MarkAsChanged();
    reader.Finish();
}

void TextureQuad::SetTexture(std::shared_ptr<const Texture> texture) {
    // Compares the pointers, so handing over the same texture again does not trigger a rebuild.
    if (texture != m_texture) {
        m_texture = std::move(texture);
        MarkAsChanged();
    }
}

void TextureQuad::SetUvRect(glm::vec4 rect) {
    if (rect != m_uvRect) {
        m_uvRect = rect;
        MarkAsChanged();
    }
}

std::shared_ptr<const Texture> TextureQuad::DrawTexture(const WidgetBuild& build) const {
    (void)build;
    return m_texture;
}

void TextureQuad::Fill(std::vector<Vertex2D>& out, const WidgetBuild& build) {
    (void)build;
    if (!m_texture) {
        return;
    }
    // The rectangle holds a corner and a size, while AddQuad takes two corners: (0.5, 0, 0.5, 1)
    // draws u from 0.5 to 1, the second half of the texture.
    AddQuad(out, RectMin(), RectMax(), {m_uvRect.x, m_uvRect.y}, {m_uvRect.x + m_uvRect.z, m_uvRect.y + m_uvRect.w},
            Color());
}

void TextureQuad::ReadFields(const nlohmann::json& fields) {
    FieldReader reader(fields, *this);
    ReadBaseFields(reader);
    reader.Read("texture", [this](const auto& v) {
        const std::string& path = renderjson::String(v, "texture");
        // An empty path clears the texture, after which Fill adds no vertices.
        SetTexture(path.empty() ? nullptr : Resources::Load<Texture>(path));
    });
    reader.Read("uvRect", [this](const auto& v) { SetUvRect(renderjson::Vec4(v, "uvRect")); });
    reader.Finish();
}

}  // namespace fen
