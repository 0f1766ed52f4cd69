/*
 * Puts real formats on the Windows clipboard and checks what the reader makes of them.
 * ClipboardOwner fills the clipboard from the test's thread, the helpers above the tests build the
 * raw bytes of bitmaps, JPEG headers and file lists, and readOnWorker reads on another thread.
 * ClipboardHolder keeps the clipboard open to test the waiting. The clipboard is shared by the
 * whole desktop session, so each test fills it before reading, and another program can briefly get
 * in the way. The last test needs no clipboard and hands blocks of memory straight to the file
 * list parser.
 */
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <shlobj.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "path_text.h"
#include "picture_size.h"
#include "png_encode.h"
#include "win32/clipboard_reader.h"

namespace kp::shell::win32 {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Registering the same name again returns the same number, so the test and the reader meet on the
// name alone.
UINT registered(const wchar_t* name) { return RegisterClipboardFormatW(name); }

// A hidden window of the test's own owns what the test puts on the clipboard
// (SetClipboardData needs an owner).
class ClipboardOwner {
 public:
  ClipboardOwner() {
    // Style 0 lacks WS_VISIBLE, so nothing appears on the screen.
    window_ = CreateWindowExW(0, L"STATIC", L"kp clipboard test", 0, 0, 0, 1, 1, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  }
  ~ClipboardOwner() {
    // Only the thread that created a window can destroy it, so the object has to end on the thread
    // that made it.
    if (window_) DestroyWindow(window_);
  }

  // Replaces the clipboard's content with these formats, in this order.
  ::testing::AssertionResult put(const std::vector<std::pair<UINT, std::string>>& formats) {
    if (!window_) return ::testing::AssertionFailure() << "no window";
    bool opened = false;
    // Another program may have the clipboard open, so this tries up to 100 times with 20 ms
    // between, about two seconds in all.
    for (int i = 0; i < 100 && !(opened = OpenClipboard(window_)); ++i) Sleep(20);
    if (!opened) return ::testing::AssertionFailure() << "the clipboard did not open";
    // Besides clearing the old content, this makes window_ the owner.
    EmptyClipboard();
    for (const auto& [format, bytes] : formats) {
      // SetClipboardData wants movable memory, which is why the bytes are copied in between a lock
      // and an unlock.
      HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
      std::memcpy(GlobalLock(memory), bytes.data(), bytes.size());
      GlobalUnlock(memory);
      // Once taken, the memory belongs to the system and must not be freed here; only a refused
      // block is still ours.
      if (!SetClipboardData(format, memory)) {
        GlobalFree(memory);
        CloseClipboard();
        return ::testing::AssertionFailure() << "format " << format << " was not taken";
      }
    }
    CloseClipboard();
    return ::testing::AssertionSuccess();
  }

  // A GDI bitmap alone, as Print Screen leaves it; Windows makes the DIB
  // formats from it when asked.
  ::testing::AssertionResult putBitmap(int width, int height) {
    // The screen's device context gives the bitmap the screen's colours; a new memory context
    // would give a monochrome one.
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    if (!bitmap || !OpenClipboard(window_)) return ::testing::AssertionFailure() << "no bitmap";
    EmptyClipboard();
    // A bitmap that is taken belongs to the system from then on, so it is not deleted here.
    const bool taken = SetClipboardData(CF_BITMAP, bitmap) != nullptr;
    CloseClipboard();
    if (!taken) return ::testing::AssertionFailure() << "CF_BITMAP was not taken";
    return ::testing::AssertionSuccess();
  }

 private:
  HWND window_ = nullptr;
};

void putU16(std::string& out, std::uint16_t v) { out.append(reinterpret_cast<char*>(&v), 2); }
void putU32(std::string& out, std::uint32_t v) { out.append(reinterpret_cast<char*>(&v), 4); }

// A 24-bit DIB of 3 × 2 pixels, bottom-up; or a 32-bit V5 one with alpha.
std::string dib(bool v5) {
  std::string h;
  // The first field is the header's own size, 124 for BITMAPV5HEADER and 40 for BITMAPINFOHEADER,
  // and tells a reader which of them follows.
  putU32(h, v5 ? 124 : 40);
  putU32(h, 3);
  putU32(h, 2);
  putU16(h, 1);
  putU16(h, v5 ? 32 : 24);
  putU32(h, v5 ? BI_BITFIELDS : BI_RGB);
  // The fields so far take 20 bytes, and these five zeros fill the 40 of the short header. The V5
  // masks for red, green, blue and alpha come right after, and the resize below fills the rest
  // with zeros.
  for (int i = 0; i < 5; ++i) putU32(h, 0);
  if (v5)
    for (std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) putU32(h, mask);
  h.resize(v5 ? 124 : 40, '\0');
  const std::size_t rows = 2 * 12;  // 3 pixels of 4 bytes, or of 3 bytes padded to 12
  for (std::size_t i = 0; i < rows; ++i) h.push_back(static_cast<char>(i * 7 + 1));
  return h;
}

// A 24-bit DIB of one row: 3 bytes a pixel stored, 4 when decoded.
std::string oneRowDib(int width) {
  std::string h;
  putU32(h, 40);
  putU32(h, static_cast<std::uint32_t>(width));
  putU32(h, 1);
  putU16(h, 1);
  putU16(h, 24);
  // Six zeros here, as the compression field is among them and BI_RGB is 0.
  for (int i = 0; i < 6; ++i) putU32(h, 0);
  // Rows are padded to a multiple of four bytes. A width of 100 gives 300 bytes, 340 with the
  // header, while the decoded pixels take 400.
  h.append((width * 3 + 3) / 4 * 4, '\x40');
  return h;
}

std::string smallPng() {
  // 2 × 2 pixels of four bytes make 16.
  RgbaImage image{2, 2, std::vector<std::uint8_t>(16, 200)};
  return *encodePng(image);
}

// A JPEG's first segments: enough for its size, which is all the reader reads.
std::string jpegHeader(int width, int height) {
  // The length 0x0B is 11: two bytes for itself, one for the depth, four for the size, one for the
  // component count and three for the component. The s suffix keeps the NUL inside the literal.
  std::string frame = "\xFF\xC0\0\x0B\x08"s;
  // JPEG stores the height before the width, high byte first: 480 becomes 01 E0 and 640 becomes 02
  // 80.
  frame += {static_cast<char>(height >> 8), static_cast<char>(height),
            static_cast<char>(width >> 8), static_cast<char>(width)};
  frame += "\x01\x01\x11\x00"s;
  return "\xFF\xD8"s + frame + "\xFF\xDA\0\x02"s + std::string(100, '\x55') + "\xFF\xD9"s;
}

// CF_HDROP: a DROPFILES header, then each name with its NUL, then one more NUL.
std::string fileDrop(const std::vector<std::wstring>& names) {
  DROPFILES header{};
  // pFiles is the distance from the start of the block to the first name, here just after the
  // header.
  header.pFiles = sizeof header;
  header.fWide = TRUE;
  std::string block(reinterpret_cast<const char*>(&header), sizeof header);
  // size() + 1 takes in the NUL that c_str() guarantees, and a wchar_t is two bytes on Windows.
  for (const auto& name : names)
    block.append(reinterpret_cast<const char*>(name.c_str()), (name.size() + 1) * 2);
  block.append(2, '\0');
  return block;
}

// The read runs on a worker thread, as commands do.
Outcome<ClipboardMedia> readOnWorker(std::uint64_t limit = kClipboardImageLimit) {
  // The optional lets the worker build the result in place. join() comes before the read, so no
  // lock is needed.
  std::optional<Outcome<ClipboardMedia>> result;
  std::thread([&] { result.emplace(readClipboardMedia(limit)); }).join();
  return std::move(*result);
}

std::optional<PictureSize> sizeOfPng(const std::string& bytes) { return pngPictureSize(bytes); }

class ClipboardReader : public ::testing::Test {
 protected:
  ClipboardOwner owner;
};

// PNG and JPEG data must come back byte for byte, even when a DIB stands before it in the list. A
// DIB is encoded anew, so only its type and size can be compared.
TEST_F(ClipboardReader, PicturesComeBackAsPngOrJpeg) {
  const std::string png = smallPng();
  const std::string jpeg = jpegHeader(640, 480);
  struct Case {
    const char* what;
    std::vector<std::pair<UINT, std::string>> formats;
    const char* mime;
    std::optional<std::string> sameBytes;  // kept as they are
    std::pair<std::uint32_t, std::uint32_t> size;
  } cases[] = {
      {"a 24-bit CF_DIB", {{CF_DIB, dib(false)}}, "image/png", std::nullopt, {3, 2}},
      {"a CF_DIBV5 with alpha", {{CF_DIBV5, dib(true)}}, "image/png", std::nullopt, {3, 2}},
      {"a registered PNG", {{registered(L"PNG"), png}}, "image/png", png, {2, 2}},
      {"a PNG beside the bitmap it was made from",
       {{CF_DIB, dib(false)}, {registered(L"PNG"), png}},
       "image/png",
       png,
       {2, 2}},
      {"JFIF", {{registered(L"JFIF"), jpeg}}, "image/jpeg", jpeg, {640, 480}},
      {"a format registered as image/jpeg",
       {{registered(L"image/jpeg"), jpeg}},
       "image/jpeg",
       jpeg,
       {640, 480}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(owner.put(c.formats));
    auto read = readOnWorker();
    ASSERT_TRUE(read) << read.error();
    ASSERT_EQ(read->kind, ClipboardMedia::Kind::Image);
    EXPECT_EQ(read->mime, c.mime);
    if (c.sameBytes) {
      // Compared inside EXPECT_TRUE so that a failure does not print the raw picture bytes.
      EXPECT_TRUE(read->bytes == *c.sameBytes);
    } else {
      auto size = sizeOfPng(read->bytes);
      ASSERT_TRUE(size) << "not a PNG";
      EXPECT_EQ(size->width, c.size.first);
      EXPECT_EQ(size->height, c.size.second);
    }
  }
}

TEST_F(ClipboardReader, AScreenshotBitmapIsReadThroughTheDibWindowsMakesOfIt) {
  ASSERT_TRUE(owner.putBitmap(40, 30));
  auto read = readOnWorker();
  ASSERT_TRUE(read) << read.error();
  ASSERT_EQ(read->kind, ClipboardMedia::Kind::Image);
  EXPECT_EQ(read->mime, "image/png");
  auto size = sizeOfPng(read->bytes);
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width, 40u);
  EXPECT_EQ(size->height, 30u);
}

TEST_F(ClipboardReader, CopiedFilesComeBackAsPaths) {
  // The test creates none of these files, so the reader has to return the names without looking
  // for them. They cover spaces, Chinese characters and a network share.
  const std::vector<std::wstring> names = {L"C:\\笔记\\渠岚录 第一篇.md", L"D:\\图片\\截图 1.png",
                                           L"\\\\server\\共享\\a b.zip"};
  // Explorer offers the files alongside a picture of their icons and more.
  ASSERT_TRUE(owner.put({{CF_HDROP, fileDrop(names)}, {CF_DIB, dib(false)}}));
  auto read = readOnWorker();
  ASSERT_TRUE(read) << read.error();
  ASSERT_EQ(read->kind, ClipboardMedia::Kind::Files);
  ASSERT_EQ(read->files.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(read->files[i].wstring(), names[i]);
}

TEST_F(ClipboardReader, HtmlOrTextMeansNothingToRead) {
  // HTML being on offer is what decides: the offsets in this header are all 0 and mark out no real
  // fragment.
  const std::string html =
      "Version:0.9\r\nStartHTML:0\r\nEndHTML:0\r\nStartFragment:0\r\nEndFragment:0\r\n"
      "<html><body><!--StartFragment--><img src=\"https://example.com/a.png\">"
      "<!--EndFragment--></body></html>";
  const std::wstring text = L"纯文本";
  // CF_UNICODETEXT ends with a NUL, hence the one extra character.
  const std::string textBytes(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * 2);
  struct Case {
    const char* what;
    std::vector<std::pair<UINT, std::string>> formats;
  } cases[] = {
      {"HTML and the picture it shows (a browser's copied image)",
       {{registered(L"HTML Format"), html},
        {CF_DIB, dib(false)},
        {registered(L"PNG"), smallPng()}}},
      {"text only", {{CF_UNICODETEXT, textBytes}}},
      {"nothing", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // An empty list still empties the clipboard, so the last row does not see the text of the row
    // before.
    ASSERT_TRUE(owner.put(c.formats));
    auto read = readOnWorker();
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->kind, ClipboardMedia::Kind::Nothing);
  }
}

// Too large is an answer with a value, not an error. The size in the header is enough for it:
// 0x4E20 is 20000, and 20000 × 20000 pixels of four bytes are 1.6 billion bytes, from a PNG of 93.
// The small bitmap fails on its stored bytes instead, 40 + 24 = 64 against a limit of 20.
TEST_F(ClipboardReader, PicturesBeyondTheLimitAreTooLarge) {
  struct Case {
    const char* what;
    std::vector<std::pair<UINT, std::string>> formats;
    std::uint64_t limit;
    const char* detail;
  } cases[] = {
      {"a PNG of 20000 × 20000 pixels in a few bytes",
       {{registered(L"PNG"),
         "\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\x4E\x20\0\0\x4E\x20\x08\x06\0\0\0"s +
             std::string(64, '\0')}},
       kClipboardImageLimit,
       "20000×20000 pixels"},
      {"a JPEG of 65535 × 65535 pixels",
       {{registered(L"JFIF"), jpegHeader(65535, 65535)}},
       kClipboardImageLimit,
       "65535×65535 pixels"},
      {"a bitmap whose pixels exceed a small limit", {{CF_DIB, dib(false)}}, 20, "bytes"},
      {"a 24-bit bitmap within the limit whose pixels take more",
       {{CF_DIB, oneRowDib(100)}},
       350,
       "100×1 pixels"},
      {"PNG bytes beyond the limit", {{registered(L"PNG"), smallPng()}}, 10, "bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(owner.put(c.formats));
    auto read = readOnWorker(c.limit);
    ASSERT_TRUE(read) << read.error();
    ASSERT_EQ(read->kind, ClipboardMedia::Kind::TooLarge);
    // Only part of the text is compared, since Windows may report a memory block as larger than
    // was asked for, which would change a byte count.
    EXPECT_NE(read->detail.find(c.detail), std::string::npos) << read->detail;
  }
}

TEST_F(ClipboardReader, UnreadablePicturesFail) {
  std::string wrongDepth = dib(false);
  // Offset 14 follows the header size, width, height and planes (4 + 4 + 4 + 2) and holds the low
  // byte of the bit count.
  wrongDepth[14] = 8;  // 8 bits per pixel, without a palette
  struct Case {
    const char* what;
    std::vector<std::pair<UINT, std::string>> formats;
  } cases[] = {
      {"a bitmap of 8 bits per pixel", {{CF_DIB, wrongDepth}}},
      {"a bitmap cut short", {{CF_DIB, dib(false).substr(0, 50)}}},
      {"PNG bytes that are not a PNG", {{registered(L"PNG"), "GIF89a"s + std::string(40, 'x')}}},
  };
  // The bitmap cut at 50 bytes has its full header of 40 but only 10 of the 24 pixel bytes that
  // its size calls for.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(owner.put(c.formats));
    auto read = readOnWorker();
    ASSERT_FALSE(read);
    EXPECT_NE(read.error().find("could not be read"), std::string::npos) << read.error();
  }
}

// Another thread of the process holds the clipboard open (as another program
// may) until told to let go.
class ClipboardHolder {
 public:
  ClipboardHolder() {
    // Started in the constructor's body, when the mutex, the condition and the state it uses have
    // all been built.
    thread_ = std::thread([this] {
      // Opened for a window, as programs do: the clipboard is then theirs
      // alone until they close it.
      HWND window = CreateWindowExW(0, L"STATIC", L"kp clipboard holder", 0, 0, 0, 1, 1, nullptr,
                                    nullptr, GetModuleHandleW(nullptr), nullptr);
      const bool opened = window && OpenClipboard(window);
      {
        std::lock_guard lock(mutex_);
        // state_ becomes 1 even if opening failed, or the constructor would wait for ever; opened_
        // carries the outcome.
        opened_ = opened;
        state_ = 1;
      }
      changed_.notify_all();
      std::unique_lock lock(mutex_);
      // The predicate also covers a release that came before this wait began, whose notification
      // would otherwise be lost.
      changed_.wait(lock, [this] { return state_ == 2; });
      // Closing and destroying happen here because the open clipboard and the window belong to
      // this thread.
      if (opened) CloseClipboard();
      if (window) DestroyWindow(window);
    });
    std::unique_lock lock(mutex_);
    // The constructor returns only when the attempt is over, so holds() can read opened_ without
    // the lock.
    changed_.wait(lock, [this] { return state_ == 1; });
  }
  ~ClipboardHolder() {
    // Must come before join(), since the thread ends only after a release. A second release just
    // sets the same state again.
    release();
    thread_.join();
  }
  bool holds() const { return opened_; }
  void release() {
    {
      std::lock_guard lock(mutex_);
      state_ = 2;
    }
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  // 0 while starting, 1 once opening was tried, 2 when told to let go.
  int state_ = 0;
  bool opened_ = false;
  std::thread thread_;
};

TEST_F(ClipboardReader, WaitsAMomentForAProgramHoldingTheClipboard) {
  ASSERT_TRUE(owner.put({{registered(L"PNG"), smallPng()}}));
  {
    // Let go soon after the read started: the read waits and succeeds.
    ClipboardHolder holder;
    ASSERT_TRUE(holder.holds());
    std::optional<Outcome<ClipboardMedia>> result;
    // The read gets a thread of its own here, because this one has to release the clipboard while
    // the read is waiting.
    std::thread reader([&] { result.emplace(readClipboardMedia(kClipboardImageLimit)); });
    // Time for the read to run into the held clipboard. If the reader starts later than this, it
    // finds the clipboard free and the checks still pass.
    Sleep(100);
    holder.release();
    reader.join();
    ASSERT_TRUE(*result) << result->error();
    EXPECT_EQ((*result)->kind, ClipboardMedia::Kind::Image);
  }
  {
    // Never let go: the read gives up with a cause.
    ClipboardHolder holder;
    ASSERT_TRUE(holder.holds());
    // The holder lets go only at the end of this block, after the read has returned, so the read
    // must end its waiting by itself.
    auto read = readOnWorker();
    ASSERT_FALSE(read);
    EXPECT_NE(read.error().find("keeps the clipboard open"), std::string::npos) << read.error();
  }
}

// The parser must trust the block's length more than its contents. A name without its NUL ends
// where the block ends, half a wide character is dropped, and a names offset inside the header or
// past the end gives an empty list.
TEST(ClipboardFileList, ReadsOnlyWithinTheBlock) {
  auto block = [](std::uint32_t offset, bool wide, const std::string& names) {
    DROPFILES header{};
    header.pFiles = offset;
    header.fWide = wide;
    return std::string(reinterpret_cast<const char*>(&header), sizeof header) + names;
  };
  auto wide = [](const std::wstring& s) {
    return std::string(reinterpret_cast<const char*>(s.data()), s.size() * 2);
  };
  // DROPFILES is 20 bytes, so the offset 4 used below points into the header and 4096 far past
  // these short blocks.
  const std::uint32_t start = sizeof(DROPFILES);
  struct Case {
    const char* what;
    std::string block;
    std::vector<std::wstring> files;
  } cases[] = {
      {"two names",
       block(start, true, wide(L"C:\\a.md"s + L'\0' + L"C:\\图.png" + L'\0' + L'\0')),
       {L"C:\\a.md", L"C:\\图.png"}},
      {"the final NUL missing", block(start, true, wide(L"C:\\a.md"s + L'\0')), {L"C:\\a.md"}},
      {"cut inside a name", block(start, true, wide(L"C:\\abc")), {L"C:\\abc"}},
      {"an odd byte at the end", block(start, true, wide(L"C:\\a"s) + "x"), {L"C:\\a"}},
      {"names start beyond the block", block(4096, true, wide(L"C:\\a"s)), {}},
      {"names start inside the header", block(4, true, wide(L"C:\\a"s)), {}},
      {"an empty list", block(start, true, wide(L""s + L'\0')), {}},
      {"names in the ANSI code page",
       block(start, false, "C:\\a.md\0C:\\b.md\0\0"s),
       {L"C:\\a.md", L"C:\\b.md"}},
      {"a header cut short", std::string(10, '\0'), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto paths = droppedFilePaths(c.block.data(), c.block.size());
    std::vector<std::wstring> got;
    for (const auto& p : paths) got.push_back(p.wstring());
    EXPECT_EQ(got, c.files);
  }
  // A null pointer gives an empty list even when the length claims 100 bytes.
  EXPECT_TRUE(droppedFilePaths(nullptr, 100).empty());
}

}  // namespace
}  // namespace kp::shell::win32
