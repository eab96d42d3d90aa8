#include "sound_synth.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace wm::sounds {

namespace {

constexpr double kPi = 3.14159265358979323846;

using V = Voice;

const std::map<std::string_view, std::vector<Note>>& Table() {
  static const std::map<std::string_view, std::vector<Note>> table = {
      // Mail for the user: a two-tone alert, twice.
      {"redalert.wav",
       {{620, 900, 0.12, V::Square, 0.6},
        {900, 620, 0.12, V::Square, 0.6},
        {620, 900, 0.12, V::Square, 0.6}}},
      // Another conference: a rising arpeggio.
      {"hugearpg.wav",
       {{262, 262, 0.07, V::Saw, 0.7},
        {330, 330, 0.07, V::Saw, 0.7},
        {392, 392, 0.07, V::Saw, 0.7},
        {523, 523, 0.12, V::Saw, 0.7, 8}}},
      // A damaged file: a falling buzz.
      {"ohgodamn.wav", {{320, 140, 0.35, V::Saw, 0.8, 2}}},
      // The end of a list: a cuckoo.
      {"bigcukoo.wav", {{784, 784, 0.12, V::Sine, 1, 6}, {622, 622, 0.2, V::Sine, 1, 6}}},
      // A message deleted: a falling bloop.
      {"mccoy.wav", {{520, 230, 0.22, V::Sine, 1, 5}}},
      // A door: a rising sweep of breath.
      {"trekdoor.wav", {{0, 0, 0.28, V::Noise, 0.5, 6}, {300, 1200, 0.12, V::Sine, 0.5, 10}}},
      // Results: a small bell.
      {"you_rang.wav", {{880, 880, 0.4, V::Sine, 1, 9}}},
      // A creaky door: slow clicks gliding up.
      {"crekydor.wav", {{45, 90, 0.4, V::Square, 0.35, 1}}},
      // Setup Sounds: two short beeps.
      {"command.wav",
       {{1000, 1000, 0.06, V::Sine, 0.8},
        {0, 0, 0.04, V::Sine, 0},
        {1000, 1000, 0.06, V::Sine, 0.8}}},
      // Taglines: a quick whizz upwards.
      {"whizz.wav", {{300, 2000, 0.2, V::Sine, 0.8, 4}}},
      // Twits and the character picker: three falling chimes.
      {"homes.wav",
       {{784, 784, 0.1, V::Sine, 1, 12},
        {659, 659, 0.1, V::Sine, 1, 12},
        {523, 523, 0.18, V::Sine, 1, 10}}},
      // Spelling: four steps up.
      {"lotlearn.wav",
       {{392, 392, 0.06, V::Square, 0.5},
        {494, 494, 0.06, V::Square, 0.5},
        {587, 587, 0.06, V::Square, 0.5},
        {784, 784, 0.1, V::Square, 0.5, 6}}},
      // Colors: three broadcast chimes.
      {"nbcolor.wav",
       {{392, 392, 0.14, V::Sine, 1, 8},
        {659, 659, 0.14, V::Sine, 1, 8},
        {523, 523, 0.18, V::Sine, 1, 6}}},
      // Conferences: steps out of order.
      {"outorder.wav",
       {{700, 700, 0.05, V::Square, 0.5},
        {450, 450, 0.05, V::Square, 0.5},
        {820, 820, 0.05, V::Square, 0.5},
        {380, 380, 0.09, V::Square, 0.5, 8}}},
      // The database manager: a double thud.
      {"fatman2.wav", {{110, 60, 0.12, V::Sine, 1, 14}, {110, 60, 0.16, V::Sine, 1, 12}}},
      // Packet Info: a thud.
      {"fatman.wav", {{120, 55, 0.22, V::Sine, 1, 10}}},
      // Bulletins: a hum.
      {"hum.wav", {{120, 120, 0.4, V::Saw, 0.45}}},
      // Help: a small explosion.
      {"kaboom.wav", {{0, 0, 0.4, V::Noise, 1, 9}}},
      // About: a greeting, low then high.
      {"himan.wav", {{330, 330, 0.1, V::Sine, 0.9}, {494, 494, 0.18, V::Sine, 0.9, 6}}},
      // The support board: a telephone ring.
      {"phonerng.wav", {{460, 460, 0.45, V::Sine, 0.8, 0, 20}}},
      // Exit: a low wobble.
      {"burbs.wav", {{140, 90, 0.3, V::Square, 0.4, 3, 12}}},
  };
  return table;
}

}  // namespace

std::vector<Note> NotesFor(std::string_view file) {
  auto it = Table().find(file);
  return it == Table().end() ? std::vector<Note>() : it->second;
}

std::vector<std::int16_t> Render(const std::vector<Note>& notes) {
  std::vector<std::int16_t> out;
  std::uint32_t noise = 0x2545F491u;  // the same sound at every build
  for (const Note& n : notes) {
    const auto count = static_cast<std::size_t>(n.seconds * kSampleRate);
    const double attack = 0.004 * kSampleRate, release = 0.012 * kSampleRate;
    double phase = 0;
    for (std::size_t i = 0; i < count; ++i) {
      double t = static_cast<double>(i) / kSampleRate;
      double f = n.from + (n.to - n.from) * (static_cast<double>(i) / static_cast<double>(count));
      phase += f / kSampleRate;
      phase -= std::floor(phase);
      double v = 0;
      switch (n.voice) {
        case Voice::Sine:
          v = std::sin(2 * kPi * phase);
          break;
        case Voice::Square:
          v = phase < 0.5 ? 0.7 : -0.7;
          break;
        case Voice::Saw:
          v = 2 * phase - 1;
          break;
        case Voice::Noise:
          noise ^= noise << 13;
          noise ^= noise >> 17;
          noise ^= noise << 5;
          v = static_cast<double>(noise % 2001) / 1000.0 - 1.0;
          break;
      }
      double envelope = n.decay > 0 ? std::exp(-n.decay * t) : 1.0;
      envelope *= std::min(1.0, static_cast<double>(i) / attack);
      envelope *= std::min(1.0, static_cast<double>(count - i) / release);
      if (n.wobble > 0) envelope *= std::sin(2 * kPi * n.wobble * t) > 0 ? 1.0 : 0.15;
      out.push_back(static_cast<std::int16_t>(std::lround(v * envelope * n.level * kPeak)));
    }
  }
  return out;
}

namespace {

void Put16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, std::uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

}  // namespace

std::string WaveFile(const std::vector<std::int16_t>& samples) {
  const auto data = static_cast<std::uint32_t>(samples.size() * 2);
  std::string s = "RIFF";
  Put32(s, 36 + data);
  s += "WAVEfmt ";
  Put32(s, 16);
  Put16(s, 1);  // PCM
  Put16(s, 1);  // mono
  Put32(s, kSampleRate);
  Put32(s, kSampleRate * 2);
  Put16(s, 2);
  Put16(s, 16);
  s += "data";
  Put32(s, data);
  for (std::int16_t v : samples) Put16(s, static_cast<std::uint16_t>(v));
  return s;
}

}  // namespace wm::sounds
