// One event as the window handles it: the page's message parsed, the action run, the view
// rendered (readout included), the frames diffed and the patch script serialised.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "ui/main_session.hpp"
#include "ui/main_view.hpp"

namespace {

using namespace velmora;

std::unique_ptr<webui::Session> ready_session() {
  auto session = ui::make_main_session([](std::string_view) { return true; });
  benchmark::DoNotOptimize(session->on_message(R"({"kind":"ready"})"));
  return session;
}

std::string input(std::size_t slot, std::string_view value_json) {
  return R"({"kind":"input","slot":)" + std::to_string(slot) + R"(,"value":)" +
         std::string(value_json) + "}";
}

void keystrokes(benchmark::State& state, const std::array<std::string, 2>& messages) {
  auto session = ready_session();
  benchmark::DoNotOptimize(session->on_message(messages[1]));
  std::size_t i = 0;
  for (auto _ : state) {
    auto script = session->on_message(messages[i]);
    benchmark::DoNotOptimize(script);
    i ^= 1;
  }
}

// Typing the second digit of a length and deleting it again, in turn.
void BM_Keystroke_LengthField(benchmark::State& state) {
  const std::size_t slot = ui::MainView::slots().length.event;
  keystrokes(state, {input(slot, R"("24")"), input(slot, R"("2")")});
}
BENCHMARK(BM_Keystroke_LengthField);

// An eleventh character typed after ten custom ones, and taken back, in turn.
void BM_Keystroke_CustomField(benchmark::State& state) {
  const std::size_t slot = ui::MainView::slots().custom.event;
  keystrokes(state, {input(slot, R"("\u00e0\u00e1\u00e2\u00e3\u00e4xyz#%k")"),
                     input(slot, R"("\u00e0\u00e1\u00e2\u00e3\u00e4xyz#%")")});
}
BENCHMARK(BM_Keystroke_CustomField);

// A pasted text of `bytes` bytes: CJK ideographs and ASCII letters in turn, 526 distinct.
std::string pasted(std::size_t bytes) {
  std::string out;
  for (unsigned i = 0; out.size() < bytes; ++i) {
    const unsigned ideograph = 0x4E00 + i % 500;
    out += static_cast<char>(0xE0 | (ideograph >> 12));
    out += static_cast<char>(0x80 | ((ideograph >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ideograph & 0x3F));
    out += static_cast<char>('a' + i % 26);
  }
  return out;
}

// A click on Generate & Copy with the given number of bytes in the custom field; the engine
// builds its pool from them on every click, the page already holds them.
void BM_Click_Generate(benchmark::State& state) {
  auto session = ready_session();
  const auto bytes = static_cast<std::size_t>(state.range(0));
  if (bytes != 0) {
    const std::size_t slot = ui::MainView::slots().custom.event;
    benchmark::DoNotOptimize(session->on_message(input(slot, '"' + pasted(bytes) + '"')));
  }
  const std::string click =
      R"({"kind":"click","slot":)" + std::to_string(ui::MainView::slots().generate) + "}";
  std::size_t script_bytes = 0;
  for (auto _ : state) {
    auto reply = session->on_message(click);
    script_bytes = reply.script.size();
    benchmark::DoNotOptimize(reply);
  }
  state.counters["patch_bytes"] = static_cast<double>(script_bytes);
}
BENCHMARK(BM_Click_Generate)->Arg(0)->Arg(std::int64_t{100} * 1024)->Unit(benchmark::kMicrosecond);

}  // namespace
