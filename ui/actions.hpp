// What the view's controls do: the handlers that write AppState's cells, and the status texts.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/secure_random.hpp"
#include "ui/app_state.hpp"
#include "webui/cell.hpp"

namespace velmora::ui {

// Puts a text on the clipboard; true when it got there. Injected so the actions run without an
// OS clipboard (the program passes platform::copy_to_clipboard, tests pass a recorder).
using CopyToClipboard = std::function<bool(std::string_view)>;
// Takes back the system's primary selection (X11, Wayland) where the program holds it: text
// selected in the window stays there after the field has been emptied. Nothing elsewhere.
using DropSelection = std::function<void()>;

inline constexpr std::string_view COPIED_STATUS = "Copied to clipboard \u2714";
inline constexpr std::string_view COPY_FAILED_STATUS =
    "Could not copy to clipboard \u2014 try again.";
inline constexpr std::string_view CLEARED_STATUS = "Cleared";

// An unsigned decimal text, at most one leading '+', clamped to engine::MIN_LENGTH..MAX_LENGTH;
// nothing for anything else, a number beyond 64 bits included.
std::optional<std::uint64_t> parse_length(std::string_view text);

// The length field's text; malformed text changes nothing and renders nothing.
void on_length_input(webui::Cell<std::uint64_t> length, std::string_view text);

// Flips the cell; the checkbox's own state is not consulted, the cell is the truth.
void on_switch_click(webui::Cell<bool> cell);

// The custom field's text, exactly as received.
void on_custom_input(webui::Cell<std::string> custom_chars, std::string_view text);

// Generates from a settings snapshot, shows and copies the password, or shows why there is none
// (then the password stays as it was).
void on_generate_and_copy(const AppState& state, const CopyToClipboard& copy);
// The same from a given generator (tests).
void on_generate_and_copy(const AppState& state, const CopyToClipboard& copy,
                          engine::SecureRandom& random);

// Copies the shown password again; without one, does nothing at all and returns false.
bool on_copy(webui::Cell<text::SecretString> password, webui::Cell<std::string> status,
             const CopyToClipboard& copy);

// Copy or cut in the password field: the shown password through the clipboard writer, as the Copy
// button does, but quietly, as the field's own copy would be (the status line is the buttons').
void on_password_copy(webui::Cell<text::SecretString> password, const CopyToClipboard& copy);

// Empties the password field; the clipboard keeps what it had.
void on_clear(webui::Cell<text::SecretString> password, webui::Cell<std::string> status);

}  // namespace velmora::ui
