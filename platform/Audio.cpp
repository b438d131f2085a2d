#include "platform/Audio.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/LibraryDiagnostics.h"

namespace plat {

// The layer's shared state: the one lock, the open devices and the focus.
struct AudioLayer {
  static std::mutex& Lock() {
    static std::mutex lock;
    return lock;
  }
  // Guarded by Lock().
  static std::vector<AudioDevice*>& Devices() {
    static std::vector<AudioDevice*> devices;
    return devices;
  }
  static bool& Focused() {
    static bool focused = true;
    return focused;
  }
  static AudioTraceSound TraceOf(const AudioSound& sound);
  static std::vector<AudioTraceDevice> Trace();
  static void Mix(AudioDevice& device, float* out, int frames) { device.MixLocked(out, frames); }
};

namespace {

// Frames held by a voice's decode window, and frames mixed per pass of the
// device mixer.
constexpr int kWindowFrames = 2048;
constexpr int kMixBlock = 1024;

// Mixes frames from `window` (interleaved, `ch` channels, `frames` valid)
// into the stereo `mix`, reading at the fractional frame `t` and moving it
// by `step` per output frame. Each output frame interpolates between the
// frames at floor(t) and floor(t) + 1, so mixing stops where that second
// frame is missing. Answers the output frames written.
int MixWindow(const float* window, int ch, int frames, double& t, double step, float gain,
              float* mix, int maxOut) {
  int n = 0;
  if (step == 1.0 && t == double(int64_t(t))) {
    // Same rate, on a frame: a plain scaled copy.
    const int64_t i = int64_t(t);
    const int count = int(std::min<int64_t>(maxOut, frames - 1 - i));
    if (count <= 0) return 0;
    const float* src = window + i * ch;
    if (ch == 1) {
      for (int k = 0; k < count; ++k) {
        const float s = src[k] * gain;
        mix[2 * k] += s;
        mix[2 * k + 1] += s;
      }
    } else {
      for (int k = 0; k < 2 * count; ++k) mix[k] += src[k] * gain;
    }
    t += count;
    return count;
  }
  while (n < maxOut) {
    const int64_t i = int64_t(t);
    if (i + 1 >= frames) break;
    const float f = float(t - double(i));
    if (ch == 1) {
      const float a = window[i], b = window[i + 1];
      const float s = (a + (b - a) * f) * gain;
      mix[2 * n] += s;
      mix[2 * n + 1] += s;
    } else {
      const float* p = window + 2 * i;
      mix[2 * n] += (p[0] + (p[2] - p[0]) * f) * gain;
      mix[2 * n + 1] += (p[1] + (p[3] - p[1]) * f) * gain;
    }
    t += step;
    ++n;
  }
  return n;
}

bool FollowsFocus(const std::string& parameters) {
  // Comma-separated key=value pairs; only "global" means anything.
  size_t at = 0;
  while (at <= parameters.size()) {
    size_t end = parameters.find(',', at);
    if (end == std::string::npos) end = parameters.size();
    if (parameters.compare(at, end - at, "global=false") == 0) return true;
    at = end + 1;
  }
  return false;
}

}  // namespace

// ---- Voices: the playing state of a sound ----

// A voice reads its frames through a window of decoded frames. Frames are
// numbered by a running counter that keeps counting across repeat passes;
// `seams` remembers where fetched passes begin, so positions and completed
// loops follow what is heard rather than what was decoded ahead.
struct AudioSound::Voice {
  std::string name;
  int channels = 1;
  int rate = 1;
  bool streamed = false;
  std::unique_ptr<AudioSource> source;  // streamed sounds
  std::vector<float> data;              // buffered sounds: every frame
  int64_t dataFrames = 0;
  int64_t dataNext = 0;  // next buffered frame to fetch

  bool playing = false;
  bool repeat = false;
  bool fresh = true;  // the next Play starts from the first frame
  float volume = 1.0f;
  int starts = 0;
  int loops = 0;

