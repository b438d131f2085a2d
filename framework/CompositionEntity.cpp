/*
 * Owns a timer made at construction and advances it by each frame's dt in Update.
 */
#include "framework/CompositionEntity.h"

#include "timer/Timer.h"

CompositionEntity::CompositionEntity(int number) : m_timer(new Timer), m_number(number) {}

CompositionEntity::~CompositionEntity() = default;

void CompositionEntity::Update(float dt) { m_timer->Update(dt); }
