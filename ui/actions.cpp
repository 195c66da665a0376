#include "ui/actions.hpp"

#include <algorithm>
#include <charconv>
#include <variant>

#include "engine/password_generator.hpp"

namespace velmora::ui {
namespace {

// Tells the truth about the copy: a failed copy never reports success.
void copy_and_report(std::string_view password, webui::Cell<std::string> status,
                     const CopyToClipboard& copy) {
  const bool copied = copy && copy(password);
  status.set(std::string(copied ? COPIED_STATUS : COPY_FAILED_STATUS));
}

// Shows the password and copies it, or shows why there is none and leaves both alone.
void show_and_copy(engine::GenerateResult result, const AppState& state,
                   const CopyToClipboard& copy) {
  if (const auto* error = std::get_if<engine::GenerateError>(&result)) {
    state.status.set(engine::status_text(*error));
    return;
  }
  auto& password = std::get<text::SecretString>(result);
  copy_and_report(password, state.status, copy);
  state.password.set(std::move(password));
}

}  // namespace

std::optional<std::uint64_t> parse_length(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  std::uint64_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return std::clamp(n, engine::MIN_LENGTH, engine::MAX_LENGTH);
}

void on_length_input(webui::Cell<std::uint64_t> length, std::string_view text) {
  if (const auto n = parse_length(text)) length.set(*n);
}

void on_switch_click(webui::Cell<bool> cell) {
  cell.set(!cell.get());
}

void on_custom_input(webui::Cell<std::string> custom_chars, std::string_view text) {
  custom_chars.set(std::string(text));
}

void on_generate_and_copy(const AppState& state, const CopyToClipboard& copy) {
  show_and_copy(engine::generate_password(read_settings(state)), state, copy);
}

void on_generate_and_copy(const AppState& state, const CopyToClipboard& copy,
                          engine::SecureRandom& random) {
  show_and_copy(engine::generate_password(read_settings(state), random), state, copy);
}

bool on_copy(webui::Cell<text::SecretString> password, webui::Cell<std::string> status,
             const CopyToClipboard& copy) {
  const text::SecretString shown = password.get();
  if (shown.empty()) return false;
  copy_and_report(shown, status, copy);
  return true;
}

void on_password_copy(webui::Cell<text::SecretString> password, const CopyToClipboard& copy) {
  const text::SecretString shown = password.get();
  if (!shown.empty() && copy) copy(shown);
}

void on_clear(webui::Cell<text::SecretString> password, webui::Cell<std::string> status) {
  password.set(text::SecretString());
  status.set(std::string(CLEARED_STATUS));
}

}  // namespace velmora::ui