  std::vector<float> window;
  int windowFrames = 0;
  double t = 0.0;            // play cursor, in frames from window[0]
  int64_t windowBase = 0;    // counter of window[0]
  bool sourceDone = false;   // no frame will be fetched any more
  bool padded = false;       // a silent frame follows the last one
  std::vector<int64_t> seams;
  int64_t passStart = 0;     // counter of the first frame of this pass
  int64_t passFetched = 0;   // frames fetched since the last rewind
  int64_t endCounter = 0;    // counter of the silent frame after the last

  int64_t Current() const { return windowBase + int64_t(t); }

  void Restart() {
    if (streamed) sourceDone = !source->Rewind();
    else sourceDone = false;
    dataNext = 0;
    windowFrames = 0;
    t = 0.0;
    windowBase = 0;
    padded = false;
    seams.clear();
    passStart = 0;
    passFetched = 0;
    fresh = false;
    ++starts;
  }

  long ReadSource(float* out, long frames) {
    if (streamed) return source->Read(out, frames);
    const long n = long(std::min<int64_t>(frames, dataFrames - dataNext));
    if (n <= 0) return 0;
    std::memcpy(out, data.data() + dataNext * channels, size_t(n) * size_t(channels) * sizeof(float));
    dataNext += n;
    return n;
  }

  // Fetches up to `want` frames, going round to the first frame when
  // repeating. Fewer frames only when the source is done: at its end
  // without repeat, after a decoding error, or when a pass yields nothing.
  long Fetch(float* out, long want) {
    long got = 0;
    while (got < want) {
      const long n = ReadSource(out + got * channels, want - got);
      if (n > 0) {
        got += n;
        passFetched += n;
        continue;
      }
      if (n < 0 || !repeat || passFetched == 0) {
        sourceDone = true;
        break;
      }
      if (streamed && !source->Rewind()) {
        sourceDone = true;
        break;
      }
      dataNext = 0;
      seams.push_back(windowBase + windowFrames + got);
      passFetched = 0;
    }
    return got;
  }

  // Drops the frames before the cursor and fetches more. After the last
  // frame comes one silent frame, which the last interpolation leans on.
  void Refill() {
    const int drop = int(std::min<int64_t>(int64_t(t), windowFrames));
    if (drop > 0) {
      std::memmove(window.data(), window.data() + drop * channels,
                   size_t(windowFrames - drop) * size_t(channels) * sizeof(float));
      windowFrames -= drop;
      windowBase += drop;
      t -= drop;
    }
    if (!sourceDone) windowFrames += int(Fetch(window.data() + windowFrames * channels,
                                               kWindowFrames - windowFrames));
    if (sourceDone && !padded) AppendSilence();
  }

  void AppendSilence() {
    std::fill_n(window.data() + windowFrames * channels, channels, 0.0f);
    endCounter = windowBase + windowFrames;
    ++windowFrames;
    padded = true;
  }

  // Passes the seams the cursor has reached.
  void Sync() {
    const int64_t now = Current();
    size_t passed = 0;
    while (passed < seams.size() && seams[passed] <= now) {
      passStart = seams[passed];
      ++loops;
      ++passed;
    }
    seams.erase(seams.begin(), seams.begin() + passed);
  }

  void Mix(float* mix, int frames, double step) {
    int produced = 0;
    while (produced < frames) {
      if (int64_t(t) + 1 < windowFrames) {
        produced += MixWindow(window.data(), channels, windowFrames, t, step, volume,
                              mix + 2 * produced, frames - produced);
        continue;
      }
      if (padded) {
        // The cursor is on the silent frame: the sound has ended.
        playing = false;
        fresh = true;
        break;
      }
      Refill();
    }
    Sync();
  }

  // Repeat switched off after the next pass was already fetched: the
  // fetched frames of later passes are forgotten, so the sound ends where
  // the current pass does.
  void CutAtNextSeam() {
    if (seams.empty()) return;
    windowFrames = int(seams.front() - windowBase);
    seams.clear();
    sourceDone = true;
    AppendSilence();
  }

