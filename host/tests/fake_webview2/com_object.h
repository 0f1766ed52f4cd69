// The COM plumbing every fake object shares: reference counting, QueryInterface
// over a fixed list of interfaces, and a small owning pointer.
#pragma once

#include <unknwn.h>
#include <windows.h>

#include <atomic>
#include <utility>

namespace kp::fake_webview2 {

// Asked of an object through QueryInterface, it answers with itself: the fake
// recognises its own objects among pointers the host hands back (a response it
// made, say) and reads their state without going through recorded methods.
inline constexpr IID kSelfIid = {
    0x6b1f3a52, 0x0c3e, 0x4d7a, {0x9e, 0x51, 0x2f, 0x8c, 0x44, 0x17, 0xa0, 0x3d}};

// Implements IUnknown for `Primary` (the most derived interface the object
// implements); `Iids` are every interface id QueryInterface answers besides
// IUnknown, all reachable through `Primary`'s single inheritance chain.
template <typename Primary, const IID&... Iids>
class ComObject : public Primary {
 public:
  ComObject() = default;
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == kSelfIid || ((iid == Iids) || ...)) {
      *out = static_cast<Primary*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~ComObject() = default;

 private:
  std::atomic<ULONG> refs_{1};
};

// Owns one reference. `adopt` takes a reference the caller already holds
// (a new object starts at one); `retain` adds one.
template <typename T>
class Ref {
 public:
  Ref() = default;
  static Ref adopt(T* p) {
    Ref r;
    r.p_ = p;
    return r;
  }
  static Ref retain(T* p) {
    if (p != nullptr) p->AddRef();
    return adopt(p);
  }
  Ref(const Ref& o) : p_(o.p_) {
    if (p_ != nullptr) p_->AddRef();
  }
  Ref(Ref&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  Ref& operator=(Ref o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~Ref() {
    if (p_ != nullptr) p_->Release();
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // Hands a new reference to an out parameter.
  template <typename U>
  HRESULT copyTo(U** out) const {
    if (out == nullptr) return E_POINTER;
    *out = p_;
    if (p_ != nullptr) p_->AddRef();
    return S_OK;
  }
  T** put() {
    *this = Ref();
    return &p_;
  }

 private:
  T* p_ = nullptr;
};

// The fake's own object behind `p`, or null when `p` is someone else's.
template <typename Concrete, typename Interface>
Concrete* ownObject(Interface* p) {
  if (p == nullptr) return nullptr;
  void* self = nullptr;
  if (FAILED(p->QueryInterface(kSelfIid, &self))) return nullptr;
  p->Release();
  return static_cast<Concrete*>(static_cast<Interface*>(self));
}

}  // namespace kp::fake_webview2
