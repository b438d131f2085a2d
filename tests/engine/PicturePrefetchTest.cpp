// Pictures decoded ahead on the worker thread: what is taken matches what
// the decoder gives, an entry is taken once, a queued entry is decoded by
// the taker, damaged files and the budget; files the worker reads itself:
// read off the caller's thread, the same pictures, unreadable files and
// files beyond the budget dropped, one still to read left to the caller.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ImageFixtures.h"
#include "engine/ImageDecode.h"
#include "engine/PicturePrefetch.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

TEST(PicturePrefetchTest, TakenPicturesMatchTheDecoderAndAreTakenOnce) {
  kes::PicturePrefetch prefetch;
  // Many pictures, so that some are still queued when they are taken and
  // some are done: every one comes out as the decoder makes it.
  std::vector<std::string> files;
  for (int i = 0; i < 40; ++i) {
    const std::vector<uint32_t> px = fixtures::Quadrants(0xFF000000u | uint32_t(i), 0xFF00FF00u, 0xFF0000FFu,
                                                         0x88FFFFFFu, 16 + 2 * (i % 5));
    files.push_back(fixtures::Png(px, 16 + 2 * (i % 5), 16 + 2 * (i % 5)));
    ASSERT_TRUE(prefetch.Add("p" + std::to_string(i), Bytes(files.back())));
  }
  EXPECT_FALSE(prefetch.Add("p3", Bytes(files[3]))) << "a name is held once";
  for (int i = 39; i >= 0; --i) {
    kesimg::Image expected, taken;
    ASSERT_TRUE(kesimg::DecodeImage(files[size_t(i)].data(), files[size_t(i)].size(), &expected));
    bool decoded = false;
    std::string error;
    ASSERT_TRUE(prefetch.Take("p" + std::to_string(i), &taken, &decoded, &error));
    EXPECT_TRUE(decoded) << error;
    EXPECT_EQ(taken.width, expected.width);
    EXPECT_EQ(taken.height, expected.height);
    EXPECT_EQ(taken.pixels, expected.pixels);
    EXPECT_FALSE(prefetch.Take("p" + std::to_string(i), &taken, &decoded, &error)) << "taken once";
  }
  EXPECT_EQ(prefetch.HeldCount(), 0u);
}

TEST(PicturePrefetchTest, DamagedFilesAndUnknownNames) {
  kes::PicturePrefetch prefetch;
  const std::string png = fixtures::Png(fixtures::Quadrants(), 16, 16);
  ASSERT_TRUE(prefetch.Add("cut", Bytes(png.substr(0, 50))));
  ASSERT_TRUE(prefetch.Add("text", Bytes("not an image at all")));
  kesimg::Image image;
  bool decoded = true;
  std::string error;
  for (const char* name : {"cut", "text"}) {
    decoded = true;
    error.clear();
    ASSERT_TRUE(prefetch.Take(name, &image, &decoded, &error)) << name;
    EXPECT_FALSE(decoded) << name;
    EXPECT_FALSE(error.empty()) << name;
    EXPECT_TRUE(image.pixels.empty()) << name;
  }
  EXPECT_FALSE(prefetch.Take("never added", &image, &decoded, &error));
}

TEST(PicturePrefetchTest, TheBudgetRefusesWhatWouldPassItAndFreesWhatIsTaken) {
  // 16x16 is 1 KB of texels: two fit in 2 KB, a third does not.
  kes::PicturePrefetch prefetch(2048);
  const std::string png = fixtures::Png(fixtures::Quadrants(), 16, 16);
  EXPECT_TRUE(prefetch.Add("a", Bytes(png)));
  EXPECT_TRUE(prefetch.Add("b", Bytes(png)));
  EXPECT_FALSE(prefetch.Add("c", Bytes(png)));
  kesimg::Image image;
  bool decoded = false;
  std::string error;
  ASSERT_TRUE(prefetch.Take("a", &image, &decoded, &error));
  EXPECT_TRUE(prefetch.Add("c", Bytes(png))) << "a taken picture leaves the budget";
  prefetch.Clear();
  EXPECT_EQ(prefetch.HeldCount(), 0u);
  EXPECT_FALSE(prefetch.Take("b", &image, &decoded, &error));
  EXPECT_TRUE(prefetch.Add("b", Bytes(png))) << "a cleared budget takes pictures again";
}

