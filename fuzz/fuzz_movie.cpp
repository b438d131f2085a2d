// Decodes a movie from arbitrary bytes without any graphics device: the
// header scan, the first frames with their packing, late-frame dropping,
// and the colour conversion of every packed word. Every queued frame holds
// exactly one word per picture pixel or none, and indices ascend.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/MovieDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using OrvexFramework::CMovieDecoder;
  CMovieDecoder decoder;
  decoder.SetQueueLimit(2);
  if (decoder.OpenMemory(std::string(reinterpret_cast<const char*>(data), size)) != CMovieDecoder::OpenResult::Opened)
    return 0;
  const size_t pixels = size_t(decoder.GetPictureWidth()) * size_t(decoder.GetPictureHeight());
  if (pixels == 0 || decoder.GetFpsNumerator() == 0 || decoder.GetFpsDenominator() == 0) std::abort();
  int64_t lastIndex = -1;
  uint32_t sum = 0;
  for (int step = 0; step < 6; ++step) {
    if (step == 3) decoder.DropBefore(decoder.GetDecodedCount());  // a jump of the clock
    const OrvexFramework::CMovieFrame* frame = decoder.Front();
    if (!frame) {
      decoder.DecodeAhead(step == 4 ? decoder.GetDecodedCount() + 3 : 0);
      continue;
    }
    if (!frame->pixels.empty() && frame->pixels.size() != pixels) std::abort();
    if (int64_t(frame->index) <= lastIndex) std::abort();
    lastIndex = frame->index;
    for (uint32_t word : frame->pixels) sum += OrvexFramework::YCbCrToARGB(word);
    decoder.PopFront();
    decoder.DecodeAhead();
  }
  volatile uint32_t sink = sum;
  (void)sink;
  return 0;
}
