// The browser's own keyboard commands (reload, find, zoom, developer tools ...) and what a host
// does with each: one table for both hosts, which map their key codes onto BrowserKey. A new key
// is an enumerator and a row of browser_key_rows(), and each host's mapping of its key code.
#pragma once

#include <span>

namespace velmora::host {

// The keys of the browser's own commands, whatever the OS calls them: each host maps its own key
// codes onto these and asks the table what to do.
enum class BrowserKey {
  F3,
  F4,
  F5,
  F7,
  F12,
  Left,
  Right,
  C,
  D,
  F,
  G,
  I,
  J,
  P,
  R,
  Plus,   // the main row's "+" or "=" key and the keypad's
  Minus,  // the main row's "-" key and the keypad's
  Zero,   // the main row's "0" and the keypad's (with Num Lock on)
  // A keyboard's own browser keys.
  Back,
  Forward,
  Refresh,
  Stop,
  Search,
  Favorites,
  HomePage,
  Find,
  ZoomIn,
  ZoomOut,
};

// A set of held modifier keys.
using Modifiers = unsigned;
inline constexpr Modifiers NO_MODIFIERS = 0;
inline constexpr Modifiers CTRL = 1U << 0;
inline constexpr Modifiers SHIFT = 1U << 1;
inline constexpr Modifiers ALT = 1U << 2;

enum class KeyAction {
  PassOn,       // to the page, or to whatever else takes the key
  Swallow,      // a browser command: nobody gets it
  CloseWindow,  // the window's own close, where the host does not get it otherwise
};

// One row: the key with all of `held` and any of `optional` down.
struct BrowserKeyRow {
  BrowserKey key;
  Modifiers held;
  Modifiers optional;
  KeyAction action;
};

// Every row, for the hosts' tests.
std::span<const BrowserKeyRow> browser_key_rows();

// What the window does with `key` pressed with `held`. Ctrl with Alt is never a browser key: it
// is how Windows types AltGr, and a character on many layouts. Editing and movement keys are not
// browser keys at all.
KeyAction browser_key_action(BrowserKey key, Modifiers held);

}  // namespace velmora::host
