// The bytes of one request body, filled as chunks arrive from the network.
#pragma once

#include <cstddef>
#include <string>

namespace kpmw {

// A large body of announced size lives in one anonymous mapping advised to use huge
// pages: on a virtual machine, faulting in hundreds of megabytes 4 KiB at a time costs
// more than copying them. Smaller or unannounced bodies use an ordinary string.
class BodyBuffer {
 public:
  BodyBuffer() = default;
  ~BodyBuffer();
  BodyBuffer(const BodyBuffer&) = delete;
  BodyBuffer& operator=(const BodyBuffer&) = delete;

  // Room for the announced size; call before the first append.
  void reserve(size_t size);
  void append(const char* data, size_t size);
  // Drops the content and gives the memory back.
  void release();

  const char* data() const { return mapped_ ? mapped_ : small_.data(); }
  size_t size() const { return mapped_ ? used_ : small_.size(); }

 private:
  char* mapped_ = nullptr;
  size_t capacity_ = 0;
  size_t used_ = 0;
  std::string small_;
};

}  // namespace kpmw
