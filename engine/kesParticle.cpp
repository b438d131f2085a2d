/*
 * Runs 2D particle emitters and a manager for a pool of them. kesParticleSystemInfo holds an
 * emitter's value ranges and converts them to and from a fixed-size little-endian byte record;
 * kesParticleSystem keeps a copy and, on each Update, ages its age counter, moves every live
 * particle, removes dead ones in place and emits new ones at nEmission per second while its age is
 * not -2. Drawing uses the one sprite from the description, recoloured for each particle and given
 * back its colour afterwards. kesParticleManager owns up to KES_MAX_PSYSTEMS systems it spawns,
 * updates each one and deletes it once it has stopped and has no particles left.
 */
#include "engine/kesParticle.h"

#include <cmath>
#include <cstring>

#include "engine/kesSprite.h"
#include "engine/kesVector.h"

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi / 2.0f;

// Example: 0.5 gives 0.5 * 255 = 127.5, cut to 127.
uint8_t ColorByte(float v) {
  // NaN and values below 0 give 0, values above 1 give 255.
  if (!(v > 0.0f)) return 0;
  if (v >= 1.0f) return 255;
  return uint8_t(v * 255.0f);
}

// Bytes are combined in little-endian order whatever the host's order is; bytes 01 00 00 00 give
// 1.
uint32_t ReadU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The bits are copied unchanged into the float, so a written value reads back exactly.
float ReadF32(const uint8_t* p) {
  const uint32_t bits = ReadU32(p);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

void WriteU32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

void WriteF32(uint8_t* p, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  WriteU32(p, bits);
}

}  // namespace

// Packs alpha, red, green, blue from the top byte down; (r 1, g 0, b 0, a 1) gives 0xFFFF0000.
uint32_t kesColor::GetHWColor() const {
  return uint32_t(ColorByte(a)) << 24 | uint32_t(ColorByte(r)) << 16 | uint32_t(ColorByte(g)) << 8 |
         uint32_t(ColorByte(b));
}

// ---- Description record ----

kesParticleSystemInfo::kesParticleSystemInfo()
    : sprite(nullptr),
      nEmission(0),
      fLifetime(-1.0f),
      fParticleLifeMin(0),
      fParticleLifeMax(0),
      fDirection(0),
      fSpread(0),
      bRelative(false),
      fSpeedMin(0),
      fSpeedMax(0),
      fGravityMin(0),
      fGravityMax(0),
      fRadialAccelMin(0),
      fRadialAccelMax(0),
      fTangentialAccelMin(0),
      fTangentialAccelMax(0),
      fSizeStart(1.0f),
      fSizeEnd(1.0f),
      fSizeVar(0),
      fSpinStart(0),
      fSpinEnd(0),
      fSpinVar(0),
      colColorStart(1, 1, 1, 1),
      colColorEnd(1, 1, 1, 1),
      fColorVar(0),
      fAlphaVar(0) {}

// Each field sits at a fixed offset, four bytes wide; byte 28 is the relative flag, bytes 29 to 31
// are not read, and bytes past kFileSize are ignored.
bool kesParticleSystemInfo::FromBytes(const void* data, size_t size) {
  if (!data || size < kFileSize) return false;
  const uint8_t* p = static_cast<const uint8_t*>(data);
  // Offset 0 held a pointer on the platform the format was made on; it is
  // not read.
  nEmission = int32_t(ReadU32(p + 4));
  fLifetime = ReadF32(p + 8);
  fParticleLifeMin = ReadF32(p + 12);
  fParticleLifeMax = ReadF32(p + 16);
  fDirection = ReadF32(p + 20);
  fSpread = ReadF32(p + 24);
  bRelative = p[28] != 0;
  fSpeedMin = ReadF32(p + 32);
  fSpeedMax = ReadF32(p + 36);
  fGravityMin = ReadF32(p + 40);
  fGravityMax = ReadF32(p + 44);
  fRadialAccelMin = ReadF32(p + 48);
  fRadialAccelMax = ReadF32(p + 52);
  fTangentialAccelMin = ReadF32(p + 56);
  fTangentialAccelMax = ReadF32(p + 60);
  fSizeStart = ReadF32(p + 64);
  fSizeEnd = ReadF32(p + 68);
  fSizeVar = ReadF32(p + 72);
  fSpinStart = ReadF32(p + 76);
  fSpinEnd = ReadF32(p + 80);
  fSpinVar = ReadF32(p + 84);
  colColorStart = kesColor(ReadF32(p + 88), ReadF32(p + 92), ReadF32(p + 96), ReadF32(p + 100));
  colColorEnd = kesColor(ReadF32(p + 104), ReadF32(p + 108), ReadF32(p + 112), ReadF32(p + 116));
  fColorVar = ReadF32(p + 120);
  fAlphaVar = ReadF32(p + 124);
  return true;
}

