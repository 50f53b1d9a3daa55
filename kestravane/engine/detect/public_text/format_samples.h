#pragma once

#include <cstddef>
#include <string_view>

namespace kestravane::engine {

// Whether the value at `start` is the sample a text gives of a format it
// states ("lote (formato AAMMDD-nn, p. ej. 250314-02)", "Format JJMMTT-nn,
// z. B. ...", "format YYMMDD-nn, e.g. ..."): the example cue right before it
// and the word for a format earlier on its line. Such a sample is no one's
// number.
bool sample_of_a_format(std::u32string_view text, std::size_t start);

}  // namespace kestravane::engine
