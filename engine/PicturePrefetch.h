// Pictures decoded ahead on a worker thread, so that the frame that makes
// their textures (a level's first frame, say) does not decode them too.
//
// Add hands over a file's bytes, already read; a worker thread decodes them
// in the order they came. Take answers whether a file was handed over and,
// if so, gives its decoded picture: one that is done at once, one under
// decoding when it is done, one still waiting in the queue decoded on the
// calling thread. Either way the entry goes: a picture is taken once. What
// was decoded is kept within a budget of texels; a file beyond it is not
// taken in (it is decoded when it is loaded, as without the prefetch).
#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/ImageDecode.h"

namespace kes {

class PicturePrefetch {
 public:
  // Bytes of decoded texels kept at most (the held files count with the
  // size their headers claim, or a guess when they name none).
  static constexpr size_t kDefaultBudget = size_t(48) << 20;

  explicit PicturePrefetch(size_t budget = kDefaultBudget) : m_budget(budget) {}
  // Waits for the picture under decoding; the rest are dropped.
  ~PicturePrefetch();
  PicturePrefetch(const PicturePrefetch&) = delete;
  PicturePrefetch& operator=(const PicturePrefetch&) = delete;

  // Queues the file's bytes for decoding under its name. False when the
  // name is already held or the budget is spent.
  bool Add(const std::string& name, std::vector<uint8_t> bytes);
  // True when the name was held: *decoded tells whether it decoded, with
  // the picture in *image or the reason in *error.
  bool Take(const std::string& name, kesimg::Image* image, bool* decoded, std::string* error);
  // Drops every held picture (one under decoding is dropped when done).
  void Clear();
  bool Holds(const std::string& name) const;
  size_t HeldCount() const;

 private:
  struct Entry {
    std::vector<uint8_t> bytes;
    kesimg::Image image;
    std::string error;
    size_t cost = 0;
    bool busy = false;  // a thread decodes it now
    bool done = false;
    bool decoded = false;
  };
  void Work();
  static void Decode(Entry& entry);

  const size_t m_budget;
  size_t m_spent = 0;
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::map<std::string, std::shared_ptr<Entry>> m_entries;
  std::deque<std::string> m_queue;
  std::thread m_worker;
  bool m_stop = false;
};

}  // namespace kes
