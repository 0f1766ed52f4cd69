/*
 * Collects a body in a string or, when at least 4 MiB are announced to an empty buffer, in an
 * anonymous memory mapping. Appending more than was announced copies the mapping into the string,
 * which takes over from there.
 */
#include "body_buffer.h"

#include <sys/mman.h>

#include <cstring>

namespace kpmw {

namespace {

constexpr size_t kMapFrom = size_t{4} << 20;

}  // namespace

BodyBuffer::~BodyBuffer() { release(); }

void BodyBuffer::reserve(size_t size) {
  // Bytes already in the string stay there, because nothing would move them into a new mapping.
  if (size < kMapFrom || mapped_ || !small_.empty()) {
    if (!mapped_) small_.reserve(size);
    return;
  }
  void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return;  // the string grows instead
  madvise(memory, size, MADV_HUGEPAGE);
  mapped_ = static_cast<char*>(memory);
  capacity_ = size;
}

void BodyBuffer::append(const char* data, size_t size) {
  if (mapped_ && used_ + size > capacity_) {
    // More than announced: carry on in a string.
    small_.reserve(used_ + size);
    small_.assign(mapped_, used_);
    munmap(mapped_, capacity_);
    mapped_ = nullptr;
  }
  if (mapped_) {
    std::memcpy(mapped_ + used_, data, size);
    used_ += size;
  } else {
    small_.append(data, size);
  }
}

void BodyBuffer::release() {
  if (mapped_) munmap(mapped_, capacity_);
  mapped_ = nullptr;
  capacity_ = used_ = 0;
  std::string().swap(small_);
}

}  // namespace kpmw
