// One keystroke as the window handles it: the page's message parsed, the action run, the view
// rendered (readout included), the frames diffed and the patch script serialised.
#include <benchmark/benchmark.h>

#include <array>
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

}  // namespace
