// Owning references to COM objects, and the small COM objects the shell hands
// to WebView2: one handler per event or completion, made from a lambda.
#pragma once

#include <unknwn.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <utility>

namespace kp::shell::win32 {

// Holds one reference; releases it when it goes.
template <class T>
class ComRef {
 public:
  ComRef() = default;
  explicit ComRef(T* adopted) : p_(adopted) {}
  ComRef(const ComRef& other) : p_(other.p_) {
    if (p_) p_->AddRef();
  }
  ComRef(ComRef&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComRef& operator=(ComRef other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~ComRef() {
    if (p_) p_->Release();
  }

  // Takes a new reference to `p` (which the caller keeps its own to).
  static ComRef share(T* p) {
    if (p) p->AddRef();
    return ComRef(p);
  }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For out-parameters: releases what is held, then lends the slot.
  T** put() {
    if (p_) std::exchange(p_, nullptr)->Release();
    return &p_;
  }

  // The interface `iid` of the same object, or an empty reference.
  template <class U>
  ComRef<U> query(const IID& iid) const {
    ComRef<U> result;
    if (p_) p_->QueryInterface(iid, reinterpret_cast<void**>(result.put()));
    return result;
  }

 private:
  T* p_ = nullptr;
};

template <class Interface, class Method = decltype(&Interface::Invoke)>
class Handler;

// A handler interface (one Invoke method) that runs a function. Reference
// counted as COM wants; WebView2 holds it while the event is subscribed.
template <class Interface, class Class, class... Args>
class Handler<Interface, HRESULT (STDMETHODCALLTYPE Class::*)(Args...)> final : public Interface {
 public:
  Handler(const IID& iid, std::function<HRESULT(Args...)> fn) : iid_(iid), fn_(std::move(fn)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, iid_)) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return fn_(args...); }

 private:
  IID iid_;
  std::function<HRESULT(Args...)> fn_;
  std::atomic<ULONG> refs_{1};
};

// A new handler for `Interface` whose Invoke runs `fn`; the caller owns the
// first reference.
template <class Interface, class Fn>
ComRef<Interface> makeHandler(const IID& iid, Fn fn) {
  using H = Handler<Interface>;
  return ComRef<Interface>(new H(iid, std::move(fn)));
}

}  // namespace kp::shell::win32
