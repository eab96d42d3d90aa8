#pragma once
// Wrenmail's own sounds: for every file name of the sound table one short, quiet sound of
// its own character, made from a few notes (a tone gliding from one pitch to another, in a
// sine, square or sawtooth voice, or noise), as a 16-bit mono PCM .wav at 22,050 Hz.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wm::sounds {

constexpr int kSampleRate = 22050;
// The loudest sample any sound reaches: about a fifth of full scale.
constexpr int kPeak = 6500;

enum class Voice { Sine, Square, Saw, Noise };

struct Note {
  double from = 440, to = 440;  // Hz at its start and at its end
  double seconds = 0.1;
  Voice voice = Voice::Sine;
  double level = 1.0;   // of kPeak
  double decay = 0.0;   // exponential fall per second (0: held, with a short release)
  double wobble = 0.0;  // Hz of a tremolo that chops the note (a telephone's ring)
};

// The notes of a sound table file; empty for a name the table does not know.
std::vector<Note> NotesFor(std::string_view file);

// The samples of those notes, one after another.
std::vector<std::int16_t> Render(const std::vector<Note>& notes);

// A RIFF/WAVE file of 16-bit mono samples at kSampleRate.
std::string WaveFile(const std::vector<std::int16_t>& samples);

}  // namespace wm::sounds
