// The element tree's node: a counted branch with a name, visibility,
// position, scale, hot spot, angle and draw order, and a world transform
// computed at most once per frame id.
#pragma once
#include <cstdint>
#include <string>

#include "app/Math2D.h"
#include "app/Responder.h"
#include "app/Tree.h"

class CElement : public CTreeBranch<CElement>, public CResponder {
 public:
  enum Flags : uint32_t {
    kTransformDirty = 1u << 0,
    kIgnoresMouse = 1u << 1,
  };

  CElement() = default;
  ~CElement() override = default;

  // Updates every child in list order.
  virtual void Update(float dt);
  // Sorts the children when the list changed, brings this element's world
  // transform up to date, then transforms and draws every visible child in
  // list order, holding a reference to each while it draws.
  virtual void Render(int32_t frameId);
  virtual bool HitTest(float x, float y);
  // The change notifications mark the world transform dirty.
  virtual void OnPositionChanged(float x, float y);
  virtual void OnScaleChanged(float x, float y);
  virtual void OnHotSpotChanged(float x, float y);
  virtual void OnAngleChanged(float angle);
  virtual void UpdateTransform(int32_t frameId);

  // The setters store the value and call the matching notification.
  void SetPosition(float x, float y);
  void SetScale(float x, float y);
  void SetHotSpot(float x, float y);
  void SetAngle(float angle);
  const Point& GetPosition() const { return m_position; }
  const Point& GetScale() const { return m_scale; }
  const Point& GetHotSpot() const { return m_hotSpot; }
  float GetAngle() const { return m_angle; }

  void SetName(const std::string& name) { m_name = name; }
  const std::string& GetName() const { return m_name; }
  bool IsVisible() const { return m_visible; }
  void SetVisible(bool visible) { m_visible = visible; }
  bool IsPaused() const { return m_paused; }
  void SetPaused(bool paused) { m_paused = paused; }
  int32_t GetOrder() const { return m_order; }
  void SetOrder(int32_t order) { m_order = order; }
  bool IgnoresMouse() const { return (m_flags & kIgnoresMouse) != 0; }
  void SetIgnoresMouse(bool ignores);

  const Transform2D& GetWorldTransform() const { return m_worldTransform; }
  int32_t GetTransformFrameId() const { return m_transformFrameId; }
  // The parent when it is an element (the application's root is not).
  CElement* GetParentElement() const;

 protected:
  uint32_t m_flags = kTransformDirty;
  std::string m_name;
  bool m_visible = true;
  bool m_paused = false;
  Point m_position;
  Point m_scale{1.0f, 1.0f};
  Point m_hotSpot;
  Transform2D m_worldTransform;
  int32_t m_order = 0;
  float m_angle = 0.0f;
  int32_t m_transformFrameId = 0;
};

// An element with a hit rectangle and a hover flag.
class CGUIElement : public CElement {
 public:
  bool OnMouseEnter(CInputEvent* event) override;
  bool OnMouseLeave(CInputEvent* event) override;
  // The rectangle contains the point, edges included.
  bool HitTest(float x, float y) override;

  bool IsHovered() const { return m_hover; }
  const Rect2D& GetRect() const { return m_rect; }
  void SetRect(const Rect2D& rect) { m_rect = rect; }
  void SetRect(float x, float y, float width, float height) { m_rect = Rect2D(x, y, width, height); }

 protected:
  bool m_hover = false;
  Rect2D m_rect;
};