  int64_t Position() const {
    if (starts == 0) return 0;
    // After the end the cursor may have run past the silent frame.
    const int64_t now = padded ? std::min(Current(), endCounter) : Current();
    return now - passStart;
  }
};

// ---- Devices ----

AudioDevice::AudioDevice(int rate, std::string driver, bool followsFocus, bool manual)
    : m_rate(rate), m_driver(std::move(driver)), m_followsFocus(followsFocus), m_manual(manual) {}

// The one SDL output that every non-manual device plays through.
struct SdlOutput {
  SDL_AudioDeviceID id = 0;
  int rate = 0;
  int users = 0;                       // open devices on it
  std::vector<float> scratch;          // one device's mix when several play
  bool stopped = false;                // StopAudioOutput ran (guarded by the layer's lock)

  static SdlOutput& Get() {
    static SdlOutput output;
    return output;
  }

  static void Callback(void*, uint8_t* stream, int bytes) {
    float* out = reinterpret_cast<float*>(stream);
    const int frames = bytes / int(2 * sizeof(float));
    std::lock_guard<std::mutex> hold(AudioLayer::Lock());
    std::fill_n(out, frames * 2, 0.0f);
    SdlOutput& self = Get();
    if (self.stopped) return;
    self.scratch.resize(size_t(frames) * 2);
    for (AudioDevice* device : AudioLayer::Devices()) {
      if (device->IsManual()) continue;
      AudioLayer::Mix(*device, self.scratch.data(), frames);
      for (int k = 0; k < frames * 2; ++k) out[k] = std::clamp(out[k] + self.scratch[size_t(k)], -1.0f, 1.0f);
    }
  }

  // Starts SDL's audio and opens the default output for the first user.
  bool Acquire() {
    if (stopped) return false;
    if (users > 0) {
      ++users;
      return true;
    }
    // Where there is no sound card, the ALSA library that SDL asks prints
    // its own diagnostics on standard error: they stay off the terminal.
    bool started = false;
    SDL_AudioSpec want{}, have{};
    RunKeepingLinesOff("ALSA lib", [&] {
      started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
      if (!started) return;
      want.freq = 44100;
      want.format = AUDIO_F32SYS;
      want.channels = 2;
      want.samples = 1024;
      want.callback = &SdlOutput::Callback;
      // SDL converts our float stereo to whatever the output takes; only
      // the rate is the output's own.
      id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    });
    if (!started) return false;
    if (id == 0 || have.freq <= 0) {
      if (id != 0) SDL_CloseAudioDevice(id);
      id = 0;
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    rate = have.freq;
    users = 1;
    StopAtExit();
    SDL_PauseAudioDevice(id, 0);
    return true;
  }

  // exit() (Xlib's answer to a lost display, for one, or any library's)
  // destroys static objects while the audio thread may be mixing: the
  // thread is stopped first. Handlers registered with atexit run before
  // the destructors of everything constructed before them, so the objects
  // the callback reads are made first.
  static void StopAtExit() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    AudioLayer::Lock();
    AudioLayer::Devices();
    Get();
    std::atexit(&StopAudioOutput);
  }

  void Stop() {
    {
      std::lock_guard<std::mutex> hold(AudioLayer::Lock());
      stopped = true;
    }
    if (id == 0) return;
    // Waits for a running callback, which now mixes nothing. The devices
    // still open count on as users.
    SDL_CloseAudioDevice(id);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    id = 0;
  }

