// The engine's sound interface. It drives a run-time sound library that
// this system does not have: loading it always fails, so the engine's own
// sound stays off (the framework plays all sound through its audio manager)
// and every operation takes its no-sound branch: loads and plays answer 0,
// numeric queries -1, state queries false, and the rest does nothing.
#include "engine/KES_Impl.h"

// Loading the library when KES_USESOUND is on at start-up or is turned on
// with a window: the library is missing, which start-up treats as failure.
bool KES_Impl::_SoundInit() {
  if (m_sound.loaded) return true;
  _PostError("Can't load BASS.DLL");
  return false;
}

// Unloading: nothing is loaded, nothing is playing and no stream keeps a
// file image.
void KES_Impl::_SoundDone() { m_sound = kesSoundState(); }

// The global volumes reach the library only while it is loaded.
void KES_Impl::_SetFXVolume(int) {}
void KES_Impl::_SetMusVolume(int) {}
void KES_Impl::_SetStreamVolume(int) {}

HEFFECT KES_Impl::Effect_Load(const char*, uint32_t) { return 0; }
void KES_Impl::Effect_Free(HEFFECT) {}
HCHANNEL KES_Impl::Effect_Play(HEFFECT) { return 0; }
HCHANNEL KES_Impl::Effect_PlayEx(HEFFECT, int, int, float, bool) { return 0; }

HMUSIC KES_Impl::Music_Load(const char*, uint32_t) { return 0; }
void KES_Impl::Music_Free(HMUSIC) {}
HCHANNEL KES_Impl::Music_Play(HMUSIC, bool, int, int, int) { return 0; }
void KES_Impl::Music_SetAmplification(HMUSIC, int) {}
int KES_Impl::Music_GetAmplification(HMUSIC) { return -1; }
int KES_Impl::Music_GetLength(HMUSIC) { return -1; }
void KES_Impl::Music_SetPos(HMUSIC, int, int) {}
bool KES_Impl::Music_GetPos(HMUSIC, int*, int*) { return false; }
void KES_Impl::Music_SetInstrVolume(HMUSIC, int, int) {}
int KES_Impl::Music_GetInstrVolume(HMUSIC, int) { return -1; }
void KES_Impl::Music_SetChannelVolume(HMUSIC, int, int) {}
int KES_Impl::Music_GetChannelVolume(HMUSIC, int) { return -1; }

HSTREAM KES_Impl::Stream_Load(const char*, uint32_t) { return 0; }
void KES_Impl::Stream_Free(HSTREAM) {}
HCHANNEL KES_Impl::Stream_Play(HSTREAM, bool, int) { return 0; }

void KES_Impl::Channel_SetPanning(HCHANNEL, int) {}
void KES_Impl::Channel_SetVolume(HCHANNEL, int) {}
void KES_Impl::Channel_SetPitch(HCHANNEL, float) {}
void KES_Impl::Channel_Pause(HCHANNEL) {}
void KES_Impl::Channel_Resume(HCHANNEL) {}
void KES_Impl::Channel_Stop(HCHANNEL) {}
void KES_Impl::Channel_PauseAll() {}
void KES_Impl::Channel_ResumeAll() {}
void KES_Impl::Channel_StopAll() {}
bool KES_Impl::Channel_IsPlaying(HCHANNEL) { return false; }
float KES_Impl::Channel_GetLength(HCHANNEL) { return -1; }
float KES_Impl::Channel_GetPos(HCHANNEL) { return -1; }
void KES_Impl::Channel_SetPos(HCHANNEL, float) {}
void KES_Impl::Channel_SlideTo(HCHANNEL, float, int, int, float) {}
bool KES_Impl::Channel_IsSliding(HCHANNEL) { return false; }
