// The readout line (entropy, pool, strength), shared by the view and velmora-cli --readout.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/generator_settings.hpp"
#include "engine/strength.hpp"

namespace velmora::ui {

std::string_view label(engine::StrengthRating rating);

// "Entropy: 96.7 bits • Pool: 66 • Strong": one decimal, correctly rounded, never an exponent.
std::string format_readout(double entropy, std::size_t pool_size, engine::StrengthRating rating);

// The readout line for a settings snapshot.
std::string readout_line(const engine::GeneratorSettings& settings);

}  // namespace velmora::ui
