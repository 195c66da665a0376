#include "host/browser_keys.hpp"

namespace velmora::host {
namespace {

constexpr Modifiers ANY = CTRL | SHIFT | ALT;

constexpr BrowserKeyRow ROWS[] = {
    // Reload; with Shift or Ctrl past the cache.
    {BrowserKey::F5, NO_MODIFIERS, SHIFT, KeyAction::Swallow},
    {BrowserKey::F5, CTRL, SHIFT, KeyAction::Swallow},
    {BrowserKey::R, CTRL, SHIFT, KeyAction::Swallow},
    // Find, find next and previous.
    {BrowserKey::F, CTRL, SHIFT, KeyAction::Swallow},
    {BrowserKey::G, CTRL, SHIFT, KeyAction::Swallow},
    {BrowserKey::F3, NO_MODIFIERS, SHIFT, KeyAction::Swallow},
    // Print.
    {BrowserKey::P, CTRL, SHIFT, KeyAction::Swallow},
    // Zoom in, out and back to 100 %; Shift is how some layouts reach "+".
    {BrowserKey::Plus, CTRL, SHIFT, KeyAction::Swallow},
    {BrowserKey::Minus, CTRL, SHIFT, KeyAction::Swallow},
    {BrowserKey::Zero, CTRL, SHIFT, KeyAction::Swallow},
    // Developer tools, console and element picker. WebKitGTK with developer extras off does
    // nothing with Ctrl+Shift+C, Chromium's web view opens the inspector; it is no editing key in
    // either, so both swallow it.
    {BrowserKey::F12, NO_MODIFIERS, SHIFT, KeyAction::Swallow},
    {BrowserKey::I, CTRL | SHIFT, NO_MODIFIERS, KeyAction::Swallow},
    {BrowserKey::J, CTRL | SHIFT, NO_MODIFIERS, KeyAction::Swallow},
    {BrowserKey::C, CTRL | SHIFT, NO_MODIFIERS, KeyAction::Swallow},
    // GTK's inspector, with Ctrl+Shift+I, where the user's GTK settings turn its keys on.
    {BrowserKey::D, CTRL | SHIFT, NO_MODIFIERS, KeyAction::Swallow},
    // Chromium asks whether to turn caret browsing on.
    {BrowserKey::F7, NO_MODIFIERS, SHIFT, KeyAction::Swallow},
    // Back and forward.
    {BrowserKey::Left, ALT, SHIFT, KeyAction::Swallow},
    {BrowserKey::Right, ALT, SHIFT, KeyAction::Swallow},
    // Not every web view hands Alt+F4 to the window.
    {BrowserKey::F4, ALT, NO_MODIFIERS, KeyAction::CloseWindow},
    // Keys that mean nothing but a browser command, whatever is held.
    {BrowserKey::Back, NO_MODIFIERS, ANY, KeyAction::Swallow},
    {BrowserKey::Forward, NO_MODIFIERS, ANY, KeyAction::Swallow},
    {BrowserKey::Refresh, NO_MODIFIERS, ANY, KeyAction::Swallow},
    {BrowserKey::Stop, NO_MODIFIERS, ANY, KeyAction::Swallow},
    {BrowserKey::Search, NO_MODIFIERS, ANY, KeyAction::Swallow},
    {BrowserKey::Favorites, NO_MODIFIERS, ANY, KeyAction::Swallow},
    {BrowserKey::HomePage, NO_MODIFIERS, ANY, KeyAction::Swallow},
    {BrowserKey::Find, NO_MODIFIERS, ANY, KeyAction::Swallow},
    {BrowserKey::ZoomIn, NO_MODIFIERS, ANY, KeyAction::Swallow},
    {BrowserKey::ZoomOut, NO_MODIFIERS, ANY, KeyAction::Swallow},
};

}  // namespace

std::span<const BrowserKeyRow> browser_key_rows() {
  return ROWS;
}

KeyAction browser_key_action(BrowserKey key, Modifiers held) {
  if ((held & CTRL) != 0 && (held & ALT) != 0) return KeyAction::PassOn;
  for (const BrowserKeyRow& row : ROWS) {
    if (row.key == key && (held & ~row.optional) == row.held) return row.action;
  }
  return KeyAction::PassOn;
}

}  // namespace velmora::host
