#pragma once

// Small COM helpers of our own: an owning interface pointer, host-side callback objects and the
// task-memory strings that COM hands across.

#include <objbase.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <utility>

#include "platform/win32/webview2.hpp"

namespace velmora::platform::win32 {

// Owns one reference to a COM object.
template <typename Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr& other) : pointer_(other.pointer_) {
    if (pointer_ != nullptr) pointer_->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(pointer_, other.pointer_);
    return *this;
  }
  ~ComPtr() { reset(); }

  // Takes a reference the caller already holds (an [out] pointer).
  static ComPtr adopt(Interface* pointer) {
    ComPtr owner;
    owner.pointer_ = pointer;
    return owner;
  }
  // Adds a reference of its own (a borrowed [in] pointer).
  static ComPtr share(Interface* pointer) {
    if (pointer != nullptr) pointer->AddRef();
    return adopt(pointer);
  }

  void reset() {
    if (pointer_ != nullptr) std::exchange(pointer_, nullptr)->Release();
  }
  Interface* get() const { return pointer_; }
  Interface* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }
  // For [out] parameters; drops what it held.
  Interface** put() {
    reset();
    return &pointer_;
  }

  // The same object as another interface declared in webview2.hpp; empty when it has none.
  template <typename Other>
  ComPtr<Other> query() const {
    ComPtr<Other> other;
    if (pointer_ != nullptr) {
      pointer_->QueryInterface(wv2::iid_of<Other>, reinterpret_cast<void**>(other.put()));
    }
    return other;
  }

 private:
  Interface* pointer_ = nullptr;
};

// Reference counting and QueryInterface for an object implementing the given interfaces (none
// deriving from another); IUnknown is the first one's.
template <typename First, typename... Others>
class ComObject : public First, public Others... {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, wv2::iid_of<First>)) {
      *object = static_cast<First*>(this);
    } else if constexpr (sizeof...(Others) > 0) {
      (offer<Others>(iid, object) || ...);
    }
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~ComObject() = default;

 private:
  template <typename Other>
  bool offer(REFIID iid, void** object) {
    if (!IsEqualIID(iid, wv2::iid_of<Other>)) return false;
    *object = static_cast<Other*>(this);
    return true;
  }

  std::atomic<ULONG> references_{1};
};

// A handler object (one Invoke with two parameters) that runs a function.
template <typename Interface, typename First, typename Second>
class Callback final : public ComObject<Interface> {
 public:
  using Function = std::function<HRESULT(First, Second)>;

  // With one reference, which the caller owns.
  static ComPtr<Interface> make(Function function) {
    return ComPtr<Interface>::adopt(new Callback(std::move(function)));
  }

  HRESULT STDMETHODCALLTYPE Invoke(First first, Second second) override {
    return function_ ? function_(first, second) : S_OK;
  }

 private:
  explicit Callback(Function function) : function_(std::move(function)) {}
  Function function_;
};

// A copy in task memory, for [out] strings that the receiver frees with CoTaskMemFree.
inline LPWSTR task_memory_copy(const std::wstring& text) {
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  auto* copy = static_cast<LPWSTR>(::CoTaskMemAlloc(bytes));
  if (copy != nullptr) std::copy(text.c_str(), text.c_str() + text.size() + 1, copy);
  return copy;
}

// Takes an [out] string of the runtime and frees it.
inline std::wstring take_task_memory(LPWSTR text) {
  std::wstring copy = text != nullptr ? std::wstring(text) : std::wstring();
  ::CoTaskMemFree(text);
  return copy;
}

}  // namespace velmora::platform::win32
