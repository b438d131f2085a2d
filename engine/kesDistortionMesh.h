// A grid of vertices laid over a texture rectangle. Each node can be
// displaced, coloured and given its own depth; the mesh is drawn as one
// quad per cell.
#pragma once
#include <vector>

#include "engine/kes.h"

// Reference points of SetDisplacement / GetDisplacement.
enum {
  KESDISP_NODE = 0,     // the node's own grid position
  KESDISP_TOPLEFT = 1,  // the mesh's top-left corner
  KESDISP_CENTER = 2,   // the mesh's centre
};

class kesDistortionMesh {
 public:
  // columns x rows nodes at 0, 0 with white colour and z 0.5; blend word
  // alpha blend with depth write. A mesh needs two columns and two rows to
  // have a cell.
  kesDistortionMesh(int columns, int rows);
  kesDistortionMesh(const kesDistortionMesh& other);
  kesDistortionMesh& operator=(const kesDistortionMesh& other);
  ~kesDistortionMesh();

  void Render(float x, float y);
  // Every node back to its grid position, with the colour and z.
  void Clear(uint32_t color = 0xFFFFFFFF, float z = 0.5f);

  void SetTexture(HTEXTURE texture) { m_quad.tex = texture; }
  void SetTextureRect(float x, float y, float w, float h);
  void SetBlendMode(int blend) { m_quad.blend = blend; }
  void SetZ(int column, int row, float z);
  void SetColor(int column, int row, uint32_t color);
  void SetDisplacement(int column, int row, float dx, float dy, int reference);

  HTEXTURE GetTexture() const { return m_quad.tex; }
  void GetTextureRect(float* x, float* y, float* w, float* h) const;
  int GetBlendMode() const { return m_quad.blend; }
  float GetZ(int column, int row) const;
  uint32_t GetColor(int column, int row) const;
  void GetDisplacement(int column, int row, float* dx, float* dy, int reference) const;
  int GetRows() const { return m_rows; }
  int GetColumns() const { return m_columns; }
  float GetCellWidth() const { return m_cellWidth; }
  float GetCellHeight() const { return m_cellHeight; }
  // The quad of the last cell drawn.
  const kesQuad& GetQuad() const { return m_quad; }

 private:
  const kesVertex* Node(int column, int row) const;
  kesVertex* Node(int column, int row);
  // The reference point's offset for a node.
  void Reference(int column, int row, int reference, float* rx, float* ry) const;

  KES* m_kes;
  std::vector<kesVertex> m_nodes;  // rows x columns, row-major
  int m_rows, m_columns;
  float m_cellWidth, m_cellHeight;
  float m_tx, m_ty, m_width, m_height;
  kesQuad m_quad;
};