TEST(PicturePrefetchTest, TakeReadyGivesDecodedPicturesInTheOrderAskedAndKeepsTheirCostUntilReleased) {
  // 16x16 is 1 KB of texels; the damaged file's guess is four times its
  // own size. Two pictures and the damaged file fit, a third picture not.
  kes::PicturePrefetch prefetch(2048 + 4 * 19);
  const std::string png = fixtures::Png(fixtures::Quadrants(), 16, 16);
  kesimg::Image expected;
  ASSERT_TRUE(kesimg::DecodeImage(png.data(), png.size(), &expected));
  // Asked for in an order that is not the names' order.
  ASSERT_TRUE(prefetch.Add("z", Bytes(png)));
  ASSERT_TRUE(prefetch.Add("bad", Bytes("not an image at all")));
  ASSERT_TRUE(prefetch.Add("a", Bytes(png)));
  prefetch.WaitIdle();
  std::string name;
  kesimg::Image image;
  size_t cost = 0;
  ASSERT_TRUE(prefetch.TakeReady(&name, &image, &cost));
  EXPECT_EQ(name, "z");
  EXPECT_EQ(image.pixels, expected.pixels);
  EXPECT_EQ(cost, 1024u);
  EXPECT_FALSE(prefetch.Holds("z"));
  // Its cost stays spent until it is given back.
  EXPECT_FALSE(prefetch.Add("c", Bytes(png)));
  prefetch.Release(cost);
  EXPECT_TRUE(prefetch.Add("c", Bytes(png)));
  prefetch.WaitIdle();
  // A file that did not decode is not handed over: its load reports it.
  ASSERT_TRUE(prefetch.TakeReady(&name, &image, &cost));
  EXPECT_EQ(name, "a");
  ASSERT_TRUE(prefetch.TakeReady(&name, &image, &cost));
  EXPECT_EQ(name, "c");
  EXPECT_FALSE(prefetch.TakeReady(&name, &image, &cost));
  bool decoded = true;
  std::string error;
  ASSERT_TRUE(prefetch.Take("bad", &image, &decoded, &error));
  EXPECT_FALSE(decoded);
  // "a" and "c" still hold 2 KB: a release beyond what is spent leaves
  // the whole budget, no more.
  prefetch.Release(1 << 20);
  EXPECT_TRUE(prefetch.Add("d", Bytes(png)));
  EXPECT_TRUE(prefetch.Add("e", Bytes(png)));
  EXPECT_FALSE(prefetch.Add("f", Bytes(png)));
}

// Files the worker reads: a name to bytes, a missing name unreadable. It
// notes every read and the thread it ran on, and can hold the worker in a
// read until it is let go.
struct FakeFiles {
  std::map<std::string, std::string> files;
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> reads;
  bool readOnCaller = false;
  std::string holdAt;  // a read of this name waits until let go
  bool holding = false;
  bool letGo = false;
  const std::thread::id caller = std::this_thread::get_id();

  kes::PicturePrefetch::Reader Reader(const std::string& name) {
    return [this, name](std::vector<uint8_t>* bytes) {
      std::unique_lock<std::mutex> lock(mutex);
      reads.push_back(name);
      if (std::this_thread::get_id() == caller) readOnCaller = true;
      if (name == holdAt) {
        holding = true;
        changed.notify_all();
        changed.wait(lock, [this] { return letGo; });
      }
      auto found = files.find(name);
      if (found == files.end()) return false;
      *bytes = Bytes(found->second);
      return true;
    };
  }
  void WaitHolding() {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return holding; });
  }
  void LetGo() {
    std::lock_guard<std::mutex> lock(mutex);
    letGo = true;
    changed.notify_all();
  }
  size_t ReadsOf(const std::string& name) {
    std::lock_guard<std::mutex> lock(mutex);
    size_t n = 0;
    for (const std::string& read : reads) n += read == name ? 1 : 0;
    return n;
  }
};

