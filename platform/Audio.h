// The audio layer: output devices, sounds over sample sources, the mixer,
// the window-focus mute and a trace of everything that is open.
//
// A device plays stereo at its own rate. It is either a real output on
// SDL's audio thread or a manual output whose mixer the caller pulls (tests,
// benchmarks, and runs whose audio time must follow a fixed frame time).
// Both mix through the same code. All state is guarded by one lock of the
// layer; every call here may be made from any thread.
//
// Devices and sounds are shared objects: a sound keeps its device open, and
// the last reference to a sound releases it (stopping it first).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioSource.h"

namespace plat {

class AudioDevice;
class AudioSound;
using AudioDevicePtr = std::shared_ptr<AudioDevice>;
using AudioSoundPtr = std::shared_ptr<AudioSound>;

// Opens the default output through SDL (starting SDL's audio subsystem
// with the first open). `parameters` is "" or "global=false"; with
// "global=false" the device is silent while the game window has no focus.
// Null when no output can be opened: the caller then runs without sound.
// Several devices may be open at once; they share one SDL output, which
// closes with the last of them. Open and release devices from one thread.
AudioDevicePtr OpenAudioDevice(const std::string& parameters = "");

// A device without SDL whose mixer runs only in PullAudio. `rate` is its
// output rate in frames per second.
AudioDevicePtr OpenManualAudioDevice(int rate = 44100, const std::string& parameters = "");

// Tells the layer whether the game window has the input focus (true at
// start). Devices opened with "global=false" are muted without it; their
// sounds keep advancing.
void SetAudioWindowFocus(bool focused);

// Stops SDL's output for good: the audio thread has ended when this
// returns, and no device is mixed through SDL any more (they stay open and
// silent; releasing them later is harmless). Runs by itself at exit(), before
// anything the audio thread reads is destroyed, and where the process must
// end in the middle of a frame. Call it from the thread that opens devices.
void StopAudioOutput();

class AudioDevice : public std::enable_shared_from_this<AudioDevice> {
 public:
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  int Rate() const { return m_rate; }
  // The SDL driver's name, or "manual".
  const std::string& Driver() const { return m_driver; }
  bool IsManual() const { return m_manual; }
  // True while the device outputs silence because the window lacks focus.
  bool IsMuted() const;

  // A sound over `source` (taken over). Buffered: decoded whole now (a
  // decoding error keeps what came before it). Streamed: decoded while it
  // plays. Null without a source.
  AudioSoundPtr OpenSound(std::unique_ptr<AudioSource> source, bool streamed);

  // Manual devices only: mixes `frames` frames of interleaved stereo into
  // `out`. Answers false (writing nothing) on a device with an SDL thread.
  bool PullAudio(float* out, int frames);

 private:
  friend class AudioSound;
  friend struct AudioLayer;
  friend AudioDevicePtr OpenAudioDevice(const std::string&);
  friend AudioDevicePtr OpenManualAudioDevice(int, const std::string&);
  AudioDevice(int rate, std::string driver, bool followsFocus, bool manual);
  void MixLocked(float* out, int frames);

  int m_rate;
  std::string m_driver;
  bool m_followsFocus;
  bool m_manual;
  std::vector<AudioSound*> m_sounds;  // live sounds, guarded by the lock
  std::vector<float> m_mix;           // mixing scratch of the mixer
};

class AudioSound {
 public:
  ~AudioSound();  // stops the sound and takes it off its device
  AudioSound(const AudioSound&) = delete;
  AudioSound& operator=(const AudioSound&) = delete;

  // Starts or resumes; does nothing while playing. A sound that reached its
  // end starts again from its first frame.
  void Play();
  // Halts without rewinding: the next Play resumes where it stopped.
  void Stop();
  bool IsPlaying() const;
  // Repeat loops the sound without a gap at the seam.
  void SetRepeat(bool repeat);
  bool GetRepeat() const;
  // A linear gain; GetVolume returns exactly the value set.
  void SetVolume(float volume);
  float GetVolume() const;
  // The frame of the source that plays now, counted in source frames
  // (before resampling) from the start of the current pass.
  int64_t GetPosition() const;

  int Channels() const { return m_channels; }
  int SampleRate() const { return m_rate; }
  int64_t Length() const { return m_length; }
  bool IsStreamed() const { return m_streamed; }

 private:
  friend class AudioDevice;
  friend struct AudioLayer;
  struct Voice;
  AudioSound(AudioDevicePtr device, std::unique_ptr<Voice> voice, bool streamed, int channels,
             int rate, int64_t length);

  AudioDevicePtr m_device;
  std::unique_ptr<Voice> m_voice;
  bool m_streamed;
  int m_channels;
  int m_rate;
  int64_t m_length;
};

// ---- Trace ----

struct AudioTraceSound {
  std::string file;     // the source name as it was given
  bool streamed = false;
  bool playing = false;
  float volume = 0.0f;  // exactly as set
  bool repeat = false;
  int64_t position = 0;  // as GetPosition
  int starts = 0;        // plays that started from the first frame
  int loops = 0;         // repeat passes completed
};

struct AudioTraceDevice {
  std::string driver;
  bool muted = false;
  std::vector<AudioTraceSound> sounds;  // in the order they were opened
};

// Every open device with its live sounds, in the order they were opened.
std::vector<AudioTraceDevice> GetAudioTrace();
// The same as text, one line per device and per sound.
std::string FormatAudioTrace();

}  // namespace plat
