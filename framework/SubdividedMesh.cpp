/*
 * Builds a row-major grid of (columns + 1) x (rows + 1) vertices with texture coordinates
 * interpolated across it, a parallel vector of per-vertex offsets, and four indices per cell.
 * Shaders write the offsets and BuildQuad adds them to the base vertices when it makes a cell's
 * quad, so the base vertices stay as built. The wave shader sets offsets from a sine of the
 * point's column or row plus a phase advanced by dt. The noise shader sets each offset to 0 or its
 * amplitude from its own generator.
 */
#include "framework/SubdividedMesh.h"

#include <cmath>

SubdividedMesh::SubdividedMesh(unsigned columns, unsigned rows, float w, float h, float u0, float v0, float u1,
                               float v1)
    : m_columns(columns ? columns : 1), m_rows(rows ? rows : 1) {
  const unsigned C = m_columns, R = m_rows;
  m_vertices.reserve(size_t(C + 1) * (R + 1));
  m_offsets.reserve(size_t(C + 1) * (R + 1));
  // Vertex (i, j) lands at index j * (C + 1) + i, the same index Offset(c, r) computes.
  for (unsigned j = 0; j <= R; ++j) {
    for (unsigned i = 0; i <= C; ++i) {
      kesVertex v{};
      v.x = float(i) * (w / float(C));
      v.y = float(j) * (h / float(R));
      v.col = 0xFFFFFFFFu;
      v.tx = u0 + (u1 - u0) * float(i) / float(C);
      v.ty = v0 + (v1 - v0) * float(j) / float(R);
      m_vertices.push_back(v);
      m_offsets.emplace_back(0.0f, 0.0f);
    }
  }
  m_quads.reserve(size_t(C) * R * 4);
  for (unsigned k = 0; k < C * R; ++k) {
    // Cell k lies in row k / C and column k % C, so its top-left vertex is row * (C + 1) + column
    // = k + k / C; for C = 3 and k = 4 that is 5, giving the quad 5, 6, 10, 9.
    const unsigned top = k + k / C;
    m_quads.insert(m_quads.end(), {top, top + 1, top + C + 2, top + C + 1});
  }
}

kesQuad SubdividedMesh::BuildQuad(size_t k, uint32_t color, HTEXTURE texture, int blend) const {
  kesQuad quad;
  for (int n = 0; n < 4; ++n) {
    // k must be below GetQuadCount(); operator[] does not check it.
    const unsigned index = m_quads[4 * k + size_t(n)];
    quad.v[n] = m_vertices[index];
    quad.v[n].x += m_offsets[index].first;
    quad.v[n].y += m_offsets[index].second;
    // The given colour replaces the white each vertex was built with.
    quad.v[n].col = color;
  }
  quad.tex = texture;
  quad.blend = blend;
  return quad;
}

// The base shader leaves every offset as it is.
void CMeshShader::Apply(SubdividedMesh&, float) {}

CWaveShader::CWaveShader(float amplitudeY, float frequencyY, float amplitudeX, float frequencyX)
    : m_amplitudeY(amplitudeY), m_frequencyY(frequencyY), m_amplitudeX(amplitudeX), m_frequencyX(frequencyX) {}

void CWaveShader::Apply(SubdividedMesh& mesh, float dt) {
  const unsigned C = mesh.GetColumns(), R = mesh.GetRows();
  for (size_t k = 0; k < mesh.GetVertexCount(); ++k) {
    // The grid point's own column and row.
    const unsigned c = unsigned(k % (C + 1));
    const unsigned r = unsigned(k / (C + 1));
    std::pair<float, float>& offset = mesh.Offset(c, r);
    // An axis with zero amplitude is skipped, so its offsets keep whatever they held; at phase 0,
    // with frequencyX 3.14 and column 2 of 4, dx is sin(1.57) * amplitudeX, about the full
    // amplitude.
    if (m_amplitudeX != 0.0f) offset.first = std::sin(m_phase + m_frequencyX * float(c) / float(C)) * m_amplitudeX;
    if (m_amplitudeY != 0.0f) offset.second = std::sin(m_phase + m_frequencyY * float(r) / float(R)) * m_amplitudeY;
  }
  // The phase grows after all points are set, so the first call draws with phase 0.
  m_phase += dt;
}

CNoiseShader::CNoiseShader(float amplitude) : m_amplitude(amplitude) {}

void CNoiseShader::Apply(SubdividedMesh& mesh, float) {
  for (size_t k = 0; k < mesh.GetVertexCount(); ++k) {
    std::pair<float, float>& offset = mesh.OffsetAt(k);
    // The generator's high bit: its low bits alternate.
    const uint32_t p = uint32_t(m_random()) >> 30;
    // 1 - p % 2 is 1 or 0, so dx is either the amplitude or 0, overwriting the previous value.
    offset.first = m_amplitude * float(1 - int(p % 2));
    const uint32_t q = uint32_t(m_random()) >> 30;
    offset.second = float(1 - int(q % 2)) * m_amplitude;
  }
}
