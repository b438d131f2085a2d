/*
 * Builds the drag path of a fast-click punishment. A fixed 46-key table, made once on first use,
 * runs from the origin along an axis that stands for the direction to the target.
 * ComputePunishmentKeys turns each key by the mouse-to-target angle and shifts it by the mouse, so
 * key 1 lands on the mouse.
 */
#include "game/base/ClickPunishment.h"

namespace OrvexFramework {

namespace {

// Offsets (along, across) of keys 2 to 46; key 1 is the origin.
const float kOffsets[45][2] = {
    {0.019253647f, 0.017682275f}, {1.5255951f, -0.7531723f},  {1.1846653f, 1.2106055f},
    {3.4661205f, -0.6907821f},    {3.0905566f, 2.5380502f},   {5.998604f, -0.2570873f},
    {6.1153545f, 4.501339f},      {9.958664f, 0.478155f},     {10.440086f, 6.917071f},
    {16.748251f, 1.1735258f},     {16.471178f, 11.2939625f},  {23.255844f, 26.041828f},
    {43.60872f, 30.625546f},      {69.12138f, 17.725296f},    {78.977875f, -9.350516f},
    {68.00038f, -29.301886f},     {40.174904f, -22.603525f},  {30.021374f, 4.9458547f},
    {52.123417f, 34.514626f},     {82.83973f, 50.349976f},    {123.60804f, 42.795536f},
    {151.00253f, 9.431385f},      {138.74092f, -29.934244f},  {99.001305f, -35.59218f},
    {63.7792f, -5.950083f},       {66.29242f, 37.595108f},    {100.558174f, 71.75807f},
    {180.27687f, 83.71415f},      {225.07738f, 66.25929f},    {244.9844f, 32.788227f},
    {235.0821f, 0.18156491f},     {210.1796f, -5.1442723f},   {198.13081f, 14.485476f},
    {210.14748f, 29.413635f},     {226.71182f, 31.621002f},   {240.00673f, 25.574688f},
    {246.44868f, 14.04207f},      {244.8685f, 1.8328313f},    {235.90775f, -4.7116275f},
    {226.72592f, 0.8791368f},     {229.30826f, 8.965794f},    {236.78282f, 11.146627f},
    {242.67816f, 7.8496785f},     {244.52495f, 1.7493182f},   {239.81679f, -3.5794537f},
};

}  // namespace

const std::vector<PunishmentPathKey>& GetPunishmentPathTable() {
  static const std::vector<PunishmentPathKey> table = [] {
    std::vector<PunishmentPathKey> keys;
    keys.push_back({0.0f, 0.0f, 0.0f});
    for (int i = 0; i < 45; ++i) {
      const int n = i + 2;  // the key's number
      // Key 2 gets 0.01 s because (2 - 2) / 30 would give 0, which is already key 1's time. From
      // key 3 on, keys are a thirtieth of a second apart, so key 3 is at 0.0333 s and key 46 at 44
      // / 30 = 1.4667 s.
      const float time = n == 2 ? 0.01f : float(n - 2) / 30.0f;
      keys.push_back({time, kOffsets[i][0], kOffsets[i][1]});
    }
    return keys;
  }();
  return table;
}

kesVector PunishmentTarget(int r1, int r2) {
  // Each remainder is subtracted from an upper bound. For example, r1 = 1000 gives 1000 % 400 =
  // 200 and x = 512, and r2 = 450 gives 150 and y = 384.
  return kesVector(float(512 + 200 - (r1 % 400)), float(384 + 150 - (r2 % 300)));
}

std::vector<PunishmentKey> ComputePunishmentKeys(const kesVector& mouse, const kesVector& target) {
  const float angle = (target - mouse).Angle();
  std::vector<PunishmentKey> keys;
  for (const PunishmentPathKey& key : GetPunishmentPathTable()) {
    kesVector v(key.along, key.across);
    // Rotating before adding the mouse turns the path about key 1, the origin, so key 1 stays on
    // the mouse.
    v.Rotate(angle);
    v += mouse;
    keys.push_back({key.time, v.x, v.y});
  }
  return keys;
}

}  // namespace OrvexFramework