void kesParticleSystemInfo::ToBytes(uint8_t out[kFileSize]) const {
  // Zeroing first leaves the unused first four bytes and the bytes after the flag as 0, so equal
  // descriptions give equal records.
  std::memset(out, 0, kFileSize);
  WriteU32(out + 4, uint32_t(nEmission));
  WriteF32(out + 8, fLifetime);
  WriteF32(out + 12, fParticleLifeMin);
  WriteF32(out + 16, fParticleLifeMax);
  WriteF32(out + 20, fDirection);
  WriteF32(out + 24, fSpread);
  out[28] = bRelative ? 1 : 0;
  WriteF32(out + 32, fSpeedMin);
  WriteF32(out + 36, fSpeedMax);
  WriteF32(out + 40, fGravityMin);
  WriteF32(out + 44, fGravityMax);
  WriteF32(out + 48, fRadialAccelMin);
  WriteF32(out + 52, fRadialAccelMax);
  WriteF32(out + 56, fTangentialAccelMin);
  WriteF32(out + 60, fTangentialAccelMax);
  WriteF32(out + 64, fSizeStart);
  WriteF32(out + 68, fSizeEnd);
  WriteF32(out + 72, fSizeVar);
  WriteF32(out + 76, fSpinStart);
  WriteF32(out + 80, fSpinEnd);
  WriteF32(out + 84, fSpinVar);
  // Start and end colours lie 16 bytes apart, each as r, g, b, a.
  const kesColor* cols[2] = {&colColorStart, &colColorEnd};
  for (int i = 0; i < 2; ++i) {
    WriteF32(out + 88 + 16 * i, cols[i]->r);
    WriteF32(out + 92 + 16 * i, cols[i]->g);
    WriteF32(out + 96 + 16 * i, cols[i]->b);
    WriteF32(out + 100 + 16 * i, cols[i]->a);
  }
  WriteF32(out + 120, fColorVar);
  WriteF32(out + 124, fAlphaVar);
}

// ---- Particle system ----

void kesParticleSystem::Init() {
  // An age of -2 marks a stopped system; -1 marks one with endless lifetime and a value of 0 or
  // more is the time since it was fired.
  fTx = fTy = 0;
  fScale = 1.0f;
  bBoundingBox = false;
  m_age = -2.0f;
  m_emissionResidue = 0;
  m_prevLocation = {0, 0};
  m_location = {0, 0};
  m_alive = 0;
  m_box.Clear();
}

// The description is used only when the file holds a whole record; the sprite is stored either way
// and is not owned.
kesParticleSystem::kesParticleSystem(const char* filename, kesSprite* sprite)
    : m_kes(kesCreate(KES_VERSION)), m_loaded(false) {
  Init();
  uint32_t size = 0;
  void* data = (m_kes && filename) ? m_kes->Resource_Load(filename, &size) : nullptr;
  if (data) {
    if (info.FromBytes(data, size)) {
      m_loaded = true;
    } else {
      m_kes->System_Log("kesParticleSystem: %s holds %u bytes, fewer than a description (%u bytes)", filename,
                        unsigned(size), unsigned(kesParticleSystemInfo::kFileSize));
    }
    m_kes->Resource_Free(data);
  } else if (m_kes) {
    m_kes->System_Log("kesParticleSystem: can't load description %s", filename ? filename : "(null)");
  }
  info.sprite = sprite;
}

kesParticleSystem::kesParticleSystem(const kesParticleSystemInfo* description)
    : m_kes(kesCreate(KES_VERSION)), m_loaded(description != nullptr) {
  Init();
  // The copy includes the sprite pointer, which is shared with the source and not owned.
  if (description) info = *description;
}

// The copy gets its own engine handle; the assignment then copies every other field.
kesParticleSystem::kesParticleSystem(const kesParticleSystem& other) : m_kes(kesCreate(KES_VERSION)) {
  *this = other;
}

