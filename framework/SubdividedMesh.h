// A grid of small quads over a sprite's picture, whose vertices a mesh
// shader moves every frame by per-vertex offsets (a waving or shimmering
// picture).
#pragma once
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "engine/kes.h"

class SubdividedMesh {
 public:
  // A grid of columns x rows cells over w x h, texture coordinates from
  // (u0, v0) at the top left to (u1, v1) at the bottom right.
  SubdividedMesh(unsigned columns, unsigned rows, float w, float h, float u0 = 0.0f, float v0 = 0.0f,
                 float u1 = 1.0f, float v1 = 1.0f);

  unsigned GetColumns() const { return m_columns; }
  unsigned GetRows() const { return m_rows; }
  size_t GetQuadCount() const { return m_quads.size() / 4; }
  size_t GetVertexCount() const { return m_vertices.size(); }
  // The four grid indices of cell k: top left, top right, bottom right,
  // bottom left.
  const unsigned* GetQuadIndices(size_t k) const { return &m_quads[4 * k]; }
  const kesVertex& GetVertex(size_t i) const { return m_vertices[i]; }
  // The offset of grid point (column c, row r).
  std::pair<float, float>& Offset(unsigned c, unsigned r) { return m_offsets[r * (m_columns + 1) + c]; }
  std::pair<float, float>& OffsetAt(size_t i) { return m_offsets[i]; }
  // The quad of cell k, its vertices moved by their offsets.
  kesQuad BuildQuad(size_t k, uint32_t color, HTEXTURE texture, int blend) const;

 private:
  std::vector<kesVertex> m_vertices;
  std::vector<std::pair<float, float>> m_offsets;
  std::vector<unsigned> m_quads;
  unsigned m_columns;
  unsigned m_rows;
};

class CMeshShader {
 public:
  virtual ~CMeshShader() = default;
  virtual void Apply(SubdividedMesh& mesh, float dt);
  // A copy of the same kind and settings (a sprite keeps its own).
  virtual CMeshShader* Clone() const { return new CMeshShader(*this); }
};

class CWaveShader : public CMeshShader {
 public:
  CWaveShader(float amplitudeY, float frequencyY, float amplitudeX, float frequencyX);
  // Each grid point by its own column and row; the phase grows by dt.
  void Apply(SubdividedMesh& mesh, float dt) override;
  CMeshShader* Clone() const override { return new CWaveShader(*this); }
  float GetPhase() const { return m_phase; }

 private:
  float m_amplitudeY, m_frequencyY, m_amplitudeX, m_frequencyX;
  float m_phase = 0.0f;
};

class CNoiseShader : public CMeshShader {
 public:
  explicit CNoiseShader(float amplitude);
  // Every offset becomes the amplitude or 0, dx before dy, drawn from a
  // generator of its own (the engine's random sequence is left alone).
  void Apply(SubdividedMesh& mesh, float dt) override;
  CMeshShader* Clone() const override { return new CNoiseShader(*this); }

 private:
  float m_amplitude;
  std::minstd_rand m_random;
};
