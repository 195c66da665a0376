// Texts that may hold a password: SecretString and the wiping allocator, on the memory the
// program installs (set_secret_memory). Anything that holds a password is one of these.
#pragma once

#include <concepts>
#include <cstddef>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

#include "text/secure_wipe.hpp"

namespace velmora::text {

// Where the bytes of every SecretString come from: new/delete unless the program installs memory
// of its own (pages kept out of swap and core dumps) before the first SecretString exists. The
// resource must outlive every SecretString, so it is never replaced afterwards.
std::pmr::memory_resource* secret_memory();
void set_secret_memory(std::pmr::memory_resource* resource);

// Allocates from secret_memory() and wipes every block before handing it back.
template <typename T>
struct WipingAllocator {
  using value_type = T;

  WipingAllocator() = default;
  template <typename U>
  WipingAllocator(const WipingAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    return static_cast<T*>(secret_memory()->allocate(n * sizeof(T), alignof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    secure_wipe(p, n * sizeof(T));
    secret_memory()->deallocate(p, n * sizeof(T), alignof(T));
  }

  template <typename U>
  friend bool operator==(const WipingAllocator&, const WipingAllocator<U>&) {
    return true;
  }
};

// A text that may hold a password. Its bytes only ever live in blocks that are wiped before they
// go back: there is no inline buffer (std::string keeps short texts inside the object, where no
// allocator sees them), an assignment never leaves an old tail behind in a reused block, and
// clear() lets the block go. Any text converts to one, so views need not tell which are secret.
class SecretString {
 public:
  SecretString() = default;
  SecretString(std::string_view text) : bytes_(text.begin(), text.end()) {}
  SecretString(const char* text) : SecretString(std::string_view(text)) {}
  SecretString(const std::string& text) : SecretString(std::string_view(text)) {}
  // Room to write into; truncate() to what was written.
  SecretString(std::size_t count, char fill) : bytes_(count, fill) {}

  SecretString(const SecretString&) = default;
  SecretString(SecretString&&) noexcept = default;
  SecretString& operator=(const SecretString& other) {
    SecretString copy(other);
    bytes_.swap(copy.bytes_);  // the old block goes with `copy`, wiped
    return *this;
  }
  SecretString& operator=(SecretString&& other) noexcept {
    bytes_ = std::move(other.bytes_);  // the old block is wiped as it goes
    return *this;
  }
  ~SecretString() = default;

  const char* data() const { return bytes_.data(); }
  char* data() { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  std::string_view view() const { return {bytes_.data(), bytes_.size()}; }
  operator std::string_view() const { return view(); }
  const char* begin() const { return data(); }
  const char* end() const { return data() + size(); }

  void reserve(std::size_t n) { bytes_.reserve(n); }
  // Growing moves the text to a larger block and wipes the old one.
  SecretString& operator+=(std::string_view text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    return *this;
  }
  SecretString& operator+=(char c) {
    bytes_.push_back(c);
    return *this;
  }
  // Shortens in place; the bytes cut off are wiped.
  void truncate(std::size_t n) {
    if (n >= bytes_.size()) return;
    secure_wipe(bytes_.data() + n, bytes_.size() - n);
    bytes_.resize(n);
  }
  void clear() { std::vector<char, WipingAllocator<char>>().swap(bytes_); }

  friend bool operator==(const SecretString& a, std::string_view b) { return a.view() == b; }
  // Two of them would otherwise compare through either one's conversion, which C++20 finds
  // ambiguous; texts of other types still take the overload above.
  template <std::same_as<SecretString> Other>
  friend bool operator==(const SecretString& a, const Other& b) {
    return a.view() == b.view();
  }

 private:
  std::vector<char, WipingAllocator<char>> bytes_;
};

}  // namespace velmora::text