kesParticleSystem& kesParticleSystem::operator=(const kesParticleSystem& other) {
  if (this == &other) return *this;
  info = other.info;
  fTx = other.fTx;
  fTy = other.fTy;
  fScale = other.fScale;
  bBoundingBox = other.bBoundingBox;
  m_loaded = other.m_loaded;
  m_age = other.m_age;
  m_emissionResidue = other.m_emissionResidue;
  m_prevLocation = other.m_prevLocation;
  m_location = other.m_location;
  m_alive = other.m_alive;
  m_box = other.m_box;
  // Only the live particles are copied, since slots at and past m_alive are never read.
  std::memcpy(m_particles, other.m_particles, sizeof(kesParticle) * size_t(m_alive));
  return *this;
}

kesParticleSystem::~kesParticleSystem() {
  if (m_kes) m_kes->Release();
}

const kesParticle* kesParticleSystem::GetParticle(int i) const {
  return (i >= 0 && i < m_alive) ? &m_particles[i] : nullptr;
}

void kesParticleSystem::Fire() {
  // An inert system never starts, so it always reads as stopped and empty.
  if (!IsUsable()) return;
  // A lifetime of exactly -1 runs without end; any other value counts age up from 0 until Update
  // stops it.
  m_age = (info.fLifetime == -1.0f) ? -1.0f : 0.0f;
}

void kesParticleSystem::FireAt(float x, float y) {
  // Particles already alive keep moving; both locations are set so the first particles start at
  // (x, y) instead of along a line from the old position.
  Stop(false);
  m_prevLocation = {x, y};
  m_location = {x, y};
  Fire();
}

void kesParticleSystem::Stop(bool killParticles) {
  m_age = -2.0f;
  if (killParticles) {
    m_alive = 0;
    m_box.Clear();
  }
}

void kesParticleSystem::MoveTo(float x, float y, bool moveParticles) {
  // Live particles and the previous location move by the same amount, so the emission path keeps
  // its shape.
  if (moveParticles) {
    const float dx = x - m_location.x, dy = y - m_location.y;
    for (int i = 0; i < m_alive; ++i) {
      m_particles[i].x += dx;
      m_particles[i].y += dy;
    }
    m_prevLocation.x += dx;
    m_prevLocation.y += dy;
  } else if (m_age == -2.0f) {
    // A stopped system does not spray particles along the jump.
    m_prevLocation = {x, y};
  } else {
    // While running, the next Update spreads new particles along the segment from the old position
    // to the new one.
    m_prevLocation = m_location;
  }
  m_location = {x, y};
}

// The box is kept in unscaled coordinates, so it is scaled here but not shifted by fTx and fTy.
kesRect* kesParticleSystem::GetBoundingBox(kesRect* rect) const {
  *rect = m_box;
  rect->x1 *= fScale;
  rect->y1 *= fScale;
  rect->x2 *= fScale;
  rect->y2 *= fScale;
  return rect;
}

void kesParticleSystem::Update(float dt) {
  if (!IsUsable()) return;
  if (m_age >= 0) {
    m_age += dt;
    // A finite run stops once its age reaches fLifetime; an age of -1 is never changed here.
    if (m_age >= info.fLifetime) m_age = -2.0f;
  }
  if (bBoundingBox) m_box.Clear();

  for (int i = 0; i < m_alive;) {
    kesParticle& p = m_particles[i];
    p.fAge += dt;
    if (p.fAge >= p.fTerminalAge) {
      // The last live particle takes the slot, which is processed again.
      p = m_particles[m_alive - 1];
      --m_alive;
      continue;
    }
    // Radial acceleration pushes along the line from the emitter to the particle and tangential
    // acceleration along that line turned 90 degrees, (-ny, nx). Example: a particle straight to
    // the right gives n (1, 0), so radial acts on x and tangential on y.
    kesVector toParticle(p.x - m_location.x, p.y - m_location.y);
    toParticle.Normalize();
    const float nx = toParticle.x, ny = toParticle.y;
    p.vx += dt * (p.fRadialAccel * nx - p.fTangentialAccel * ny);
    p.vy += dt * (p.fRadialAccel * ny + p.fTangentialAccel * nx);
    p.vy += dt * p.fGravity;
    p.x += dt * p.vx;
    p.y += dt * p.vy;
    p.fSpin += dt * p.fSpinDelta;
    p.fSize += dt * p.fSizeDelta;
    p.colColor += p.colColorDelta * dt;
    if (bBoundingBox) m_box.Encapsulate(p.x, p.y);
    ++i;
  }

  if (m_age != -2.0f) {
    // The fraction of a particle left over is carried into the next update. Example: 30 per second
    // at dt 0.05 gives 1.5, so one particle now and 0.5 kept; the next frame gives 2.
    const float needed = dt * float(info.nEmission) + m_emissionResidue;
    const float whole = std::trunc(needed);
    m_emissionResidue = needed - whole;
    // More than a full system's worth can never be created at once.
    int count = 0;
    if (whole >= float(KES_MAX_PARTICLES))
      count = KES_MAX_PARTICLES;
    else if (whole > 0)
      count = int(whole);
    for (int i = 0; i < count && m_alive < KES_MAX_PARTICLES; ++i) Emit();
  }
  // The previous location catches up so the next update spreads particles only over the movement
  // after this one.
  m_prevLocation = m_location;
}

