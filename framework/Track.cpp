/*
 * Each constructor raises and each destructor lowers one file-local counter, which GetLiveCount
 * reports.
 */
#include "framework/Track.h"

#include <algorithm>

namespace OrvexFramework {

namespace {
int g_liveTracks = 0;
}  // namespace

CTrack::CTrack(AudioManager* manager, const std::string& name) : m_manager(manager), m_name(name) {
  ++g_liveTracks;
}

CTrack::~CTrack() { --g_liveTracks; }

// A volume of 1.5 gives 0.999; 0 or any negative volume gives 0.001.
void CTrack::SetVolume(float volume) { m_volume = std::clamp(volume, 0.001f, 0.999f); }

int CTrack::GetLiveCount() { return g_liveTracks; }

}  // namespace OrvexFramework
