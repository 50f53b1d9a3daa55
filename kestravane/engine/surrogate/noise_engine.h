// Noise mode: amounts and post codes are moved by random noise instead of
// being replaced by realistic surrogates; every other category gets a token.
//
// Amounts get Laplace noise scaled to the amount and are read and written in
// the active country's number format. Post codes move by one to three within
// their thousand. The draws come from core::random() (the secure source
// unless a test injects one), so a value gets new noise on every call.
//
// Thread-safety: no state of its own; as safe as core::random().
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestravane::engine::noise_engine {

// Symmetric noise around 0 with scale sensitivity / epsilon; always finite.
double laplace_noise(double sensitivity, double epsilon = 1.0);
// The first number of the value moved by noise (never below 0, two
// decimals); the value unchanged when it holds no readable number.
std::u32string add_noise_to_amount(std::u32string_view value, double epsilon = 1.0);
// Every whole-word five-digit number moved by 1..3 within its thousand.
std::u32string add_noise_to_plz(std::u32string_view value);
// B -> amount noise, ORT -> post-code noise, anything else -> absent.
std::optional<std::u32string> apply_noise(std::u32string_view value, std::string_view category,
                                          double epsilon = 1.0);

}  // namespace kestravane::engine::noise_engine