void kesParticleSystem::Emit() {
  KES* k = m_kes;
  const kesParticleSystemInfo& d = info;
  // The caller keeps m_alive below KES_MAX_PARTICLES, so this slot is free.
  kesParticle& p = m_particles[m_alive];

  p.fAge = 0;
  p.fTerminalAge = k->Random_Float(d.fParticleLifeMin, d.fParticleLifeMax);

  const float t = k->Random_Float(0, 1);
  // t places each new particle at a random point on the path moved since the last update, then up
  // to 2 pixels of jitter is added on each axis.
  p.x = m_prevLocation.x + (m_location.x - m_prevLocation.x) * t;
  p.y = m_prevLocation.y + (m_location.y - m_prevLocation.y) * t;
  p.x += k->Random_Float(-2.0f, 2.0f);
  p.y += k->Random_Float(-2.0f, 2.0f);

  // The spread is centred on the direction; fDirection 0 gives an angle of minus half pi, a
  // velocity of (0, -speed).
  float angle = d.fDirection - kHalfPi + k->Random_Float(0, d.fSpread) - d.fSpread / 2.0f;
  if (d.bRelative)
    angle += std::atan2(m_prevLocation.y - m_location.y, m_prevLocation.x - m_location.x) + kHalfPi;
  const float speed = k->Random_Float(d.fSpeedMin, d.fSpeedMax);
  p.vx = std::cos(angle) * speed;
  p.vy = std::sin(angle) * speed;

  p.fGravity = k->Random_Float(d.fGravityMin, d.fGravityMax);
  p.fRadialAccel = k->Random_Float(d.fRadialAccelMin, d.fRadialAccelMax);
  p.fTangentialAccel = k->Random_Float(d.fTangentialAccelMin, d.fTangentialAccelMax);

  // The change per second of a value that goes to its end over the
  // particle's life. A particle whose life is zero (or less) dies on the
  // next update, before its rates are ever used; they stay 0 rather than
  // infinite.
  const float life = p.fTerminalAge;
  auto rate = [life](float end, float start) { return life > 0 ? (end - start) / life : 0.0f; };

  // The start value is random between the start and a point fSizeVar of the way toward the end;
  // the rate then brings it to the end over the particle's life. Example: start 1, end 3, var 0.5
  // starts between 1 and 2.
  p.fSize = k->Random_Float(d.fSizeStart, d.fSizeStart + (d.fSizeEnd - d.fSizeStart) * d.fSizeVar);
  p.fSizeDelta = rate(d.fSizeEnd, p.fSize);

  p.fSpin = k->Random_Float(d.fSpinStart, d.fSpinStart + (d.fSpinEnd - d.fSpinStart) * d.fSpinVar);
  p.fSpinDelta = rate(d.fSpinEnd, p.fSpin);

  const kesColor& s = d.colColorStart;
  const kesColor& e = d.colColorEnd;
  p.colColor.r = k->Random_Float(s.r, s.r + (e.r - s.r) * d.fColorVar);
  p.colColor.g = k->Random_Float(s.g, s.g + (e.g - s.g) * d.fColorVar);
  p.colColor.b = k->Random_Float(s.b, s.b + (e.b - s.b) * d.fColorVar);
  p.colColor.a = k->Random_Float(s.a, s.a + (e.a - s.a) * d.fAlphaVar);
  p.colColorDelta.r = rate(e.r, p.colColor.r);
  p.colColorDelta.g = rate(e.g, p.colColor.g);
  p.colColorDelta.b = rate(e.b, p.colColor.b);
  p.colColorDelta.a = rate(e.a, p.colColor.a);

  if (bBoundingBox) m_box.Encapsulate(p.x, p.y);
  ++m_alive;
}