  void Release() {
    if (users <= 0 || --users > 0 || id == 0) return;
    // Waits for a running callback; our lock is not held here, so the
    // callback can finish.
    SDL_CloseAudioDevice(id);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    id = 0;
  }
};

AudioDevice::~AudioDevice() {
  {
    std::lock_guard<std::mutex> hold(AudioLayer::Lock());
    auto& all = AudioLayer::Devices();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
  }
  if (!m_manual) SdlOutput::Get().Release();
}

void StopAudioOutput() { SdlOutput::Get().Stop(); }

AudioDevicePtr OpenAudioDevice(const std::string& parameters) {
  SdlOutput& output = SdlOutput::Get();
  if (!output.Acquire()) return nullptr;
  const char* driver = SDL_GetCurrentAudioDriver();
  AudioDevicePtr device(new AudioDevice(output.rate, driver ? driver : "", FollowsFocus(parameters), false));
  std::lock_guard<std::mutex> hold(AudioLayer::Lock());
  AudioLayer::Devices().push_back(device.get());
  return device;
}

AudioDevicePtr OpenManualAudioDevice(int rate, const std::string& parameters) {
  if (rate <= 0) return nullptr;
  AudioDevicePtr device(new AudioDevice(rate, "manual", FollowsFocus(parameters), true));
  std::lock_guard<std::mutex> hold(AudioLayer::Lock());
  AudioLayer::Devices().push_back(device.get());
  return device;
}

void SetAudioWindowFocus(bool focused) {
  std::lock_guard<std::mutex> hold(AudioLayer::Lock());
  AudioLayer::Focused() = focused;
}

bool AudioDevice::IsMuted() const {
  std::lock_guard<std::mutex> hold(AudioLayer::Lock());
  return m_followsFocus && !AudioLayer::Focused();
}

bool AudioDevice::PullAudio(float* out, int frames) {
  if (!m_manual) return false;
  std::lock_guard<std::mutex> hold(AudioLayer::Lock());
  MixLocked(out, frames);
  return true;
}

void AudioDevice::MixLocked(float* out, int frames) {
  const bool muted = m_followsFocus && !AudioLayer::Focused();
  m_mix.resize(size_t(kMixBlock) * 2);
  for (int done = 0; done < frames;) {
    const int block = std::min(kMixBlock, frames - done);
    std::fill_n(m_mix.data(), block * 2, 0.0f);
    for (AudioSound* sound : m_sounds) {
      AudioSound::Voice& v = *sound->m_voice;
      if (v.playing) v.Mix(m_mix.data(), block, double(v.rate) / double(m_rate));
    }
    float* dst = out + 2 * done;
    if (muted) {
      std::fill_n(dst, block * 2, 0.0f);
    } else {
      for (int k = 0; k < block * 2; ++k) dst[k] = std::clamp(m_mix[k], -1.0f, 1.0f);
    }
    done += block;
  }
}

AudioSoundPtr AudioDevice::OpenSound(std::unique_ptr<AudioSource> source, bool streamed) {
  if (!source) return nullptr;
  auto voice = std::make_unique<AudioSound::Voice>();
  voice->name = source->Name();
  voice->channels = source->Channels();
  voice->rate = source->SampleRate();
  voice->streamed = streamed;
  voice->window.assign(size_t(kWindowFrames + 1) * size_t(voice->channels), 0.0f);
  int64_t length = source->Length();
  if (streamed) {
    voice->source = std::move(source);
  } else {
    const long chunk = 4096;
    std::vector<float>& data = voice->data;
    for (;;) {
      const size_t have = data.size();
      data.resize(have + size_t(chunk) * size_t(voice->channels));
      const long n = source->Read(data.data() + have, chunk);
      data.resize(have + size_t(std::max(n, 0L)) * size_t(voice->channels));
      if (n <= 0) break;
    }
    data.shrink_to_fit();
    voice->dataFrames = int64_t(data.size()) / voice->channels;
    length = voice->dataFrames;
  }
  const int channels = voice->channels, rate = voice->rate;
  AudioSoundPtr sound(
      new AudioSound(shared_from_this(), std::move(voice), streamed, channels, rate, length));
  std::lock_guard<std::mutex> hold(AudioLayer::Lock());
  m_sounds.push_back(sound.get());
  return sound;
}

// ---- Sounds ----

AudioSound::AudioSound(AudioDevicePtr device, std::unique_ptr<Voice> voice, bool streamed,
                       int channels, int rate, int64_t length)
    : m_device(std::move(device)),
      m_voice(std::move(voice)),
      m_streamed(streamed),
      m_channels(channels),
      m_rate(rate),
      m_length(length) {}

AudioSound::~AudioSound() {
  // Off the device first: after this the mixer never sees the voice.
  std::lock_guard<std::mutex> hold(AudioLayer::Lock());
  auto& list = m_device->m_sounds;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void AudioSound::Play() {
  std::lock_guard<std::mutex> hold(AudioLayer::Lock());
  if (m_voice->playing) return;
  if (m_voice->fresh) m_voice->Restart();
  m_voice->playing = true;
}

void AudioSound::Stop() {
  std::lock_guard<std::mutex> hold(AudioLayer::Lock());
  m_voice->playing = false;
}

bool AudioSound::IsPlaying() const {
  std::lock_guard<std::mutex> hold(AudioLayer::Lock());
  return m_voice->playing;
}

void AudioSound::SetRepeat(bool repeat) {
  std::lock_guard<std::mutex> hold(AudioLayer::Lock());
  m_voice->repeat = repeat;
  if (!repeat) m_voice->CutAtNextSeam();
}

bool AudioSound::GetRepeat() const {
  std::lock_guard<std::mutex> hold(AudioLayer::Lock());
  return m_voice->repeat;
}

void AudioSound::SetVolume(float volume) {
  std::lock_guard<std::mutex> hold(AudioLayer::Lock());
  m_voice->volume = volume;
}

float AudioSound::GetVolume() const {
  std::lock_guard<std::mutex> hold(AudioLayer::Lock());
  return m_voice->volume;
}

int64_t AudioSound::GetPosition() const {
  std::lock_guard<std::mutex> hold(AudioLayer::Lock());
  return m_voice->Position();
}

// ---- Trace ----

AudioTraceSound AudioLayer::TraceOf(const AudioSound& sound) {
  const AudioSound::Voice& v = *sound.m_voice;
  AudioTraceSound s;
  s.file = v.name;
  s.streamed = v.streamed;
  s.playing = v.playing;
  s.volume = v.volume;
  s.repeat = v.repeat;
  s.position = v.Position();
  s.starts = v.starts;
  s.loops = v.loops;
  return s;
}

std::vector<AudioTraceDevice> GetAudioTrace() { return AudioLayer::Trace(); }

std::vector<AudioTraceDevice> AudioLayer::Trace() {
  std::lock_guard<std::mutex> hold(AudioLayer::Lock());
  std::vector<AudioTraceDevice> out;
  for (const AudioDevice* device : AudioLayer::Devices()) {
    AudioTraceDevice d;
    d.driver = device->m_driver;
    d.muted = device->m_followsFocus && !AudioLayer::Focused();
    for (const AudioSound* sound : device->m_sounds) d.sounds.push_back(AudioLayer::TraceOf(*sound));
    out.push_back(std::move(d));
  }
  return out;
}

std::string FormatAudioTrace() {
  std::string text;
  for (const AudioTraceDevice& d : GetAudioTrace()) {
    text += "device driver=" + d.driver + " muted=" + (d.muted ? "1" : "0") + "\n";
    for (const AudioTraceSound& s : d.sounds) {
      // Shortest text that reads back as the same float, in any locale.
      char volume[32];
      const auto r = std::to_chars(volume, volume + sizeof volume, s.volume);
      text += "  sound \"" + s.file + "\" " + (s.streamed ? "streamed" : "buffered") +
              " playing=" + (s.playing ? "1" : "0") + " volume=" + std::string(volume, r.ptr) +
              " repeat=" + (s.repeat ? "1" : "0") + " position=" + std::to_string(s.position) +
              " starts=" + std::to_string(s.starts) + " loops=" + std::to_string(s.loops) + "\n";
    }
  }
  return text;
}

}  // namespace plat
