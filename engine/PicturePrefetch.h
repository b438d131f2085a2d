// Pictures decoded ahead on a worker thread, so that the frame that makes
// their textures (a level's first frame, say) does not decode them too.
//
// Add hands over a file's bytes, already read; AddFile hands over a reader
// that the worker calls to read the file itself, so that the caller's
// thread does no file work. A worker thread reads and decodes them in the
// order they came. Take answers whether a file is held and, if so, gives
// its decoded picture: one that is done at once, one under reading or
// decoding when it is done, one still waiting in the queue decoded on the
// calling thread (bytes), or not taken at all (a file still to read: the
// caller loads it as without the prefetch). Either way the entry goes: a
// picture is taken once. What was decoded is kept within a budget of
// texels; a file beyond it is not taken in, and a file the reader cannot
// read is dropped quietly (it is read and decoded when it is loaded, as
// without the prefetch, and its load reports what is wrong with it).
#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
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
  // Reads the file's bytes; false when it cannot. Called on the worker.
  using Reader = std::function<bool(std::vector<uint8_t>* bytes)>;
  // Queues a file that the worker reads with `read` and then decodes. The
  // budget is checked once it is read. False when the name is already
  // held or the budget is spent.
  bool AddFile(const std::string& name, Reader read);
  // True when the name was held: *decoded tells whether it decoded, with
  // the picture in *image or the reason in *error.
  bool Take(const std::string& name, kesimg::Image* image, bool* decoded, std::string* error);
  // Hands over the earliest asked picture that is decoded and not asked
  // for by a Take: its name, picture and the cost it holds of the budget,
  // which stays spent until Release gives it back (the picture lives on
  // elsewhere, a texture made ahead say). False when none is ready.
  bool TakeReady(std::string* name, kesimg::Image* image, size_t* cost);
  void Release(size_t cost);
  // Drops every held picture (one under decoding is dropped when done).
  void Clear();
  bool Holds(const std::string& name) const;
  size_t HeldCount() const;
  // Waits until the worker has read and decoded everything queued.
  void WaitIdle();

 private:
  struct Entry {
    std::vector<uint8_t> bytes;
    Reader read;  // set while the file is still to read
    kesimg::Image image;
    std::string error;
    size_t cost = 0;
    bool busy = false;  // a thread reads or decodes it now
    bool done = false;
    bool decoded = false;
    bool dropped = false;  // unreadable, beyond the budget, or cleared
    bool taken = false;    // a Take waits for it
    uint64_t order = 0;    // when it was asked for
  };
  bool Queue(const std::string& name, std::shared_ptr<Entry> entry);
  // Reads a file entry on the worker (the lock is held on entry and on
  // return); false when the entry was dropped.
  bool ReadEntry(std::unique_lock<std::mutex>& lock, const std::string& name, Entry& entry);
  void Work();
  static void Decode(Entry& entry);

  const size_t m_budget;
  size_t m_spent = 0;
  uint64_t m_asked = 0;
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::map<std::string, std::shared_ptr<Entry>> m_entries;
  std::deque<std::string> m_queue;
  bool m_working = false;  // the worker holds an entry
  std::thread m_worker;
  bool m_stop = false;
};

}  // namespace kes
