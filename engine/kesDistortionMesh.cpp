/*
 * Keeps a grid of columns by rows vertices over a rectangle of a texture and draws it as one quad
 * per cell, so moving the nodes distorts the picture. SetTextureRect spaces the nodes evenly and
 * gives them texture coordinates; displacement, colour and depth setters then change single nodes,
 * and Render copies each cell's four corners into the shared m_quad and submits it. Nodes are
 * stored row by row, and each object holds an engine reference from its constructor until its
 * destructor.
 */
#include "engine/kesDistortionMesh.h"

#include <cstddef>

// Counts of zero or less give an empty grid; every node starts white at depth 0.5, with no texture
// and with depth writes on.
kesDistortionMesh::kesDistortionMesh(int columns, int rows)
    : m_kes(kesCreate(KES_VERSION)),
      m_rows(rows > 0 ? rows : 0),
      m_columns(columns > 0 ? columns : 0),
      m_cellWidth(0),
      m_cellHeight(0),
      m_tx(0),
      m_ty(0),
      m_width(0),
      m_height(0) {
  m_quad.tex = 0;
  m_quad.blend = BLEND_COLORMUL | BLEND_ALPHABLEND | BLEND_ZWRITE;
  kesVertex node{};
  node.z = 0.5f;
  node.col = 0xFFFFFFFF;
  m_nodes.assign(size_t(m_rows) * size_t(m_columns), node);
}

kesDistortionMesh::kesDistortionMesh(const kesDistortionMesh& other)
    : m_kes(kesCreate(KES_VERSION)),
      m_nodes(other.m_nodes),
      m_rows(other.m_rows),
      m_columns(other.m_columns),
      m_cellWidth(other.m_cellWidth),
      m_cellHeight(other.m_cellHeight),
      m_tx(other.m_tx),
      m_ty(other.m_ty),
      m_width(other.m_width),
      m_height(other.m_height),
      m_quad(other.m_quad) {}

// m_kes is left as it is: each object keeps and later releases the reference it took itself.
kesDistortionMesh& kesDistortionMesh::operator=(const kesDistortionMesh& other) {
  if (this == &other) return *this;
  m_nodes = other.m_nodes;
  m_rows = other.m_rows;
  m_columns = other.m_columns;
  m_cellWidth = other.m_cellWidth;
  m_cellHeight = other.m_cellHeight;
  m_tx = other.m_tx;
  m_ty = other.m_ty;
  m_width = other.m_width;
  m_height = other.m_height;
  m_quad = other.m_quad;
  return *this;
}

kesDistortionMesh::~kesDistortionMesh() {
  if (m_kes) m_kes->Release();
}

// Outside the grid this gives null, and every setter and getter below then does nothing or answers
// 0.
const kesVertex* kesDistortionMesh::Node(int column, int row) const {
  if (column < 0 || row < 0 || column >= m_columns || row >= m_rows) return nullptr;
  return &m_nodes[size_t(row) * size_t(m_columns) + size_t(column)];
}

kesVertex* kesDistortionMesh::Node(int column, int row) {
  return const_cast<kesVertex*>(static_cast<const kesDistortionMesh*>(this)->Node(column, row));
}

void kesDistortionMesh::SetTextureRect(float x, float y, float w, float h) {
  m_tx = x;
  m_ty = y;
  m_width = w;
  m_height = h;
  float tw = w, th = h;
  if (m_quad.tex) {
    tw = float(m_kes->Texture_GetWidth(m_quad.tex, false));
    th = float(m_kes->Texture_GetHeight(m_quad.tex, false));
  }
  // A texture of unknown size, or an empty rectangle, has no texel scale.
  if (tw <= 0) tw = 1.0f;
  if (th <= 0) th = 1.0f;
  // With fewer than two columns or rows there is no cell to size.
  m_cellWidth = m_columns > 1 ? w / float(m_columns - 1) : 0.0f;
  m_cellHeight = m_rows > 1 ? h / float(m_rows - 1) : 0.0f;
  for (int i = 0; i < m_rows; ++i) {
    for (int j = 0; j < m_columns; ++j) {
      kesVertex* n = Node(j, i);
      n->x = float(j) * m_cellWidth;
      n->y = float(i) * m_cellHeight;
      n->tx = (x + float(j) * m_cellWidth) / tw;
      n->ty = (y + float(i) * m_cellHeight) / th;
    }
  }
}

