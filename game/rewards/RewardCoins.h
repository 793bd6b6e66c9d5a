#pragma once
// Every coin amount of the end screen is computed here, once: the label the multiplier shows,
// the coins it pays and the resource event that reports them all come from the same call, so
// what the player reads is what the wallet gets.
//
// Amounts are double products. Binary doubles sit a hair to either side of most decimal
// products (1.3 x 100 is 129.99999999999997 or 130.00000000000003 depending on how it was
// reached), so an amount is floored only after a tiny epsilon: x1.3 of 100 pays 130, never 129.
// The result is clamped to the 64-bit range a balance holds; a product that is not a number
// pays nothing.
#include <cstdint>

namespace pitmaw::rewards {

// Whole coins of `amount`: floored after the epsilon, clamped to int64, 0 for NaN.
[[nodiscard]] int64_t WholeCoins(double amount);

// base x multiplier in whole coins.
[[nodiscard]] int64_t CoinsFor(int64_t base, double multiplier);

}  // namespace pitmaw::rewards
