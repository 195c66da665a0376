#pragma once

#include <string>

#include "engine/generator_settings.hpp"

namespace velmora::cli {

// --readout's line, "Entropy: 96.7 bits • Pool: 66 • Strong": the window's readout line in the
// window's words, from the engine's figures. The terminal has its own copy of the wording so that
// it needs none of the window's layers; a test holds the two copies to the same text.
std::string readout_line(const engine::GeneratorSettings& settings);

}  // namespace velmora::cli
