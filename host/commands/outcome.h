// A value or an error text, returned across module boundaries instead of throwing.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace kp {

struct Failure {
  std::string text;
};

template <class T>
class Outcome {
 public:
  Outcome(T value) : state_(std::move(value)) {}
  Outcome(Failure failure) : state_(std::move(failure)) {}

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<T>(state_); }
  const T& value() const { return std::get<T>(state_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const std::string& error() const { return std::get<Failure>(state_).text; }

 private:
  std::variant<T, Failure> state_;
};

// Outcome of an operation that yields nothing but may fail.
struct Done {};
using Status = Outcome<Done>;
inline Status success() { return Done{}; }

// Prepends the fixed prefix that names the failed step to a cause.
inline Failure fail(std::string_view prefix, std::string_view cause) {
  std::string text(prefix);
  text += cause;
  return Failure{std::move(text)};
}

}  // namespace kp
