// Particle systems: one emitter of up to 500 sprite particles, described by
// a 128-byte ".psi" record, and a small manager of fire-and-forget systems.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/kes.h"
#include "engine/kesRect.h"

class kesSprite;

enum {
  KES_MAX_PARTICLES = 500,  // live particles of one system
  KES_MAX_PSYSTEMS = 100,   // systems of one manager
};

// A colour of four float components (0..1).
struct kesColor {
  float r, g, b, a;

  kesColor() : r(0), g(0), b(0), a(0) {}
  kesColor(float ar, float ag, float ab, float aa) : r(ar), g(ag), b(ab), a(aa) {}

  kesColor operator+(const kesColor& c) const { return kesColor(r + c.r, g + c.g, b + c.b, a + c.a); }
  kesColor operator-(const kesColor& c) const { return kesColor(r - c.r, g - c.g, b - c.b, a - c.a); }
  kesColor operator*(float f) const { return kesColor(r * f, g * f, b * f, a * f); }
  kesColor& operator+=(const kesColor& c) {
    r += c.r;
    g += c.g;
    b += c.b;
    a += c.a;
    return *this;
  }
  kesColor& operator*=(float f) {
    r *= f;
    g *= f;
    b *= f;
    a *= f;
    return *this;
  }
  // ARGB: each component times 255, truncated, in bytes 3 (alpha), 2 (red),
  // 1 (green) and 0 (blue). Components outside 0..1 are held at the ends so
  // that one never spills into its neighbour.
  uint32_t GetHWColor() const;
};

// The description of a particle system; the ".psi" file holds it as 128
// little-endian bytes.
struct kesParticleSystemInfo {
  kesSprite* sprite;  // not in the file: a 32-bit slot there, set at load
  int32_t nEmission;  // particles per second
  float fLifetime;    // of the system, seconds; -1 endless
  float fParticleLifeMin, fParticleLifeMax;
  float fDirection;  // radians; 0 points up, angles grow clockwise
  float fSpread;     // radians, centred on the direction
  bool bRelative;    // direction relative to the emitter's movement
  float fSpeedMin, fSpeedMax;
  float fGravityMin, fGravityMax;
  float fRadialAccelMin, fRadialAccelMax;
  float fTangentialAccelMin, fTangentialAccelMax;
  float fSizeStart, fSizeEnd, fSizeVar;
  float fSpinStart, fSpinEnd, fSpinVar;
  kesColor colColorStart;  // red below 0: particles keep the sprite's colour
  kesColor colColorEnd;
  float fColorVar, fAlphaVar;

  kesParticleSystemInfo();

  // Size of the file record.
  static constexpr size_t kFileSize = 128;
  // Reads the record from the first 128 bytes of data; false (and no change)
  // when fewer bytes are given. The sprite is left as it is.
  bool FromBytes(const void* data, size_t size);
  // Writes the 128-byte record (the sprite slot as 0).
  void ToBytes(uint8_t out[kFileSize]) const;
};

struct kesParticle {
  float x, y;
  float vx, vy;
  float fGravity;
  float fRadialAccel;
  float fTangentialAccel;
  float fSpin, fSpinDelta;
  float fSize, fSizeDelta;
  kesColor colColor;
  kesColor colColorDelta;
  float fAge;
  float fTerminalAge;
};

class kesParticleSystem {
 public:
  // Reads the description from the ".psi" file (through the engine's
  // resource loader); sprite takes the description's sprite slot. A file
  // that cannot be read, or is shorter than its record, is logged and gives
  // an inert system that neither updates nor draws.
  kesParticleSystem(const char* filename, kesSprite* sprite);
  // From a description in memory (its sprite included).
  explicit kesParticleSystem(const kesParticleSystemInfo* info);
  kesParticleSystem(const kesParticleSystem& other);
  kesParticleSystem& operator=(const kesParticleSystem& other);
  ~kesParticleSystem();

  void Render();
  // As Render, with every particle's alpha multiplied by factor.
  void RenderWithAlpha(float factor);
  void FireAt(float x, float y);
  void Fire();
  void Stop(bool killParticles = false);
  void Update(float dt);
  void MoveTo(float x, float y, bool moveParticles = false);
  // The box of live particles (kept while bBoundingBox is on) scaled by
  // fScale; the translation is not added.
  kesRect* GetBoundingBox(kesRect* rect) const;

  int GetParticlesAlive() const { return m_alive; }
  // -1 running endlessly, -2 stopped, else seconds since Fire.
  float GetAge() const { return m_age; }
  void GetPosition(float* x, float* y) const {
    *x = m_location.x;
    *y = m_location.y;
  }
  // Live particle i (0 .. alive - 1), null outside.
  const kesParticle* GetParticle(int i) const;
  // False when the description failed to load or there is no sprite: such a
  // system is inert (it never fires, updates or draws) and reads as stopped.
  bool IsUsable() const { return m_loaded && info.sprite; }

  kesParticleSystemInfo info;
  // Owners set these directly.
  float fTx, fTy;     // added to positions when drawing
  float fScale;       // positions and sizes are multiplied by it when drawing
  bool bBoundingBox;  // keep the box of live particles up to date

 private:
  struct Point {
    float x, y;
  };
  void Init();
  void Draw(bool withAlpha, float factor);
  void Emit();

  KES* m_kes;
  bool m_loaded;
  float m_age;  // -1 running endlessly, -2 stopped
  float m_emissionResidue;
  Point m_prevLocation;
  Point m_location;
  int m_alive;
  kesRect m_box;
  kesParticle m_particles[KES_MAX_PARTICLES];
};

// Keeps up to 100 systems, fires them at positions and drops each once it
// has stopped and its last particle died.
class kesParticleManager {
 public:
  kesParticleManager();
  ~kesParticleManager();
  kesParticleManager(const kesParticleManager&) = delete;
  kesParticleManager& operator=(const kesParticleManager&) = delete;

  void Update(float dt);
  void Render();

  // A copy of the system fired at (x, y); null when the manager is full.
  kesParticleSystem* SpawnPS(const kesParticleSystemInfo* info, float x, float y);
  bool IsPSAlive(const kesParticleSystem* ps) const;
  void Transpose(float x, float y);
  void GetTransposition(float* dx, float* dy) const {
    *dx = m_tx;
    *dy = m_ty;
  }
  void KillPS(kesParticleSystem* ps);
  void KillAll();
  int GetCount() const { return m_count; }

 private:
  int m_count;
  float m_tx, m_ty;
  kesParticleSystem* m_systems[KES_MAX_PSYSTEMS];
};
