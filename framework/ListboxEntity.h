// A vertical list of text items drawn in the engine resource font "Main":
// the selected item has a coloured band behind it, or a picture centred on
// its row when the box was given one, and a press or release
// of the left button over the list selects the item under the mouse. A
// press also tells the list box listener.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/GUIEntity.h"

class kesSprite;
class kesFont;

namespace OrvexFramework {

class CListboxListener;

class CListboxEntity : public CGUIEntity {
 public:
  struct Item {
    int data;
    std::string text;
  };

  // The line height comes from the resource font "Main" as it is now; a
  // box made without that font has line height 0: it draws nothing and its
  // clicks select nothing.
  CListboxEntity(const std::string& name, CListboxListener* listener);
  ~CListboxEntity() override;

  // The rows from the scroll offset that fit strictly inside the GUI
  // rectangle's height, the selected one on its band.
  void Render() override;
  // Press and release select the item under the mouse; only the press
  // tells the listener, with the box's name and "11111".
  void OnLeftButton(bool down) override;

  // An empty text adds nothing.
  void AddItem(const std::string& text, int data);
  // The first item with exactly that text; -1 for none or an empty text.
  int FindItem(const std::string& text) const;
  // The first item with that data value, or -1.
  int FindItemByData(int data) const;
  // An index outside the list is ignored. Removing the selected item
  // clears the selection; removing one before it keeps the selection on
  // the same item.
  void RemoveItem(int index);
  void SetSelectionColor(uint32_t argb);
  uint32_t GetSelectionColor() const { return m_selectionColor; }
  // A texture resource drawn at its own size, centred on the selected row,
  // instead of the band; the band comes back while the name finds no
  // texture, and for an empty name. The texture is looked up by name on
  // each draw, so the box never holds a handle a resource purge may free.
  void SetSelectionPicture(const std::string& textureName) { m_selectionPicture = textureName; }
  const std::string& GetSelectionPicture() const { return m_selectionPicture; }

  int GetSelectedIndex() const { return m_selected; }
  void SetSelectedIndex(int index) { m_selected = index; }
  int GetItemCount() const { return int(m_items.size()); }
  const Item& GetItem(int index) const { return *m_items[size_t(index)]; }
  float GetLineHeight() const { return m_lineHeight; }
  int GetScrollOffset() const { return m_scrollOffset; }

 private:
  kesFont* Font() const;
  // Draws the selection picture centred on the row from rowTop; false when
  // there is no picture to draw.
  bool RenderSelectionPicture(float x, float rowTop, float opacity);

  CListboxListener* m_listener;
  std::vector<Item*> m_items;
  float m_lineHeight = 0.0f;
  int m_selected = -1;
  int m_scrollOffset = 0;
  kesSprite* m_highlight = nullptr;
  std::string m_fontName = "Main";
  uint32_t m_selectionColor = 0x64646464u;
  std::string m_selectionPicture;
};

}  // namespace OrvexFramework
