/*
 * Extends the sprite entity with its own colour and an optional deformable mesh, and the animation
 * entity with lookup by name. The mesh and its shader are owned and always freed together.
 * EnableSubdividedMesh builds the mesh from the sprite's texture rectangle and corner texture
 * coordinates. Update lets the shader deform it each frame. Render either draws the sprite plainly
 * or builds each grid quad, scales and turns it around the hot spot, and sends it to the engine.
 */
#include "framework/SpriteExEntity.h"

#include "engine/kesAnimation.h"
#include "engine/kesResourceManager.h"
#include "engine/kesSprite.h"
#include "framework/Engine.h"
#include "framework/SubdividedMesh.h"
#include <cmath>
#include "engine/kes.h"
#include "base/HtmlLog.h"

SpriteExEntity::SpriteExEntity() = default;
SpriteExEntity::~SpriteExEntity() { FreeMesh(); }

void SpriteExEntity::FreeMesh() {
  delete m_mesh;
  m_mesh = nullptr;
  delete m_shader;
  m_shader = nullptr;
}

void SpriteExEntity::SetSpriteFromTexture(HTEXTURE texture, float x, float y, float w, float h) {
  // The stack sprite is only a template: the entity keeps an owned copy, and the temporary is gone
  // on return.
  const kesSprite temporary(texture, x, y, w, h);
  SetSpriteCopy(&temporary);
}

void SpriteExEntity::SetMeshShader(CMeshShader* shader) {
  // The entity takes ownership of the new shader; the previous one is deleted even when it is the
  // same pointer.
  delete m_shader;
  m_shader = shader;
}

void SpriteExEntity::EnableSubdividedMesh(bool enable, const CMeshShader* shader) {
  FreeMesh();
  if (enable && m_sprite) {
    float x, y, w, h;
    m_sprite->GetTextureRect(&x, &y, &w, &h);
    // The texture coordinates of the sprite's own corners, so the grid
    // spans its rectangle within the texture.
    const kesQuad& quad = m_sprite->GetQuad();
    m_mesh = new SubdividedMesh(10, 10, w, h, quad.v[0].tx, quad.v[0].ty, quad.v[2].tx, quad.v[2].ty);
    // The caller's shader is cloned, so the entity and the caller each free their own.
    m_shader = shader ? shader->Clone() : nullptr;
  }
  m_active = m_mesh != nullptr;
}

void SpriteExEntity::Update(float dt) {
  if (m_mesh && m_shader) m_shader->Apply(*m_mesh, dt);
}

void SpriteExEntity::Render() {
  if (!IsVisible() || !m_sprite) return;
  // DrawSprite overwrites the sprite's colour, so the first-vertex colour is saved here and
  // restored at the end.
  const uint32_t saved = m_sprite->GetColor(0);
  if (!m_mesh) {
    DrawSprite(m_ownColor);
  } else {
    KES* kes = GetEngine() ? GetEngine()->GetKES() : nullptr;
    const uint32_t color = OrvexFramework::DrawColor(m_ownColor, GetScrOpacity());
    float angle, sx, sy;
    OrvexFramework::ScreenTransform(*this, &angle, &sx, &sy);
    const float c = std::cos(angle), s = std::sin(angle);
    const float x0 = GetScrX(), y0 = GetScrY();
    const float hx = m_sprite->GetHotX(), hy = m_sprite->GetHotY();
    // Each grid point around the hot spot, scaled and turned as the sprite.
    for (size_t k = 0; kes && k < m_mesh->GetQuadCount(); ++k) {
      kesQuad quad = m_mesh->BuildQuad(k, color, m_sprite->GetTexture(), m_sprite->GetBlendMode());
      for (kesVertex& v : quad.v) {
        // For example, a grid point (40, 20) with hot spot (32, 16), scale 2 and angle 0 lands at
        // (x0 + 16, y0 + 8).
        const float px = (v.x - hx) * sx, py = (v.y - hy) * sy;
        v.x = x0 + px * c - py * s;
        v.y = y0 + px * s + py * c;
        v.z = m_sprite->GetZ(0);
      }
      kes->Gfx_RenderQuad(&quad);
    }
  }
  m_sprite->SetColor(saved);
}

AnimExEntity::AnimExEntity() = default;
AnimExEntity::~AnimExEntity() = default;

void AnimExEntity::SetAnimationByName(const std::string& name, bool copy) {
  OrvexFramework::CEngine* engine = GetEngine();
  kesResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
  kesAnimation* animation = resources ? resources->GetAnimation(name.c_str()) : nullptr;
  // The name is taken even when no animation exists under it.
  SetName(name);
  if (!animation) {
    CHtmlLog::GetInstance()->Warning("AnimExEntity::SetAnimation : no animation \"" + name + "\"");
  }
  if (copy) {
    SetAnimationCopy(animation);
  } else {
    SetAnimation(animation);
  }
  // White replaces the colour that SetAnimation or SetAnimationCopy took from the animation.
  m_color = 0xFFFFFFFF;
}