void kesParticleSystem::Draw(bool withAlpha, float factor) {
  if (!IsUsable()) return;
  kesSprite* sprite = info.sprite;
  // The sprite's colour is saved and put back after the loop, because each particle overwrites it.
  const uint32_t saved = sprite->GetColor(0);
  // A negative start red keeps the sprite's own colour and only the particle's alpha is applied.
  const bool keepSpriteColor = info.colColorStart.r < 0;
  for (int i = 0; i < m_alive; ++i) {
    const kesParticle& p = m_particles[i];
    float alpha = p.colColor.a;
    if (withAlpha) alpha *= factor;
    uint32_t color;
    if (keepSpriteColor) {
      color = (saved & 0x00FFFFFFu) | uint32_t(ColorByte(alpha)) << 24;
    } else {
      kesColor c = p.colColor;
      c.a = alpha;
      color = c.GetHWColor();
    }
    sprite->SetColor(color);
    // The spin rate times the particle's age gives its rotation; positions and size are scaled
    // before the fTx, fTy shift.
    sprite->RenderEx(p.x * fScale + fTx, p.y * fScale + fTy, p.fSpin * p.fAge, p.fSize * fScale);
  }
  sprite->SetColor(saved);
}

void kesParticleSystem::Render() { Draw(false, 1.0f); }

void kesParticleSystem::RenderWithAlpha(float factor) { Draw(true, factor); }

// ---- Manager ----

kesParticleManager::kesParticleManager() : m_count(0), m_tx(0), m_ty(0) {
  for (kesParticleSystem*& ps : m_systems) ps = nullptr;
}

kesParticleManager::~kesParticleManager() { KillAll(); }

void kesParticleManager::Update(float dt) {
  for (int i = 0; i < m_count;) {
    kesParticleSystem* ps = m_systems[i];
    ps->Update(dt);
    // A system that has stopped and has no particles is deleted and replaced by the last one, so
    // the same index is processed again.
    if (ps->GetAge() == -2.0f && ps->GetParticlesAlive() == 0) {
      delete ps;
      m_systems[i] = m_systems[--m_count];
      m_systems[m_count] = nullptr;
      continue;
    }
    ++i;
  }
}

void kesParticleManager::Render() {
  for (int i = 0; i < m_count; ++i) m_systems[i]->Render();
}

kesParticleSystem* kesParticleManager::SpawnPS(const kesParticleSystemInfo* info, float x, float y) {
  // Spawning is refused when the pool is full or no description is given.
  if (m_count >= KES_MAX_PSYSTEMS || !info) return nullptr;
  kesParticleSystem* ps = new kesParticleSystem(info);
  ps->FireAt(x, y);
  ps->fTx = m_tx;
  ps->fTy = m_ty;
  m_systems[m_count++] = ps;
  return ps;
}

// Only the pointer is compared, so a system already deleted by the manager reads as not alive.
bool kesParticleManager::IsPSAlive(const kesParticleSystem* ps) const {
  for (int i = 0; i < m_count; ++i)
    if (m_systems[i] == ps) return true;
  return false;
}

void kesParticleManager::Transpose(float x, float y) {
  // Stored so systems spawned later get the same shift.
  m_tx = x;
  m_ty = y;
  for (int i = 0; i < m_count; ++i) {
    m_systems[i]->fTx = x;
    m_systems[i]->fTy = y;
  }
}

// A pointer the manager does not hold is neither found nor deleted.
void kesParticleManager::KillPS(kesParticleSystem* ps) {
  for (int i = 0; i < m_count; ++i) {
    if (m_systems[i] == ps) {
      delete ps;
      m_systems[i] = m_systems[--m_count];
      m_systems[m_count] = nullptr;
      return;
    }
  }
}

void kesParticleManager::KillAll() {
  for (int i = 0; i < m_count; ++i) {
    delete m_systems[i];
    m_systems[i] = nullptr;
  }
  m_count = 0;
}