void kesDistortionMesh::GetTextureRect(float* x, float* y, float* w, float* h) const {
  *x = m_tx;
  *y = m_ty;
  *w = m_width;
  *h = m_height;
}

// Undoes every displacement, back to the even layout of the last SetTextureRect, and gives all
// nodes one colour and depth.
void kesDistortionMesh::Clear(uint32_t color, float z) {
  for (int i = 0; i < m_rows; ++i) {
    for (int j = 0; j < m_columns; ++j) {
      kesVertex* n = Node(j, i);
      n->x = float(j) * m_cellWidth;
      n->y = float(i) * m_cellHeight;
      n->col = color;
      n->z = z;
    }
  }
}

// The point a displacement is measured from: the node's own undistorted place, the middle of the
// undistorted grid (5 columns of width 25 give x 50), or the top left, which also serves any other
// value.
void kesDistortionMesh::Reference(int column, int row, int reference, float* rx, float* ry) const {
  switch (reference) {
    case KESDISP_NODE:
      *rx = float(column) * m_cellWidth;
      *ry = float(row) * m_cellHeight;
      break;
    case KESDISP_CENTER:
      *rx = m_cellWidth * float(m_columns - 1) / 2.0f;
      *ry = m_cellHeight * float(m_rows - 1) / 2.0f;
      break;
    case KESDISP_TOPLEFT:
    default:
      *rx = 0;
      *ry = 0;
      break;
  }
}

void kesDistortionMesh::SetDisplacement(int column, int row, float dx, float dy, int reference) {
  kesVertex* n = Node(column, row);
  if (!n) return;
  float rx, ry;
  Reference(column, row, reference, &rx, &ry);
  n->x = rx + dx;
  n->y = ry + dy;
}

void kesDistortionMesh::GetDisplacement(int column, int row, float* dx, float* dy, int reference) const {
  const kesVertex* n = Node(column, row);
  if (!n) return;
  float rx, ry;
  Reference(column, row, reference, &rx, &ry);
  *dx = n->x - rx;
  *dy = n->y - ry;
}

void kesDistortionMesh::SetColor(int column, int row, uint32_t color) {
  if (kesVertex* n = Node(column, row)) n->col = color;
}

uint32_t kesDistortionMesh::GetColor(int column, int row) const {
  const kesVertex* n = Node(column, row);
  return n ? n->col : 0;
}

void kesDistortionMesh::SetZ(int column, int row, float z) {
  if (kesVertex* n = Node(column, row)) n->z = z;
}

float kesDistortionMesh::GetZ(int column, int row) const {
  const kesVertex* n = Node(column, row);
  return n ? n->z : 0.0f;
}

// A grid of 3 rows and 4 columns draws 2 times 3 = 6 quads, all with m_quad's texture and blend;
// the loop bounds keep every corner inside the grid.
void kesDistortionMesh::Render(float x, float y) {
  for (int i = 0; i + 1 < m_rows; ++i) {
    for (int j = 0; j + 1 < m_columns; ++j) {
      const kesVertex* corners[4] = {Node(j, i), Node(j + 1, i), Node(j + 1, i + 1), Node(j, i + 1)};
      for (int k = 0; k < 4; ++k) {
        kesVertex& v = m_quad.v[k];
        v = *corners[k];
        v.x += x;
        v.y += y;
      }
      m_kes->Gfx_RenderQuad(&m_quad);
    }
  }
}
