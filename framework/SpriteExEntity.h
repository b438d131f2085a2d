// The picture entities scripts create and drive: "Sprite" draws with its own
// colour and checks its own visibility; "AnimEntity" takes its animation by
// resource name.
#pragma once
#include <cstdint>
#include <string>

#include "engine/kes.h"
#include "framework/SpriteEntity.h"

class SubdividedMesh;
class CMeshShader;

class SpriteExEntity : public OrvexFramework::CSpriteEntity {
 public:
  SpriteExEntity();
  ~SpriteExEntity() override;
  void Update(float dt) override;
  // Nothing unless visible; the sprite in the own colour, its first-vertex
  // colour restored afterwards.
  void Render() override;

  // The shared form of the base stays callable beside the by-name form.
  using CSpriteEntity::SetSprite;
  // A new owned sprite over the whole loaded image of the named texture
  // (the base's SetSpriteByName); the script's "SetSprite".
  void SetSprite(const std::string& textureName) { SetSpriteByName(textureName); }
  // An owned copy of a sprite over the texture handle with that texture
  // rectangle; the temporary the copy is made from is freed again. The
  // colour becomes the copy's first-vertex colour (white).
  void SetSpriteFromTexture(HTEXTURE texture, float x, float y, float w, float h);

  void SetColorValue(uint32_t color) { m_ownColor = color; }
  uint32_t GetColorValue() const { return m_ownColor; }

  // Frees the current shader and keeps the given one.
  void SetMeshShader(CMeshShader* shader);
  // Frees mesh and shader; enabled, a 10 x 10 grid over the sprite's
  // texture rectangle and an own copy of the shader (the caller keeps
  // its). Without a sprite nothing is built. The entity is active exactly
  // while it has a mesh.
  void EnableSubdividedMesh(bool enable, const CMeshShader* shader);
  SubdividedMesh* GetMesh() const { return m_mesh; }
  CMeshShader* GetMeshShader() const { return m_shader; }

 private:
  void FreeMesh();

  uint32_t m_ownColor = 0xFFFFFFFF;
  SubdividedMesh* m_mesh = nullptr;
  CMeshShader* m_shader = nullptr;
};

class AnimExEntity : public OrvexFramework::CAnimEntity {
 public:
  AnimExEntity();
  ~AnimExEntity() override;
  // The resource manager's animation of that name, shared or copied; the
  // entity takes the name and a white colour. An unknown name leaves the
  // entity without an animation (it draws nothing) and logs a warning.
  void SetAnimationByName(const std::string& name, bool copy);
};
