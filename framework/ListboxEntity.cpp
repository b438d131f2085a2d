/*
 * A scrollable list box of text items, each with an integer datum. Clicks pick a row from the
 * mouse position and report to an optional listener. Render draws the visible rows with the
 * engine's named font, on top of a selection picture or a tinted highlight for the selected row.
 * The line height comes from the font at construction; while it is not positive, nothing is drawn
 * or selected.
 */
#include "framework/ListboxEntity.h"

#include <cmath>

#include "engine/kes.h"
#include "engine/kesFont.h"
#include "engine/kesResourceManager.h"
#include "engine/kesSprite.h"
#include "framework/Engine.h"
#include "framework/ListboxListener.h"
#include "framework/SpriteEntity.h"

namespace OrvexFramework {

namespace {

// The alignment passed to the font's Render for every item text.
constexpr int kCentred = 2;
// Passed unchanged as the value of every click report.
constexpr const char* kClickValue = "11111";

}  // namespace

CListboxEntity::CListboxEntity(const std::string& name, CListboxListener* listener) : m_listener(listener) {
  SetName(name);
  // An untextured 1x1 sprite owned by the list box, stretched over the selected row when no
  // picture is drawn.
  m_highlight = new kesSprite(0, 0.0f, 0.0f, 1.0f, 1.0f);
  m_highlight->SetColor(m_selectionColor);
  // For example, a font height of 20 gives 20*0.5+15 = 25. Without a font, m_lineHeight keeps its
  // initial value.
  if (kesFont* font = Font()) m_lineHeight = font->GetHeight() * 0.5f + 15.0f;
}

CListboxEntity::~CListboxEntity() {
  delete m_highlight;
  for (Item* item : m_items) delete item;
}

kesFont* CListboxEntity::Font() const {
  CEngine* engine = GetEngine();
  // A font is looked up only when this entity's engine is the global engine.
  if (!engine || engine != GetGlobalEngine()) return nullptr;
  kesResourceManager* resources = engine->GetResourceManager();
  return resources ? resources->GetFont(m_fontName.c_str()) : nullptr;
}

void CListboxEntity::AddItem(const std::string& text, int data) {
  // Empty texts are ignored. Duplicates are kept, and FindItem returns the first.
  if (text.empty()) return;
  m_items.push_back(new Item{data, text});
}

int CListboxEntity::FindItem(const std::string& text) const {
  if (text.empty()) return -1;
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i]->text == text) return int(i);
  return -1;
}

int CListboxEntity::FindItemByData(int data) const {
  for (size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i]->data == data) return int(i);
  return -1;
}

void CListboxEntity::RemoveItem(int index) {
  if (index < 0 || index >= int(m_items.size())) return;
  delete m_items[size_t(index)];
  m_items.erase(m_items.begin() + index);
  // With the selection on 3, removing item 1 moves it to 2. Removing item 3 clears it to -1.
  if (index == m_selected)
    m_selected = -1;
  else if (index < m_selected)
    --m_selected;  // the selection stays on its item
}

void CListboxEntity::SetSelectionColor(uint32_t argb) {
  m_selectionColor = argb;
  m_highlight->SetColor(argb);
}

void CListboxEntity::OnLeftButton(bool down) {
  CEngine* engine = GetEngine();
  KES* kes = engine ? engine->GetKES() : nullptr;
  // Without a line height there are no rows to pick from.
  if (kes && m_lineHeight > 0.0f) {
    float mx = 0.0f, my = 0.0f;
    kes->Input_GetMousePos(&mx, &my);
    // For example, y1 = 100, line height 25, mouse y 160 and scroll offset 2 give 2.4+2 = 4.4,
    // which selects item 4. A row outside the list leaves the selection as it was.
    const float row = (my - m_rect.y1) / m_lineHeight + float(m_scrollOffset);
    if (row >= 0.0f && row < float(m_items.size())) m_selected = int(row);
  }
  // The selection changes on both press and release, but only a press notifies the listener.
  if (down && m_listener) m_listener->ListboxClick(GetName(), kClickValue);
}

bool CListboxEntity::RenderSelectionPicture(float x, float rowTop, float opacity) {
  // A false result makes Render draw the tinted highlight instead.
  if (m_selectionPicture.empty()) return false;
  CEngine* engine = GetEngine();
  kesResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
  KES* kes = engine ? engine->GetKES() : nullptr;
  const HTEXTURE texture = resources && kes ? resources->GetTexture(m_selectionPicture.c_str(), 0) : 0;
  if (!texture) return false;
  // The loaded image's size, not the (possibly padded) texture surface.
  const float w = float(kes->Texture_GetWidth(texture, true));
  const float h = float(kes->Texture_GetHeight(texture, true));
  if (w <= 0.0f || h <= 0.0f) return false;
  kesSprite picture(texture, 0.0f, 0.0f, w, h);
  picture.SetColor(DrawColor(0xFFFFFFFFu, opacity));
  // Whole pixels keep its edges sharp: a row may start half-way down one.
  picture.Render(std::floor(x - w / 2.0f + 0.5f), std::floor(rowTop + (m_lineHeight - h) / 2.0f + 0.5f));
  return true;
}

void CListboxEntity::Render() {
  if (m_items.empty() || m_lineHeight <= 0.0f) return;
  kesFont* font = Font();
  if (!font) return;
  const float w = m_rect.x2 - m_rect.x1;
  const float h = m_rect.y2 - m_rect.y1;
  const float opacity = GetScrOpacity();
  const float x = GetScrX();
  // Rows start at the rectangle's height above and below the screen position, not at m_rect.y1.
  const float top = GetScrY() - h / 2.0f;
  font->SetColor(DrawColor(0xFFFFFFFFu, opacity));
  // A row is drawn only when it ends strictly above the bottom edge.
  for (int i = m_scrollOffset; i < int(m_items.size()) && float(i - m_scrollOffset + 1) < h / m_lineHeight;
       ++i) {
    const float rowTop = top + float(i - m_scrollOffset) * m_lineHeight;
    if (i == m_selected && !RenderSelectionPicture(x, rowTop, opacity)) {
      m_highlight->SetColor(DrawColor(m_selectionColor, opacity));
      m_highlight->RenderStretch(x - w / 2.0f, rowTop, x + w / 2.0f, rowTop + m_lineHeight);
    }
    // Text is placed 4 pixels above the row top.
    font->Render(x, rowTop - 7.0f + 3.0f, kCentred, m_items[size_t(i)]->text.c_str());
  }
  // The font comes from the resource manager, so its colour is reset to white for later drawing.
  font->SetColor(0xFFFFFFFFu);
}

}  // namespace OrvexFramework