TEST(PicturePrefetchTest, FilesAreReadOnTheWorkerAndGiveTheDecodersPictures) {
  FakeFiles disk;
  kes::PicturePrefetch prefetch;
  for (int i = 0; i < 30; ++i)
    disk.files["f" + std::to_string(i)] =
        fixtures::Png(fixtures::Quadrants(0xFF000000u | uint32_t(i), 0xFF00FF00u, 0xFF0000FFu, 0x88FFFFFFu,
                                          16 + 2 * (i % 4)),
                      16 + 2 * (i % 4), 16 + 2 * (i % 4));
  for (const auto& file : disk.files) ASSERT_TRUE(prefetch.AddFile(file.first, disk.Reader(file.first)));
  EXPECT_FALSE(prefetch.AddFile("f3", disk.Reader("f3"))) << "a name is held once";
  prefetch.WaitIdle();
  for (const auto& file : disk.files) {
    kesimg::Image expected, taken;
    ASSERT_TRUE(kesimg::DecodeImage(file.second.data(), file.second.size(), &expected));
    bool decoded = false;
    std::string error;
    ASSERT_TRUE(prefetch.Take(file.first, &taken, &decoded, &error)) << file.first;
    EXPECT_TRUE(decoded) << error;
    EXPECT_EQ(taken.width, expected.width);
    EXPECT_EQ(taken.pixels, expected.pixels) << file.first;
    EXPECT_FALSE(prefetch.Take(file.first, &taken, &decoded, &error)) << "taken once";
    EXPECT_EQ(disk.ReadsOf(file.first), 1u) << file.first;
  }
  EXPECT_FALSE(disk.readOnCaller) << "no file is read on the caller's thread";
}

TEST(PicturePrefetchTest, UnreadableFilesAndFilesBeyondTheBudgetAreDroppedQuietly) {
  // 16x16 is 1 KB of texels; the budget holds two.
  FakeFiles disk;
  const std::string png = fixtures::Png(fixtures::Quadrants(), 16, 16);
  disk.files = {{"a", png}, {"b", png}, {"c", png}, {"damaged", png.substr(0, 50)}};
  kes::PicturePrefetch prefetch(2048);
  // Accepted at once: the budget is known once the worker has read them.
  for (const char* name : {"missing", "a", "b", "c"}) EXPECT_TRUE(prefetch.AddFile(name, disk.Reader(name))) << name;
  prefetch.WaitIdle();
  kesimg::Image image;
  bool decoded = false;
  std::string error;
  EXPECT_FALSE(prefetch.Holds("missing"));
  EXPECT_FALSE(prefetch.Take("missing", &image, &decoded, &error)) << "the caller's load reads it and reports it";
  EXPECT_FALSE(prefetch.Take("c", &image, &decoded, &error)) << "beyond the budget";
  for (const char* name : {"a", "b"}) {
    ASSERT_TRUE(prefetch.Take(name, &image, &decoded, &error)) << name;
    EXPECT_TRUE(decoded) << name;
  }
  // A damaged file is read and held: its decoding error is given, as for
  // bytes handed over.
  ASSERT_TRUE(prefetch.AddFile("damaged", disk.Reader("damaged")));
  prefetch.WaitIdle();
  decoded = true;
  ASSERT_TRUE(prefetch.Take("damaged", &image, &decoded, &error));
  EXPECT_FALSE(decoded);
  EXPECT_FALSE(error.empty());
}

TEST(PicturePrefetchTest, AFileStillToReadIsLeftToTheCallerAndOneUnderReadingIsWaitedFor) {
  FakeFiles disk;
  const std::string png = fixtures::Png(fixtures::Quadrants(), 16, 16);
  disk.files = {{"first", png}, {"second", png}, {"third", png}};
  disk.holdAt = "first";
  kes::PicturePrefetch prefetch;
  ASSERT_TRUE(prefetch.AddFile("first", disk.Reader("first")));
  disk.WaitHolding();
  ASSERT_TRUE(prefetch.AddFile("second", disk.Reader("second")));
  ASSERT_TRUE(prefetch.AddFile("third", disk.Reader("third")));
  kesimg::Image image;
  bool decoded = false;
  std::string error;
  // Still queued behind the held read: not taken, and never read.
  EXPECT_FALSE(prefetch.Take("second", &image, &decoded, &error));
  // Under reading: the taker waits for it and gets its picture.
  std::atomic<bool> took{false};
  std::thread taker([&] {
    kesimg::Image mine;
    bool ok = false;
    std::string why;
    took = prefetch.Take("first", &mine, &ok, &why) && ok && mine.width == 16;
  });
  disk.LetGo();
  taker.join();
  EXPECT_TRUE(took);
  prefetch.WaitIdle();
  EXPECT_EQ(disk.ReadsOf("second"), 0u);
  EXPECT_EQ(disk.ReadsOf("third"), 1u);
  ASSERT_TRUE(prefetch.Take("third", &image, &decoded, &error));
  EXPECT_TRUE(decoded);
  EXPECT_EQ(prefetch.HeldCount(), 0u);
}

}  // namespace
