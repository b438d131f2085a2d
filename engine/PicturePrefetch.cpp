/*
 * Decodes named pictures ahead of use on one worker thread, which starts with the first entry
 * queued. A map from name to shared Entry and a first-in-first-out queue of names share one mutex.
 * Add and AddFile build an entry, and Queue charges its cost against the budget. Work takes names
 * in order, reads file entries through ReadEntry and decodes with the lock released, then marks
 * each entry done and wakes waiters on m_changed. Take, TakeReady and Clear remove entries from
 * the map, while the worker's own reference keeps the entry it works on alive.
 */
#include "engine/PicturePrefetch.h"

#include <stb_image.h>

#include <algorithm>
#include <climits>
#include <utility>

namespace kes {

namespace {

// The texel bytes a file will take once decoded, from its header; four
// times its own size when the header names none (a DDS file, say).
size_t DecodedCost(const std::vector<uint8_t>& bytes) {
  // Only the header is read; a 256x128 picture costs 256*128*4 = 131072 bytes whatever its channel
  // count, since decoding yields four bytes per texel.
  int w = 0, h = 0, channels = 0;
  // The size check comes first because stb_image takes the length as an int.
  if (bytes.size() <= size_t(INT_MAX) && stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels) &&
      w > 0 && h > 0 && w <= kesimg::kMaxImageSide && h <= kesimg::kMaxImageSide)
    return size_t(w) * size_t(h) * 4;
  // A header that fails or names an oversized side falls back to the guess, so a 1000-byte file
  // costs 4000.
  return bytes.size() * 4;
}

}  // namespace

// Stopping and emptying the queue under the lock makes the worker return at its next wait, after
// finishing the entry it holds; a file still being read is dropped by ReadEntry's stop check.
PicturePrefetch::~PicturePrefetch() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
    m_queue.clear();
  }
  m_changed.notify_all();
  if (m_worker.joinable()) m_worker.join();
}

bool PicturePrefetch::Add(const std::string& name, std::vector<uint8_t> bytes) {
  // The cost is taken before the bytes move into the entry.
  const size_t cost = DecodedCost(bytes);
  auto entry = std::make_shared<Entry>();
  entry->bytes = std::move(bytes);
  entry->cost = cost;
  return Queue(name, std::move(entry));
}

bool PicturePrefetch::AddFile(const std::string& name, Reader read) {
  // A file entry enters with cost 0, so in Queue only a held name or a stopped prefetch refuses
  // it; its cost is charged once read, in ReadEntry.
  if (!read) return false;
  auto entry = std::make_shared<Entry>();
  entry->read = std::move(read);
  return Queue(name, std::move(entry));
}

bool PicturePrefetch::Queue(const std::string& name, std::shared_ptr<Entry> entry) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // With the 48 MiB budget (50331648) and 40 MiB spent, a 3000x1000 picture (12000000 bytes)
    // makes 53943040 and is refused.
    if (m_stop || m_entries.count(name) || m_spent + entry->cost > m_budget) return false;
    m_spent += entry->cost;
    // The arrival count orders TakeReady's choice.
    entry->order = m_asked++;
    m_entries.emplace(name, std::move(entry));
    m_queue.push_back(name);
    // The worker is started only once something is queued.
    if (!m_worker.joinable()) m_worker = std::thread(&PicturePrefetch::Work, this);
  }
  m_changed.notify_all();
  return true;
}

bool PicturePrefetch::ReadEntry(std::unique_lock<std::mutex>& lock, const std::string& name, Entry& entry) {
  // Moving the reader out and unlocking keeps the file work from holding up Add, Take and the
  // rest.
  const Reader read = std::move(entry.read);
  entry.read = nullptr;
  lock.unlock();
  std::vector<uint8_t> bytes;
  const bool ok = read(&bytes);
  const size_t cost = ok ? DecodedCost(bytes) : 0;
  lock.lock();
  // Taken or cleared while it was read: it is still held when it is the
  // map's entry under its name.
  auto found = m_entries.find(name);
  const bool held = found != m_entries.end() && found->second.get() == &entry;
  // Dropped when the read failed, when stopping, when removed with no Take waiting, or when the
  // real cost no longer fits; a waiting Take gets the bytes uncharged, since its cost, 0 for a
  // file, was already returned.
  if (!ok || m_stop || (!held && !entry.taken) || (held && m_spent + cost > m_budget)) {
    if (held) m_entries.erase(found);
    entry.dropped = true;
    return false;
  }
  entry.bytes = std::move(bytes);
  if (held) {
    entry.cost = cost;
    m_spent += cost;
  }
  return true;
}

void PicturePrefetch::Decode(Entry& entry) {
  entry.decoded = kesimg::DecodeImage(entry.bytes.data(), entry.bytes.size(), &entry.image, &entry.error);
  entry.bytes.clear();
  entry.bytes.shrink_to_fit();
}

void PicturePrefetch::Work() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_changed.wait(lock, [this] { return m_stop || !m_queue.empty(); });
    if (m_stop) return;
    const std::string name = m_queue.front();
    m_queue.pop_front();
    auto found = m_entries.find(name);
    if (found == m_entries.end()) continue;
    std::shared_ptr<Entry> entry = found->second;
    entry->busy = true;
    m_working = true;
    // Byte entries skip reading; a dropped file entry is not decoded but is still marked done
    // below.
    if (!entry->read || ReadEntry(lock, name, *entry)) {
      lock.unlock();
      Decode(*entry);
      lock.lock();
    }
    entry->busy = false;
    // Done is set even for a dropped entry so that a Take waiting on it wakes.
    entry->done = true;
    m_working = false;
    m_changed.notify_all();
  }
}

bool PicturePrefetch::Take(const std::string& name, kesimg::Image* image, bool* decoded, std::string* error) {
  std::unique_lock<std::mutex> lock(m_mutex);
  auto found = m_entries.find(name);
  if (found == m_entries.end()) return false;
  std::shared_ptr<Entry> entry = found->second;
  m_entries.erase(found);
  // The cost comes back at once; a file not yet read carries 0 here, and ReadEntry then finds it
  // no longer held and charges nothing.
  m_spent -= entry->cost;
  if (!entry->done && !entry->busy) {
    // Still queued: decoded here rather than waiting for those before it;
    // a file still to read is left to the caller's own load.
    for (auto it = m_queue.begin(); it != m_queue.end(); ++it)
      if (*it == name) {
        m_queue.erase(it);
        break;
      }
    // The entry is already gone from the map, so the caller's own load follows.
    if (entry->read) return false;
    lock.unlock();
    Decode(*entry);
  } else {
    entry->taken = true;
    // Busy or done means the worker has it; taken keeps ReadEntry from dropping it once read.
    m_changed.wait(lock, [&entry] { return entry->done; });
    if (entry->dropped) return false;
  }
  *decoded = entry->decoded;
  *image = std::move(entry->image);
  *error = std::move(entry->error);
  return true;
}

bool PicturePrefetch::TakeReady(std::string* name, kesimg::Image* image, size_t* cost) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto ready = m_entries.end();
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
    const Entry& entry = *it->second;
    // The lowest order wins: with ready entries asked as 3, 1 and 5, the one asked as 1 is handed
    // over.
    if (entry.done && entry.decoded && !entry.dropped && !entry.taken &&
        (ready == m_entries.end() || entry.order < ready->second->order))
      ready = it;
  }
  if (ready == m_entries.end()) return false;
  *name = ready->first;
  *image = std::move(ready->second->image);
  *cost = ready->second->cost;
  // The cost stays in m_spent until the caller passes it to Release.
  m_entries.erase(ready);
  return true;
}

void PicturePrefetch::Release(size_t cost) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Clamped so that a cost given back after Clear reset m_spent cannot wrap below zero.
  m_spent -= std::min(cost, m_spent);
}

void PicturePrefetch::Clear() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_queue.clear();
  // One under reading or decoding finishes first: its entry is still used
  // by the worker, which holds its own reference (a file under reading is
  // dropped once read).
  m_entries.clear();
  // Costs of pictures already handed out by TakeReady stop counting as well.
  m_spent = 0;
}

bool PicturePrefetch::Holds(const std::string& name) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_entries.count(name) != 0;
}

size_t PicturePrefetch::HeldCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_entries.size();
}

void PicturePrefetch::WaitIdle() {
  std::unique_lock<std::mutex> lock(m_mutex);
  // Also returns once stopping, so a wait does not outlive the destructor's signal.
  m_changed.wait(lock, [this] { return m_stop || (m_queue.empty() && !m_working); });
}

}  // namespace kes
